#pragma once
// TsiFlatBtn: a windowless push button that is flat until the mouse is over
// it, raised then, and sunken while the left button holds it. It shows a
// caption and a glyph taken from a strip of up to four state pictures
// (normal, disabled, hot, pressed), with a rounded or a rectangular outline.
// Hover and press are the speed button's; leaving while held lifts the press.

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/parentfont.h"

enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TButtonOrientation { boHorizontal, boVertical };

class TsiFlatBtn : public TSpeedButton {
public:
  explicit TsiFlatBtn(TComponent* AOwner);
  ~TsiFlatBtn() override;

  // Copies the picture; a strip of whole square cells (at most 4) sets NumGlyphs.
  void SetGlyph(const TBitmap& Value);
  bool DrawFrame() const { return drawFrame_; }
  void SetDrawFrame(bool Value);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor Value);
  TGlyphLayout GlyphLayout() const { return glyphLayout_; }
  void SetGlyphLayout(TGlyphLayout Value);
  TButtonOrientation ButtonOrientation() const { return orientation_; }
  void SetButtonOrientation(TButtonOrientation Value);
  TColor A3DTopCl() const { return topColor_; }
  void SetA3DTopCl(TColor Value);
  TColor A3DBotCl() const { return botColor_; }
  void SetA3DBotCl(TColor Value);
  bool Elliptic() const { return elliptic_; }
  void SetElliptic(bool Value);
  // On: the font follows the parent's; changing the font turns it off.
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }

  void WndProc(TMessage& Message) override;
  void Click() override;
  // The caption's room is the button's own design.
  int CaptionWidth() const override { return 0; }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void FontChanged() override;
  void Paint() override;

private:
  enum TPicture { picFlat, picRaised, picSunken };

  void Changed();
  void ChooseGlyph();
  void LayoutContent(TCanvas& Canvas);
  void PaintPicture(TCanvas& Canvas, TPicture Picture);
  void DrawCaption(TCanvas& Canvas, TRect Rect);
  void DrawOutline(TCanvas& Canvas, TColor Color, int X1, int Y1, int X2, int Y2);
  TColor BackgroundColor() const;

  std::unique_ptr<TBitmap> currentGlyph_;
  bool drawFrame_ = false;
  TColor frameColor_ = clBtnShadow;
  TGlyphLayout glyphLayout_ = glGlyphLeft;
  TButtonOrientation orientation_ = boHorizontal;
  TColor topColor_ = clBtnHighlight, botColor_ = clBtnShadow;
  bool elliptic_ = true;
  TParentFontLink parentFont_{*this, Font()};

  // Held, and the mouse has not left since the press.
  bool pressed_ = false;
  bool hasGlyph_ = false;
  TRect clientRect_, captionRect_;
  int corner_ = 0, glyphX_ = 0, glyphY_ = 0;
  unsigned textFormat_ = 0;
};
