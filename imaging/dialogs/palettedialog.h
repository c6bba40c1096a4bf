#pragma once
// The palette picker: a small dialog that shows up to 32 colours a row on a
// 16-pixel grid and returns the one clicked.

#include <cstdint>

#include "imaging/base/rsrgb.h"
#include "platform/graphics/colors.h"
#include "platform/gui/window/form.h"

class TButton;
class TPaletteGrid;

class TRasterPaletteDialog : public TForm {
public:
  explicit TRasterPaletteDialog(TComponent* AOwner);

  // The table to show (not owned) and its number of entries.
  void SetPalette(const TRsRGB* Colors, int32_t Count);
  // Shows the dialog modally; true when a colour was picked.
  bool Execute();
  TColor Color() const { return color_; }
  int32_t HighlightedIndex() const { return highlighted_; }

  // The entry under a point of the grid, or -1 (outside the 32 columns, above
  // or left of the first square, or beyond the table).
  int32_t EntryAt(int X, int Y) const;

private:
  friend class TPaletteGrid;
  void Highlight(int32_t Index);
  void Pick();

  const TRsRGB* colors_ = nullptr;
  int32_t count_ = 0;
  int32_t highlighted_ = -1;
  TColor color_ = clBlack;
  TPaletteGrid* grid_;
  TButton* btnCancel_;
};
