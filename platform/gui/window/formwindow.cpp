/*
 * Passes a top-level window's close, move, resize, state, activation and leftover key events to
 * its form, which decides what follows; the menu bar is made on first request.
 */
#include "platform/gui/window/formwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "platform/gui/window/form.h"

TFormWindow::TFormWindow(TCustomForm& Form) : form_(Form) {
  // The form holds this window in a unique_ptr, so Qt must not delete it on close.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

QMenuBar* TFormWindow::MenuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    // Kept inside the window, since the form subtracts the bar's height from the client area.
    menuBar_->setNativeMenuBar(false);
    menuBar_->installEventFilter(this);
    menuBar_->show();
  }
  return menuBar_;
}

void TFormWindow::closeEvent(QCloseEvent* Event) {
  // The form decides, through its close query; the window only asks.
  Event->ignore();
  form_.WindowCloseRequested();
}

void TFormWindow::moveEvent(QMoveEvent*) { form_.WindowGeometryChanged(); }

void TFormWindow::resizeEvent(QResizeEvent*) { form_.WindowGeometryChanged(); }

void TFormWindow::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::WindowStateChange) form_.WindowStateChanged();
  if (Event->type() == QEvent::ActivationChange) form_.WindowActivated(isActiveWindow());
  QWidget::changeEvent(Event);
}

// With no control focused the keys come to the window: they belong to the form.
void TFormWindow::keyPressEvent(QKeyEvent* Event) { QApplication::sendEvent(form_.Widget(), Event); }

// The key router passes over this second delivery, its receiver being neither focused widget nor
// window.
void TFormWindow::keyReleaseEvent(QKeyEvent* Event) { QApplication::sendEvent(form_.Widget(), Event); }

bool TFormWindow::eventFilter(QObject* Watched, QEvent* Event) {
  const QEvent::Type t = Event->type();
  if (Watched == menuBar_ && (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged))
    form_.MenuBarChanged();
  // False lets the bar handle the event itself too.
  return false;
}
