#pragma once
// TColorPickerButton: a speed button with a colour indicator and a
// drop-down part at its right; a press on that part opens TColorPopup, and
// the colour chosen there becomes SelectionColor. The speed button gives it
// the glyph strip (up, disabled, down, exclusive cells), caption, layout,
// hover, press and the grouped Down states, shared with other speed buttons.

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/parentfont.h"

class TAction;
class TColorPopup;

enum TIndicatorBorder { ibNone, ibFlat, ibSunken, ibRaised };

using TDropChangingEvent = std::function<void(TObject* Sender, bool& Allowed)>;
// Cell: kDefaultItem, kCustomItem or kNoItem (an empty place).
using THintEvent = std::function<void(TObject* Sender, int Cell, std::string& Hint)>;

class TColorPickerButton : public TSpeedButton {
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
  // A flat button's face is left unpainted while Transparent: the parent's colour shows.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool Value);

  // Copies the strip; a strip of whole square cells (at most 4) sets NumGlyphs.
  void SetGlyph(const TBitmap& Value);
  // From the edge to the glyph; -1 centres glyph and caption; below -1 is ignored.
  int Margin() const { return margin_; }
  void SetMargin(int Value);
  // Spacing: between glyph and caption; -1 centres the caption in the room left.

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
  // The caption's room is the picker's own design.
  int CaptionWidth() const override { return 0; }

  TNotifyEvent OnChange, OnDefaultSelect, OnDropChanged;
  TDropChangingEvent OnDropChanging;
  THintEvent OnHint;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // A press on the drop-down part opens the popup instead.
  bool PushesAt(int X, int Y) const override { return X <= Width() - dropDownWidth_; }
  void FontChanged() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TColorPopup;

  void Changed();
  void PopupChanged();
  void ActionChanged();
  // The popup closed; Accept says whether its choice is taken.
  void CloseUp(bool Accept);
  void PopupClosedByUser();
  void PaintFace(TCanvas& Canvas, TButtonState State);
  // Draws glyph and caption; the caption's and the glyph's rectangles.
  void PaintContent(TCanvas& Canvas, TButtonState State, TRect& TextRect, TRect& GlyphRect);
  void PaintIndicator(TCanvas& Canvas, const TRect& TextRect, const TRect& GlyphRect);
  void PaintArrow(TCanvas& Canvas);

  std::unique_ptr<TColorPopup> popup_;
  TColor selectionColor_ = clBlack;
  std::string defaultText_, customText_;
  bool showSystemColors_ = false;
  int popupSpacing_ = 8, dropDownWidth_ = 15;
  TColor arrowColor_ = clBlack;
  TIndicatorBorder indicatorBorder_ = ibFlat;
  bool transparent_ = true;
  int margin_ = -1;
  TParentFontLink parentFont_{*this, Font()};
  TAction* action_ = nullptr;
  bool glyphFromAction_ = false;

  bool arrowPressed_ = false, pressOnArrow_ = false;
};
