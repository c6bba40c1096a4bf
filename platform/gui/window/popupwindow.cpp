/*
 * Wraps a Qt popup widget and tells a close by the user from one made in code. A hide of the frame
 * arrives in hideEvent and goes on to Closed, which calls OnClosed only while hiding_ is false.
 */
#include "platform/gui/window/popupwindow.h"

#include <QWidget>

#include "platform/gui/window/dispatch.h"

class TPopupFrame : public QWidget {
public:
  explicit TPopupFrame(TPopupWindow& Owner) : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), owner_(Owner) {
    // The press that closes the window is not handed to what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
  }

protected:
  void hideEvent(QHideEvent* Event) override {
    QWidget::hideEvent(Event);
    owner_.Closed();
  }

private:
  TPopupWindow& owner_;
};

TPopupWindow::TPopupWindow() : frame_(std::make_unique<TPopupFrame>(*this)) {}

TPopupWindow::~TPopupWindow() {
  // Keeps OnClosed from being called while the owner is being destroyed.
  hiding_ = true;
  frame_.reset();
}

QWidget* TPopupWindow::Host() const { return frame_.get(); }

void TPopupWindow::SetBounds(const TRect& Bounds) { frame_->setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height()); }

void TPopupWindow::Show(const TRect& Bounds) {
  SetBounds(Bounds);
  frame_->show();
  frame_->raise();
}

void TPopupWindow::Hide() {
  // Qt delivers the hide event inside hide(), so the flag has to cover just that call.
  hiding_ = true;
  frame_->hide();
  hiding_ = false;
}

bool TPopupWindow::Visible() const { return frame_->isVisible(); }

void TPopupWindow::Closed() {
  if (!hiding_ && OnClosed) GuardedCall([this] { OnClosed(); });
}
