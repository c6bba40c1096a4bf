#pragma once
// The QWidget behind a control: hands every event to its control first, and
// tells it when Qt destroys the widget from outside (with a foreign parent).

#include <QWidget>

class TControl;

class TControlWidget : public QWidget {
public:
  explicit TControlWidget(TControl* Control);
  ~TControlWidget() override;

  // Cuts the link before the control deletes the widget itself.
  void Detach() { control_ = nullptr; }
  // The control the widget shows; nullptr once detached.
  TControl* Control() const { return control_; }

protected:
  bool event(QEvent* Event) override;

private:
  TControl* control_;
};
