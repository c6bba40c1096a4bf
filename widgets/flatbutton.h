#pragma once
// TsiFlatBtn: a windowless push button that is flat until the mouse is over
// it, raised then, and sunken while the left button holds it. It shows a
// caption and a glyph taken from a strip of up to four state pictures, with
// a rounded or a rectangular outline. It is drawn in an off-screen bitmap
// whose background colour is left out, so the parent shows through there.

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/parentfont.h"

enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphTop, glGlyphBottom };
enum TButtonOrientation { boHorizontal, boVertical };

class TsiFlatBtn : public TControl {
public:
  explicit TsiFlatBtn(TComponent* AOwner);
  ~TsiFlatBtn() override;

  TBitmap& Glyph() { return *glyph_; }
  // Copies the picture; a strip of whole square cells (at most 4) sets NumGlyphs.
  void SetGlyph(const TBitmap& Value);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  bool DrawFrame() const { return drawFrame_; }
  void SetDrawFrame(bool Value);
  TColor FrameColor() const { return frameColor_; }
  void SetFrameColor(TColor Value);
  int NumGlyphs() const { return numGlyphs_; }
  // Values above 4 are stored as 4, below 1 as 1.
  void SetNumGlyphs(int Value);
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
  TFont& Font() { return font_; }
  // On: the font follows the parent's; changing the font turns it off.
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }

  void WndProc(TMessage& Message) override;
  void Click() override;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;

private:
  enum TPicture { picFlat, picRaised, picSunken };

  void Changed();
  // Tells the control that the mouse came or went (also while it is held,
  // when Qt keeps that to itself).
  void SetHover(bool Inside);
  void PaintBuffer();
  void ChooseGlyph();
  void LayoutContent(TCanvas& Canvas);
  void PaintPicture(TCanvas& Canvas, TPicture Picture);
  void DrawCaption(TCanvas& Canvas, TRect Rect);
  void DrawOutline(TCanvas& Canvas, TColor Color, int X1, int Y1, int X2, int Y2);
  TColor BackgroundColor() const;

  std::unique_ptr<TBitmap> glyph_, buffer_, currentGlyph_;
  std::string caption_;
  TFont font_;
  bool drawFrame_ = false;
  TColor frameColor_ = clBtnShadow;
  int numGlyphs_ = 1;
  TGlyphLayout glyphLayout_ = glGlyphLeft;
  TButtonOrientation orientation_ = boHorizontal;
  TColor topColor_ = clBtnHighlight, botColor_ = clBtnShadow;
  bool elliptic_ = true;
  TParentFontLink parentFont_{*this, font_};

  bool pressed_ = false, mouseInside_ = false, hover_ = false;
  bool hasGlyph_ = false;
  TRect clientRect_, captionRect_;
  int corner_ = 0, glyphX_ = 0, glyphY_ = 0;
  unsigned textFormat_ = 0;
};
