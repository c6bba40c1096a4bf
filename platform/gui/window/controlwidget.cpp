/*
 * Links a Qt widget to its control: events go to the control first, and a widget destroyed while
 * still linked reports that to it.
 */
#include "platform/gui/window/controlwidget.h"

#include <QEvent>

#include "platform/gui/window/cmmessages.h"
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
  if (control_ && (Event->type() == QEvent::Show || Event->type() == QEvent::Hide))
    control_->Dispatch(CM_SHOWINGCHANGED, Event->type() == QEvent::Show, 0);
  // The link is tested again because the message just dispatched may have cut it.
  if (control_ && control_->WidgetEvent(Event)) return true;
  return QWidget::event(Event);
}
