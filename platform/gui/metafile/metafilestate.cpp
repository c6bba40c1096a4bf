/*
 * Holds the drawing state that records change and the objects they select into it. Created objects
 * sit in a table of fixed size, and selecting one copies it into the state, so deleting its slot
 * later leaves the current pen, brush or font intact. Saving pushes a copy of the whole state, and
 * restoring moves one back and drops the saves above it.
 */
#include "platform/gui/metafile/metafilestate.h"

namespace {

// Deeper saves are refused, so that hostile data cannot grow the stack without end.
constexpr size_t kMaxSaves = 1 << 16;

// The values follow from the order; 9 is not a stock object, hence the explicit 10.
enum : uint32_t {
  WHITE_BRUSH = 0, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, DEFAULT_PALETTE,
  SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT, DC_BRUSH, DC_PEN
};
constexpr uint32_t kStockBit = 0x80000000u;

}  // namespace

// The order matters: scaling by 2 and then shifting by 10 takes x = 3 to 16, while the shift first
// gives 26.
TXForm Compose(const TXForm& A, const TXForm& B) {
  return TXForm{A.M11 * B.M11 + A.M12 * B.M21,         A.M11 * B.M12 + A.M12 * B.M22,
                A.M21 * B.M11 + A.M22 * B.M21,         A.M21 * B.M12 + A.M22 * B.M22,
                A.Dx * B.M11 + A.Dy * B.M21 + B.Dx,    A.Dx * B.M12 + A.Dy * B.M22 + B.Dy};
}

bool TMfObjectTable::Add(TMfObject Object) {
  for (auto& slot : slots_)
    if (!slot) {
      slot = std::move(Object);
      return true;
    }
  return false;
}

void TMfObjectTable::Put(uint32_t Index, TMfObject Object) {
  if (Index < slots_.size()) slots_[Index] = std::move(Object);
}

// The pointer leads into the slot itself, so it must not be kept across a Put or Delete of that
// index.
const TMfObject* TMfObjectTable::Get(uint32_t Index) const {
  if (Index >= slots_.size() || !slots_[Index]) return nullptr;
  return &*slots_[Index];
}

void TMfObjectTable::Delete(uint32_t Index) {
  if (Index < slots_.size()) slots_[Index].reset();
}

void TMfDcStack::Save(const TMfDcState& State) {
  if (saved_.size() < kMaxSaves) saved_.push_back(State);
}

bool TMfDcStack::Restore(int32_t Which, TMfDcState& State) {
  // Signed 64-bit arithmetic lets a negative Which of any size be added without overflow.
  const int64_t count = static_cast<int64_t>(saved_.size());
  int64_t keep;  // saves left after the restore
  // With three saves, -1 keeps 2 and restores the third; 1 keeps 0 and restores the first.
  if (Which < 0) keep = count + Which;
  else if (Which > 0) keep = int64_t{Which} - 1;
  else return false;
  // A number out of range leaves both the state and the stack as they were.
  if (keep < 0 || keep >= count) return false;
  State = std::move(saved_[static_cast<size_t>(keep)]);
  saved_.resize(static_cast<size_t>(keep));
  return true;
}

// A placeholder matches none of these, so selecting it changes nothing.
void SelectInto(TMfDcState& State, const TMfObject& Object) {
  if (const auto* pen = std::get_if<TMfPen>(&Object)) State.Pen = *pen;
  else if (const auto* brush = std::get_if<TMfBrush>(&Object)) State.Brush = *brush;
  else if (const auto* font = std::get_if<TMfFont>(&Object)) State.Font = *font;
}

bool SelectStockObject(TMfDcState& State, uint32_t Index) {
  if (!(Index & kStockBit)) return false;
  switch (Index & ~kStockBit) {
    case WHITE_BRUSH: case DC_BRUSH: State.Brush = TMfBrush{bsSolid, clWhite}; break;
    case LTGRAY_BRUSH: State.Brush = TMfBrush{bsSolid, RGB(0xC0, 0xC0, 0xC0)}; break;
    case GRAY_BRUSH: State.Brush = TMfBrush{bsSolid, RGB(0x80, 0x80, 0x80)}; break;
    case DKGRAY_BRUSH: State.Brush = TMfBrush{bsSolid, RGB(0x40, 0x40, 0x40)}; break;
    case BLACK_BRUSH: State.Brush = TMfBrush{bsSolid, clBlack}; break;
    case NULL_BRUSH: State.Brush = TMfBrush{bsClear, clWhite}; break;
    case WHITE_PEN: State.Pen = TMfPen{psSolid, 0, true, clWhite}; break;
    case BLACK_PEN: case DC_PEN: State.Pen = TMfPen{psSolid, 0, true, clBlack}; break;
    case NULL_PEN: State.Pen = TMfPen{psClear, 0, true, clBlack}; break;
    // Every stock font becomes the default TMfFont, so their differences in face and pitch are
    // dropped.
    case OEM_FIXED_FONT: case ANSI_FIXED_FONT: case ANSI_VAR_FONT: case SYSTEM_FONT: case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: case DEFAULT_GUI_FONT: State.Font = TMfFont{}; break;
    case DEFAULT_PALETTE: break;
    default: return false;
  }
  return true;
}

// Only the low four bits hold the line style; caps, joins and the pen type sit above them. 0x10201
// is therefore a dash.
TPenStyle PenStyleOf(uint32_t Style) {
  switch (Style & 0xF) {
    case 1: return psDash;
    case 2: case 8: return psDot;  // 8: every other pixel
    case 3: return psDashDot;
    case 4: return psDashDotDot;
    case 5: return psClear;
    case 6: return psInsideFrame;
    default: return psSolid;  // 7, user dashes, too
  }
}

TMfBrush BrushOf(uint32_t Style, uint32_t Color, uint32_t Hatch) {
  enum : uint32_t { BS_SOLID, BS_NULL, BS_HATCHED };
  if (Style == BS_NULL) return TMfBrush{bsClear, ColorRef(Color)};
  // The hatch number is an offset from bsHorizontal, so TBrushStyle must keep its hatch styles
  // consecutive and in the platform's order. Larger numbers fall through to a solid brush.
  if (Style == BS_HATCHED && Hatch <= 5)
    return TMfBrush{static_cast<TBrushStyle>(bsHorizontal + static_cast<int>(Hatch)), ColorRef(Color)};
  return TMfBrush{bsSolid, ColorRef(Color)};
}
