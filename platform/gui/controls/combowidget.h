#pragma once
// The Qt side of TComboBox: a QComboBox that tells its control when the
// list opens and closes (with or without a choice), draws owner-drawn items
// and the selection field through the control, gives the list a least
// width, and with the extended interface opens the list on Down.

#include <QComboBox>

class QAbstractItemDelegate;
class QImage;
class TOwnerDrawDelegate;

class TComboBox;

class TComboWidget : public QComboBox {
public:
  TComboWidget();
  ~TComboWidget() override;

  // nullptr once the control is going.
  void SetControl(TComboBox* Control) { control_ = Control; }
  void SetOwnerDraw(bool Value);
  bool OwnerDraw() const { return ownerDraw_; }
  void SetItemHeight(int Value);
  int DroppedWidth() const { return droppedWidth_; }
  void SetDroppedWidth(int Value) { droppedWidth_ = Value; }
  bool ExtendedUI() const { return extendedUI_; }
  void SetExtendedUI(bool Value) { extendedUI_ = Value; }
  bool Open() const { return open_; }

  void showPopup() override;
  void hidePopup() override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Asks the owner-drawn control to erase Image, its client area, before
  // anything is drawn (WM_ERASEBKGND); true when it did.
  bool EraseOn(QImage& Image);

  TComboBox* control_ = nullptr;
  TOwnerDrawDelegate* delegate_;
  QAbstractItemDelegate* qtDelegate_;  // Qt's own, for the other styles
  int itemHeight_ = 16, droppedWidth_ = 0;
  bool ownerDraw_ = false, extendedUI_ = false, open_ = false;
  // A choice was made in the open list (a click on an item, Enter).
  bool choosing_ = false;
  int chosenRow_ = -1;
};
