#pragma once
// The Qt side of TListBox: a QListWidget that scrolls sideways as far as
// the control's horizontal extent says (the platform's list box shows no
// more than that, however wide its items are).

#include <QListWidget>

class TListBoxWidget : public QListWidget {
public:
  TListBoxWidget();

  int HorizontalExtent() const { return extent_; }
  void SetHorizontalExtent(int Value);

protected:
  void updateGeometries() override;

private:
  int extent_ = 0;
};
