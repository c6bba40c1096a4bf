#include "platform/gui/window/controlwidget.h"

#include "platform/gui/window/control.h"

TControlWidget::TControlWidget(TControl* Control) : control_(Control) {
  // The control paints every pixel itself and never has its background erased.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

TControlWidget::~TControlWidget() {
  if (control_) control_->WidgetDestroyed(this);
}

bool TControlWidget::event(QEvent* Event) {
  if (control_ && control_->WidgetEvent(Event)) return true;
  return QWidget::event(Event);
}
