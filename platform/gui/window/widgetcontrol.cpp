/*
 * Puts a Qt widget inside a control and routes its input through the control first. The event
 * filter takes keys to NativeKey and focus changes to FocusEvent, while clicks arrive in WndProc
 * as WM_COMMAND and become Click. Changes to the font reach the widget through ApplyFont, and its
 * geometry follows the control's client area.
 */
#include "platform/gui/window/widgetcontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/keymessages.h"
#include "platform/gui/window/textcolor.h"

class TNativeKeyFilter : public QObject {
public:
  explicit TNativeKeyFilter(TWidgetControl& Control) : control_(Control) {}

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) return control_.FocusEvent(Event);
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    // Stays false if the call ends early, and the key then goes on to the Qt widget.
    bool used = false;
    GuardedCall([&] { used = control_.NativeKey(*static_cast<QKeyEvent*>(Event)); });
    return used;
  }

private:
  TWidgetControl& control_;
};

TWidgetControl::TWidgetControl(TComponent* AOwner, QWidget* Native)
    : TWinControl(AOwner), native_(Native), keyFilter_(std::make_unique<TNativeKeyFilter>(*this)) {
  native_->setParent(Widget());
  // Disabled text in the system's grey, as the class library draws it: the
  // style's own light grey vanishes on the button face.
  QPalette palette = native_->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QtColor(clGrayText));
  native_->setPalette(palette);
  native_->show();
  native_->installEventFilter(keyFilter_.get());
  // Focus given to the outer widget lands on the inner one, where the key filter sits.
  Widget()->setFocusProxy(native_);
  font_.OnChange = [this](TObject*) { ApplyFont(); };
}

TWidgetControl::~TWidgetControl() {
  // font_ outlives this body, and its handler would use the deleted widget.
  font_.OnChange = nullptr;
  // Before the derived control is gone: nothing the widget emits on its way may reach it.
  native_->removeEventFilter(keyFilter_.get());
  // A deleted child leaves its parent's child list, so the parent will not delete it again.
  delete native_;
}

void TWidgetControl::ApplyFont() {
  native_->setFont(QtFont(font_.Data()));
  SetWidgetTextColor(*native_, font_.Color());
}

void SetWidgetTextColor(QWidget& Widget, TColor Color) {
  QPalette palette = Widget.palette();
  // Disabled text keeps the style's grey.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      palette.setColor(group, role, QtColor(Color));
  Widget.setPalette(palette);
}

void TWidgetControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_COMMAND) Click();
  else TWinControl::WndProc(Message);
}

bool TWidgetControl::WidgetEvent(QEvent* Event) {
  const bool key = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
  QWidget* focus = QApplication::focusWidget();
  // Qt offers a key that the focused widget ignored to its parent. The filter has already sent it
  // to the control, so passing it on would run the key handlers twice.
  if (key && focus && (focus == native_ || native_->isAncestorOf(focus))) return true;
  return TWinControl::WidgetEvent(Event);
}

void TWidgetControl::BoundsChanged() {
  TWinControl::BoundsChanged();
  const TRect client = ClientRect();
  // The client size serves as width and height, shifted by the edge on the left and top.
  native_->setGeometry(ClientEdge(), ClientEdge(), client.Right, client.Bottom);
}

void TWidgetControl::WidgetReplaced(QWidget& Old) {
  TWinControl::WidgetReplaced(Old);
  // The proxy belonged to the old outer widget, so the new one needs its own.
  Widget()->setFocusProxy(native_);
}

bool TWidgetControl::NativeKey(QKeyEvent& Event) { return SendKeyMessages(*this, Event); }
