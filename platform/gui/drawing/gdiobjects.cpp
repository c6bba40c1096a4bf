/*
 * Setters and assignment for the pen, brush and font, which tell their owner of changes through
 * OnChange. The setters go through Store, so setting an equal value raises no event. Assign copies
 * from an object of the same class and passes any other source to the base class.
 */
#include "platform/gui/drawing/gdiobjects.h"

namespace {
// Stores Value and reports the change when it differs.
template <class T>
bool Store(T& field, const T& Value) {
  if (field == Value) return false;
  field = Value;
  return true;
}
}  // namespace

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

void TPen::SetColor(TColor Value) {
  if (Store(color_, Value)) Changed();
}
void TPen::SetWidth(int Value) {
  if (Store(width_, Value)) Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Store(style_, Value)) Changed();
}
void TPen::SetMode(TPenMode Value) {
  if (Store(mode_, Value)) Changed();
}
void TPen::Assign(const TPersistent& Source) {
  const auto* pen = dynamic_cast<const TPen*>(&Source);
  if (!pen) return TGraphicsObject::Assign(Source);
  // Fields are copied directly rather than through the setters, so listeners get one event, after
  // all four are in place, even when nothing differed.
  color_ = pen->color_, width_ = pen->width_, style_ = pen->style_, mode_ = pen->mode_;
  Changed();
}

void TBrush::SetColor(TColor Value) {
  bool changed = Store(color_, Value);
  // A clear brush turns solid even when the colour is unchanged, so that alone must raise the
  // event.
  if (style_ == bsClear) style_ = bsSolid, changed = true;
  if (changed) Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (Store(style_, Value)) Changed();
}
void TBrush::Assign(const TPersistent& Source) {
  const auto* brush = dynamic_cast<const TBrush*>(&Source);
  if (!brush) return TGraphicsObject::Assign(Source);
  color_ = brush->color_, style_ = brush->style_;
  Changed();
}

void TFont::SetName(const std::string& Value) {
  if (Store(data_.Name, Value)) Changed();
}
void TFont::SetHeight(int Value) {
  if (Store(data_.Height, Value)) Changed();
}
void TFont::SetSize(int Value) {
  // Works on a copy so that SetData can compare it with the current data and notify only on a
  // difference.
  TFontData next = data_;
  next.SetSize(Value);
  SetData(next);
}
void TFont::SetStyle(TFontStyles Value) {
  if (Store(data_.Style, Value)) Changed();
}
void TFont::SetColor(TColor Value) {
  if (Store(data_.Color, Value)) Changed();
}
void TFont::SetData(const TFontData& Value) {
  if (Store(data_, Value)) Changed();
}
void TFont::Assign(const TPersistent& Source) {
  const auto* font = dynamic_cast<const TFont*>(&Source);
  if (!font) return TGraphicsObject::Assign(Source);
  SetData(font->data_);
}
