#pragma once
// An edit box with up-down arrows. Unlike a spin box it keeps whatever the
// user types: text that is not an integer stands for the box's Invalid
// value. The arrows step from the value shown, within Min..Max.

#include <QAbstractSpinBox>
#include <cstdint>
#include <functional>

class TUpDownEdit : public QAbstractSpinBox {
public:
  TUpDownEdit(QWidget* Parent, int32_t Min, int32_t Max, int32_t Step = 1, int32_t Invalid = 0);

  // The number typed, Invalid for other text, limited to Min..Max.
  int32_t Value() const;
  // Rewrites the text; OnChange stays quiet.
  void SetValue(int32_t Value);
  QString Text() const;
  // As typed: the text is kept as it is.
  void SetText(const QString& Text);

  // After each edit or step by the user.
  std::function<void()> OnChange;

  void stepBy(int Steps) override;
  QValidator::State validate(QString& Input, int& Pos) const override;

protected:
  StepEnabled stepEnabled() const override;

private:
  int32_t min_, max_, step_, invalid_;
};
