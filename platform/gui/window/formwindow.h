#pragma once
// The top-level window behind a form: the menu bar and the form's client
// widget inside it. It reports moves, resizes, state changes, activation
// and the close button to its form. Internal to the form code.

#include <QWidget>

class QMenuBar;
class TCustomForm;

class TFormWindow : public QWidget {
public:
  explicit TFormWindow(TCustomForm& Form);

  TCustomForm& Form() const { return form_; }
  // Made on first use; never a native (global) menu bar, so it lies in the window.
  QMenuBar* MenuBar();
  bool HasMenuBar() const { return menuBar_ != nullptr; }

protected:
  void closeEvent(QCloseEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TCustomForm& form_;
  QMenuBar* menuBar_ = nullptr;
};
