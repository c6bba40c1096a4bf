#include "widgets/flatbutton.h"

TsiFlatBtn::TsiFlatBtn(TComponent* AOwner)
    : TControl(AOwner), glyph_(std::make_unique<TBitmap>()), buffer_(std::make_unique<TBitmap>()),
      currentGlyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, 75, 25);
}

TsiFlatBtn::~TsiFlatBtn() = default;

void TsiFlatBtn::Changed() { Invalidate(); }
void TsiFlatBtn::SetGlyph(const TBitmap& Value) { glyph_->Assign(Value); Changed(); }
void TsiFlatBtn::SetCaption(const std::string& Value) { caption_ = Value; Changed(); }
void TsiFlatBtn::SetDrawFrame(bool Value) { drawFrame_ = Value; Changed(); }
void TsiFlatBtn::SetFrameColor(TColor Value) { frameColor_ = Value; Changed(); }
void TsiFlatBtn::SetNumGlyphs(int Value) { numGlyphs_ = Value > 4 ? 4 : Value < 1 ? 1 : Value; Changed(); }
void TsiFlatBtn::SetGlyphLayout(TGlyphLayout Value) { glyphLayout_ = Value; Changed(); }
void TsiFlatBtn::SetButtonOrientation(TButtonOrientation Value) { orientation_ = Value; Changed(); }
void TsiFlatBtn::SetA3DTopCl(TColor Value) { topColor_ = Value; Changed(); }
void TsiFlatBtn::SetA3DBotCl(TColor Value) { botColor_ = Value; Changed(); }
void TsiFlatBtn::SetElliptic(bool Value) { elliptic_ = Value; Changed(); }
void TsiFlatBtn::WndProc(TMessage& Message) { TControl::WndProc(Message); }
void TsiFlatBtn::Click() { pressed_ = false; TControl::Click(); }
void TsiFlatBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TControl::MouseDown(Button, Shift, X, Y); }
void TsiFlatBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TControl::MouseUp(Button, Shift, X, Y); }
void TsiFlatBtn::PaintWidget(QPainter&, const QRegion&) {}
bool TsiFlatBtn::WidgetEvent(QEvent* Event) { return TControl::WidgetEvent(Event); }
