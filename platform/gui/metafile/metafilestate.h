#pragma once
// The device context that metafile records change: its settings, copies of
// the objects selected into it, the table of created objects and the stack
// of saved states.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/region.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/metafile/metafileheader.h"

// The platform's numbers for the settings the records carry. In a namespace
// of their own, so they never meet the window API's declarations.
namespace gdi {
enum : int {
  MM_TEXT = 1, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS, MM_ISOTROPIC, MM_ANISOTROPIC
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };
enum : int { R2_BLACK = 1, R2_COPYPEN = 13, R2_WHITE = 16 };
enum : uint32_t { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_HORIZONTAL = 6, TA_BOTTOM = 8, TA_BASELINE = 24,
                  TA_VERTICAL = 24 };
enum : uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10, ETO_NO_RECT = 0x100 };
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
}  // namespace gdi

// Pen widths are logical units; a cosmetic pen is one pixel whatever its width.
struct TMfPen {
  TPenStyle Style = psSolid;
  double Width = 0;
  bool Cosmetic = false;
  TColor Color = clBlack;
};

struct TMfBrush {
  TBrushStyle Style = bsSolid;
  TColor Color = clWhite;
};

// Height in logical units: negative the character height, positive the cell
// height, 0 the default size.
struct TMfFont {
  double Height = 0;
  int32_t Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  std::string Face;
};

// An object of a kind that is not drawn (palette, region, pattern brush):
// it holds its place in the table so later indices stay right.
struct TMfPlaceholder {};
using TMfObject = std::variant<TMfPlaceholder, TMfPen, TMfBrush, TMfFont>;

// x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TXForm {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
};
// First A, then B.
TXForm Compose(const TXForm& A, const TXForm& B);

struct TMfDcState {
  int MapMode = gdi::MM_TEXT;
  TMfPoint WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
  TXForm World;
  TMfPen Pen;
  TMfBrush Brush;
  TMfFont Font;
  TColor TextColor = clBlack, BkColor = clWhite;
  int BkMode = gdi::OPAQUE, PolyFillMode = gdi::ALTERNATE, Rop2 = gdi::R2_COPYPEN, StretchMode = BLACKONWHITE;
  uint32_t TextAlign = 0;
  TMfPoint Position;  // the current position, logical
  // The metafile's own clipping in target pixels, shared between saved
  // states; none when the records have set none.
  std::shared_ptr<const TRegion> Clip;
};

// Objects by index: WMF puts a new object into the lowest free slot, EMF
// names the slot. Indices outside the table are ignored.
class TMfObjectTable {
public:
  explicit TMfObjectTable(size_t Slots) : slots_(Slots) {}
  // False when the table is full.
  bool Add(TMfObject Object);
  void Put(uint32_t Index, TMfObject Object);
  const TMfObject* Get(uint32_t Index) const;
  void Delete(uint32_t Index);

private:
  std::vector<std::optional<TMfObject>> slots_;
};

// Saved states. RestoreDC with a negative number goes back that many saves,
// with a positive one to the save with that number (the first is 1); any
// other number is ignored.
class TMfDcStack {
public:
  void Save(const TMfDcState& State);
  bool Restore(int32_t Which, TMfDcState& State);

private:
  std::vector<TMfDcState> saved_;
};

// Selects an object: pens, brushes and fonts replace the state's own copy.
void SelectInto(TMfDcState& State, const TMfObject& Object);
// EMF's stock objects, numbered 0x80000000 + n; false for an unknown one.
bool SelectStockObject(TMfDcState& State, uint32_t Index);

// Objects from the fields of their records.
inline TColor ColorRef(uint32_t Value) { return static_cast<TColor>(Value & 0xFFFFFF); }  // palette flags dropped
TPenStyle PenStyleOf(uint32_t Style);
TMfBrush BrushOf(uint32_t Style, uint32_t Color, uint32_t Hatch);
