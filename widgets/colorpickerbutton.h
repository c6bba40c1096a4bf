#pragma once
// TColorPickerButton: a speed button with a colour indicator and a
// drop-down part at its right; a press on that part opens TColorPopup, and
// the colour chosen there becomes SelectionColor. As a speed button it has
// a glyph strip (up, disabled, down, exclusive cells), a layout of glyph and
// caption, and grouped Down states.

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/parentfont.h"

class TAction;
class TColorPopup;

enum TIndicatorBorder { ibNone, ibFlat, ibSunken, ibRaised };

using TDropChangingEvent = std::function<void(TObject* Sender, bool& Allowed)>;
// Cell: kDefaultItem, kCustomItem or kNoItem (an empty place).
using THintEvent = std::function<void(TObject* Sender, int Cell, std::string& Hint)>;

// The class library's message to a parent's other controls that a grouped
// button went down (WParam the group, LParam the button).
enum : UINT { CM_BUTTONPRESSED = 0xB000 + 24 };

class TColorPickerButton : public TControl {
public:
  explicit TColorPickerButton(TComponent* AOwner);
  ~TColorPickerButton() override;

  TColor SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(TColor Value);
  // Captions of the popup's top and bottom items; empty: no such item.
  const std::string& DefaultText() const { return defaultText_; }
  void SetDefaultText(const std::string& Value);
  const std::string& CustomText() const { return customText_; }
  void SetCustomText(const std::string& Value);
  bool ShowSystemColors() const { return showSystemColors_; }
  void SetShowSystemColors(bool Value);
  // Left and right inset of the popup's grid; negative counts as 0.
  int PopupSpacing() const { return popupSpacing_; }
  void SetPopupSpacing(int Value);
  int DropDownWidth() const { return dropDownWidth_; }
  void SetDropDownWidth(int Value);
  TColor DropDownArrowColor() const { return arrowColor_; }
  void SetDropDownArrowColor(TColor Value);
  TIndicatorBorder IndicatorBorder() const { return indicatorBorder_; }
  void SetIndicatorBorder(TIndicatorBorder Value);
  // Flat until the mouse is over it; then Transparent leaves the face unpainted.
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);

  TBitmap& Glyph() { return *glyph_; }
  // Copies the strip; a strip of whole square cells (at most 4) sets NumGlyphs.
  void SetGlyph(const TBitmap& Value);
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4; more counts as 4.
  void SetNumGlyphs(int Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  // From the edge to the glyph; -1 centres glyph and caption; below -1 is ignored.
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  // Between glyph and caption; -1 centres the caption in the room left.
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);

  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  // Always up without a GroupIndex; a down button stays down unless AllowAllUp.
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TFont& Font() { return font_; }
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }
  // The button takes the action's caption, hint, Enabled and Visible, and
  // its picture when it has no glyph; a click runs it.
  TAction* Action() const { return action_; }
  void SetAction(TAction* Value);

  // Opening asks OnDropChanging first; OnDropChanged follows either way.
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  TColorPopup& Popup() { return *popup_; }

  void WndProc(TMessage& Message) override;
  void Click() override;

  TNotifyEvent OnChange, OnDefaultSelect, OnDropChanged;
  TDropChangingEvent OnDropChanging;
  THintEvent OnHint;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TColorPopup;

  enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

  void Changed();
  void PopupChanged();
  void SetHover(bool Inside);
  void ActionChanged();
  void ButtonPressed(int Group, TColorPickerButton* Sender);
  void UpdateExclusive();
  // The popup closed; Accept says whether its choice is taken.
  void CloseUp(bool Accept);
  void PopupClosedByUser();
  TButtonState State() const;
  void Paint(TCanvas& Canvas);
  void PaintFace(TCanvas& Canvas, TButtonState State);
  // Draws glyph and caption; the caption's and the glyph's rectangles.
  void PaintContent(TCanvas& Canvas, TButtonState State, TRect& TextRect, TRect& GlyphRect);
  void PaintIndicator(TCanvas& Canvas, const TRect& TextRect, const TRect& GlyphRect);
  void PaintArrow(TCanvas& Canvas);

  std::unique_ptr<TColorPopup> popup_;
  std::unique_ptr<TBitmap> glyph_;
  TColor selectionColor_ = clBlack;
  std::string defaultText_, customText_, caption_;
  bool showSystemColors_ = false;
  int popupSpacing_ = 8, dropDownWidth_ = 15;
  TColor arrowColor_ = clBlack;
  TIndicatorBorder indicatorBorder_ = ibFlat;
  bool flat_ = false, transparent_ = true;
  int numGlyphs_ = 1, margin_ = -1, spacing_ = 4;
  TButtonLayout layout_ = blGlyphLeft;
  int groupIndex_ = 0;
  bool down_ = false, allowAllUp_ = false;
  TFont font_;
  TParentFontLink parentFont_{*this, font_};
  TAction* action_ = nullptr;
  bool glyphFromAction_ = false;

  bool dragging_ = false, mouseInControl_ = false, arrowPressed_ = false, pressOnArrow_ = false, hover_ = false;
};
