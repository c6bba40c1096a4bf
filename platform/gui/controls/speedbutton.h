#pragma once
// TSpeedButton: a windowless button with a glyph and a caption, and the one
// owner of what every speed button shares: grouping, hover and press.
// Buttons with the same GroupIndex on one parent work together, whatever
// their kind: a click puts the clicked one down and the others up (told by
// CM_BUTTONPRESSED); with AllowAllUp a click on the down button puts it up
// again. GroupIndex 0 never stays down. A flat button shows its edge only
// under the mouse or when down. The glyph is a strip of NumGlyphs pictures
// (up, disabled, pressed, down); its bottom-left pixel's colour is
// transparent. A disabled button without a picture for it shows its glyph
// engraved.

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/graphiccontrol.h"
#include "platform/gui/drawing/gdiobjects.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// The glyph cells in strip order.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  // Changes show at once.
  TBitmap& Glyph() { return *glyph_; }
  int NumGlyphs() const { return numGlyphs_; }
  // 1 to 4.
  void SetNumGlyphs(int Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int Value);
  bool Down() const { return down_; }
  // Puts the group's other buttons up; refused for GroupIndex 0, and up
  // for the down button of a group that does not AllowAllUp.
  void SetDown(bool Value);
  // Set for the whole group.
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout Value);
  // Pixels between the glyph and the caption.
  int Spacing() const { return spacing_; }
  void SetSpacing(int Value);
  TFont& Font() { return font_; }

  void WndProc(TMessage& Message) override;
  // In a group: down, or up again with AllowAllUp; then OnClick.
  void Click() override;
  int CaptionWidth() const override;

protected:
  // Disabled; pushed by the mouse and under it; down in its group; up.
  TButtonState State() const;
  // The mouse is over the button.
  bool MouseInControl() const { return mouseInControl_; }
  // A left press that pushes the button is held.
  bool Pushing() const { return pushing_; }
  // Whether a left press at X, Y pushes the button (a drop-down part does not).
  virtual bool PushesAt(int X, int Y) const { return true; }
  // The font changed; the button repaints.
  virtual void FontChanged() { Invalidate(); }
  // The glyph's cell for State at X, Y, transparent where the strip's
  // bottom-left colour is; engraved when disabled without a cell for it.
  void DrawGlyph(TCanvas& Canvas, int X, int Y, TButtonState State) const;
  // The size of one cell of the glyph; 0 x 0 without one.
  TPoint GlyphSize() const;

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // Tells the parent's controls that this one went down or changed AllowAllUp.
  void UpdateExclusive();
  void ButtonPressed(int Group, TSpeedButton* Sender);

  std::string caption_;
  std::unique_ptr<TBitmap> glyph_;
  TFont font_;
  int numGlyphs_ = 1, groupIndex_ = 0, spacing_ = 4;
  TButtonLayout layout_ = blGlyphLeft;
  bool flat_ = false, down_ = false, allowAllUp_ = false;
  bool pushing_ = false, mouseInControl_ = false;
};
