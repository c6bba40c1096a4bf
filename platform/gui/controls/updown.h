#pragma once
// TUpDown: a pair of arrow buttons that step Position from Min to Max by
// Increment, once per click and repeatedly while held. With Wrap a step
// past one end goes to the other; otherwise it stops there. Each step asks
// OnChanging first (which may refuse) and runs OnClick after.
//
// An Associate (a TEdit) shows Position and is its source: a step starts
// from the number the edit holds when it is one. The arrows take the
// edit's place on its AlignButton side, the edit giving up their width,
// and with ArrowKeys the edit's Up and Down keys step as well.

#include <functional>
#include <memory>

#include "platform/gui/window/control.h"

class QObject;
class TEdit;
class TTimer;

enum TUDBtnType { btNext, btPrev };
enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TWinControl {
public:
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;

  int Min() const { return min_; }
  void SetMin(int Value);
  int Max() const { return max_; }
  void SetMax(int Value);
  int Position() const { return position_; }
  // Kept within Min..Max; the associate shows it.
  void SetPosition(int Value);
  int Increment() const { return increment_; }
  void SetIncrement(int Value) { increment_ = Value; }
  bool Wrap() const { return wrap_; }
  void SetWrap(bool Value) { wrap_ = Value; }
  // The associate shows thousands separated by the locale's separator.
  bool Thousands() const { return thousands_; }
  void SetThousands(bool Value);
  bool ArrowKeys() const { return arrowKeys_; }
  void SetArrowKeys(bool Value) { arrowKeys_ = Value; }
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton AlignButton() const { return alignButton_; }
  void SetAlignButton(TUDAlignButton Value);
  TEdit* Associate() const { return associate_; }
  void SetAssociate(TEdit* Value);

  // One step toward Max (btNext) or Min, as a click on that arrow does.
  void Step(TUDBtnType Button);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TUpDownKeys;

  // The arrow under a point: the upper or right half steps toward Max.
  TUDBtnType ButtonAt(int X, int Y) const;
  void Repeat();
  void ShowInAssociate();
  // Next to the associate, which gives up the arrows' width.
  void PlaceBesideAssociate();

  int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
  bool wrap_ = false, thousands_ = true, arrowKeys_ = true;
  TUDOrientation orientation_ = udVertical;
  TUDAlignButton alignButton_ = udRight;
  TEdit* associate_ = nullptr;
  std::unique_ptr<QObject> keys_;
  TTimer* repeat_;
  TUDBtnType held_ = btNext;
  bool holding_ = false;
};
