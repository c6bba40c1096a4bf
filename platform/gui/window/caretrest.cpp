/*
 * Sets Qt's cursor flash time to zero after a stretch without input and puts the remembered time
 * back at the next input. An application-wide event filter restarts a single-shot timer on such
 * input, and the timer's end begins the rest.
 */
#include "platform/gui/window/caretrest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

class TCaretRest::TWatch : public QObject {
public:
  TWatch() : flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
    timer_.setSingleShot(true);
    timer_.setInterval(kRestMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Rest(); });
    timer_.start();
    qApp->installEventFilter(this);
  }
  ~TWatch() override {
    // The application object may be gone before this one.
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
  }

  void Rest() {
    timer_.stop();
    // With a flash time of zero or less there is no blinking to stop, and none to restore later.
    if (resting_ || flashTime_ <= 0) return;
    resting_ = true;
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  bool Resting() const { return resting_; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::InputMethod:
      case QEvent::FocusIn:
        Wake();
        break;
      default: break;
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  void Wake() {
    if (resting_) {
      resting_ = false;
      QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    }
    // Starting a running timer begins its interval anew, so the rest counts from the last input.
    timer_.start();
  }

  int flashTime_;
  bool resting_ = false;
  QTimer timer_;
};

TCaretRest::TCaretRest() : watch_(std::make_unique<TWatch>()) {}
TCaretRest::~TCaretRest() = default;
void TCaretRest::Rest() { watch_->Rest(); }
bool TCaretRest::Resting() const { return watch_->Resting(); }
