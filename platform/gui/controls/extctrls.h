#pragma once
// Panels and bevels of the class library, painted with the platform's 3-D
// frames. A panel's aligned children share the room inside its bevels.

#include <string>
#include <vector>

#include "platform/core/stringlist.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/control.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* AOwner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel Value);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel Value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int Value);
  // Room in Color between the bevels.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int Value);

protected:
  void PaintClient(QPainter& Painter, const QRegion& Region) override;
  void AdjustClientRect(TRect& Rect) override;

private:
  void Changed();

  std::string caption_;
  TAlignment alignment_ = taCenter;
  TPanelBevel bevelOuter_ = bvRaised, bevelInner_ = bvNone;
  int bevelWidth_ = 1, borderWidth_ = 0;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle Value);

protected:
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;

private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// A group box of radio buttons, one per line of Items, in Columns columns
// filled from the top. ItemIndex is the checked one (-1: none); choosing
// one, by the mouse or by setting ItemIndex, runs OnClick.
class TRadioGroup : public TGroupBox {
public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;

  TStringList& Items() { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int Value);
  int Columns() const { return columns_; }
  // 1 to 16.
  void SetColumns(int Value);
  // The button of line Index; nullptr outside the items.
  TRadioButton* Buttons(int Index) const;

protected:
  void BoundsChanged() override;

private:
  void ItemsChanged();
  void ArrangeButtons();
  void ButtonClicked(TRadioButton* Button);

  TStringList items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1, columns_ = 1;
  bool updating_ = false;
};
