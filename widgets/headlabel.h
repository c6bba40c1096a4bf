#pragma once
// TKZHeadLabel: a caption bar. It paints a colour gradient (or a plain
// colour), optional one-pixel border lines, a glyph at its left, its caption
// (cut with "..." where it does not fit) and a right-aligned sub-caption in
// a font of its own. It can size itself to its content and drag its form
// like a title bar.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/controls/graphiccontrol.h"
#include "platform/gui/window/parentfont.h"

class TKZHeadLabel;

// Scoped: the class library's TAlignment also has a taCenter.
enum class TTextAlignmt { taCenter, taLeft, taRight };
enum TBoundLine : uint8_t { blLeft = 1, blTop = 2, blRight = 4, blBottom = 8 };
// A set of TBoundLine.
using TBoundLines = uint8_t;
enum TGlyphMode { gmNormal, gmOverlayed };
enum TGradientStyle { gsNone, gsBottom, gsLeft, gsRight, gsTop };

class TGradient : public TPersistent {
public:
  explicit TGradient(TKZHeadLabel& Label) : label_(Label) {}

  // 1 to 255.
  int ColorSteps() const { return colorSteps_; }
  void SetColorSteps(int Value);
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor Value);
  TColor StartColor() const { return startColor_; }
  void SetStartColor(TColor Value);
  TGradientStyle Style() const { return style_; }
  void SetStyle(TGradientStyle Value);

private:
  TKZHeadLabel& label_;
  int colorSteps_ = 64;
  TColor endColor_ = 0xC0C0C0, startColor_ = 0x808080;
  TGradientStyle style_ = gsLeft;
};

class TSubCaption : public TPersistent {
public:
  explicit TSubCaption(TKZHeadLabel& Label) : label_(Label) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  // Appends "..."; refused while Caption is empty.
  bool Ellipsis() const { return ellipsis_; }
  void SetEllipsis(bool Value);
  // Points.
  uint8_t Size() const { return size_; }
  void SetSize(uint8_t Value);
  uint8_t Margin() const { return margin_; }
  void SetMargin(uint8_t Value);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles Value);

  // The text as drawn: Caption, with "..." when Ellipsis.
  std::string Text() const { return ellipsis_ ? caption_ + "..." : caption_; }

private:
  TKZHeadLabel& label_;
  std::string caption_;
  TColor color_ = clWindowText;
  bool ellipsis_ = false;
  uint8_t size_ = 8, margin_ = 8;
  TFontStyles style_ = {};
};

class TKZHeadLabel : public TGraphicControl {
public:
  explicit TKZHeadLabel(TComponent* AOwner);
  ~TKZHeadLabel() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  TFont& Font() { return font_; }
  // On: the font follows the parent's; changing the font turns it off.
  bool ParentFont() const { return parentFont_.ParentFont(); }
  void SetParentFont(bool Value) { parentFont_.SetParentFont(Value); }

  TTextAlignmt Alignment() const { return alignment_; }
  // Refused while the sub-caption is not empty, unless the value is taLeft.
  void SetAlignment(TTextAlignmt Value);
  // alClient switches AutoBounds off.
  void SetAlign(TAlign Value);
  bool AutoBounds() const { return autoBounds_; }
  // Refused while Align is alClient; switching on sizes the label at once.
  void SetAutoBounds(bool Value);
  TBoundLines BoundLines() const { return boundLines_; }
  void SetBoundLines(TBoundLines Value);
  TColor BoundColor() const { return boundColor_; }
  void SetBoundColor(TColor Value);
  // A left-button press drags the owner form while the button is held.
  bool FormMove() const { return formMove_; }
  void SetFormMove(bool Value) { formMove_ = Value; }
  TBitmap& Glyph() { return *glyph_; }
  void SetGlyph(const TBitmap& Value);
  TGlyphMode GlyphMode() const { return glyphMode_; }
  void SetGlyphMode(TGlyphMode Value);
  TGradient& Gradient() { return *gradient_; }
  uint8_t Margin() const { return margin_; }
  void SetMargin(uint8_t Value);
  // 1 to 4 (the type's range); only the first cell is drawn.
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int Value);
  uint8_t Spacing() const { return spacing_; }
  void SetSpacing(uint8_t Value);
  TSubCaption& SubCaption() { return *subCaption_; }

  TNotifyEvent OnGlyphClick, OnGlyphDblClick;

  // Sizes the label to its content when AutoBounds (not for alClient).
  void AdjustBounds();
  // Repaints; the sub-objects call it after a change.
  void Changed();
  // The content's size changed: sizes anew when AutoBounds.
  void ContentChanged();
  // The caption as drawn at the label's width: cut to leave room for the
  // sub-caption and an ellipsis, with "..." when cut.
  std::string ShownCaption();

  void WndProc(TMessage& Message) override;

protected:
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Clicks come from the press itself, not from the release.
  void Click() override {}
  void DblClick() override {}
  void Paint() override;

private:
  void FontChanged();
  void PaintGradient(TCanvas& Canvas, int W, int H);
  // Draws the glyph's first cell; the caption's left edge after it.
  int PaintGlyph(TCanvas& Canvas, int X, int W, int H);
  // The caption's left edge after the glyph.
  int CaptionLeft(int W, int H) const;
  bool OverGlyph(int X) const;
  std::string FittedCaption(TCanvas& Canvas, int X, int W);

  std::string caption_;
  TFont font_, captionFont_;
  TParentFontLink parentFont_{*this, font_};
  TTextAlignmt alignment_ = TTextAlignmt::taLeft;
  bool autoBounds_ = true;
  TBoundLines boundLines_ = 0;
  TColor boundColor_ = 0x808080;
  bool formMove_ = false;
  std::unique_ptr<TBitmap> glyph_;
  TGlyphMode glyphMode_ = gmNormal;
  std::unique_ptr<TGradient> gradient_;
  uint8_t margin_ = 5, spacing_ = 5;
  int numGlyphs_ = 1;
  std::unique_ptr<TSubCaption> subCaption_;
  // Where a form drag started: the cursor on screen and the form.
  bool dragging_ = false;
  TPoint dragCursor_, dragForm_;
};

// The gradient's colour table from A to B in Steps steps: entry i has each
// channel trunc((B - A) / Steps * i + A).
std::array<TColor, 255> GradientTable(TColor A, TColor B, int Steps);
