#include "widgets/headlabel.h"

void TGradient::SetColorSteps(int Value) { colorSteps_ = Value; label_.Changed(); }
void TGradient::SetEndColor(TColor Value) { endColor_ = Value; label_.Changed(); }
void TGradient::SetStartColor(TColor Value) { startColor_ = Value; label_.Changed(); }
void TGradient::SetStyle(TGradientStyle Value) { style_ = Value; label_.Changed(); }

void TSubCaption::SetCaption(const std::string& Value) { caption_ = Value; label_.Changed(); }
void TSubCaption::SetColor(TColor Value) { color_ = Value; label_.Changed(); }
void TSubCaption::SetEllipsis(bool Value) { ellipsis_ = Value; label_.Changed(); }
void TSubCaption::SetSize(uint8_t Value) { size_ = Value; label_.Changed(); }
void TSubCaption::SetMargin(uint8_t Value) { margin_ = Value; label_.Changed(); }
void TSubCaption::SetStyle(TFontStyles Value) { style_ = Value; label_.Changed(); }

TKZHeadLabel::TKZHeadLabel(TComponent* AOwner)
    : TControl(AOwner), glyph_(std::make_unique<TBitmap>()), gradient_(std::make_unique<TGradient>(*this)),
      subCaption_(std::make_unique<TSubCaption>(*this)) {}

TKZHeadLabel::~TKZHeadLabel() = default;

void TKZHeadLabel::SetCaption(const std::string& Value) { caption_ = Value; Changed(); }
void TKZHeadLabel::SetAlignment(TTextAlignmt Value) { alignment_ = Value; Changed(); }
void TKZHeadLabel::SetAlign(TAlign Value) { TControl::SetAlign(Value); }
void TKZHeadLabel::SetAutoBounds(bool Value) { autoBounds_ = Value; }
void TKZHeadLabel::SetBoundLines(TBoundLines Value) { boundLines_ = Value; Changed(); }
void TKZHeadLabel::SetBoundColor(TColor Value) { boundColor_ = Value; Changed(); }
void TKZHeadLabel::SetGlyph(const TBitmap& Value) { glyph_->Assign(Value); Changed(); }
void TKZHeadLabel::SetGlyphMode(TGlyphMode Value) { glyphMode_ = Value; Changed(); }
void TKZHeadLabel::SetMargin(uint8_t Value) { margin_ = Value; Changed(); }
void TKZHeadLabel::SetNumGlyphs(int Value) { numGlyphs_ = Value; Changed(); }
void TKZHeadLabel::SetSpacing(uint8_t Value) { spacing_ = Value; Changed(); }
void TKZHeadLabel::WndProc(TMessage& Message) { TControl::WndProc(Message); }
void TKZHeadLabel::AdjustBounds() {}
void TKZHeadLabel::Changed() { Invalidate(); }
void TKZHeadLabel::PaintWidget(QPainter&, const QRegion&) {}

std::array<TColor, 255> GradientTable(TColor A, TColor, int) {
  std::array<TColor, 255> t{};
  t.fill(A);
  return t;
}
