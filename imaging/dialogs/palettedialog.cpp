/*
 * Shows a colour table as a grid of squares and hands back the chosen colour. SetPalette supplies
 * the table before Execute; moving the mouse marks an entry through EntryAt, and a click takes the
 * marked entry and closes the dialog with mrOk. The table is read at each paint and pick, so it
 * must outlive the dialog's use of it.
 */
#include "imaging/dialogs/palettedialog.h"

#include "imaging/base/bitmaproutines.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/customcontrol.h"

namespace {
constexpr int kCell = 16, kSquare = 15, kColumns = 32;
}

// The squares, painted and clicked on a surface of their own under the button.
class TPaletteGrid : public TCustomControl {
public:
  TPaletteGrid(TRasterPaletteDialog& Dialog) : TCustomControl(&Dialog), dialog_(Dialog) {}

protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(ClientRect());
    for (int32_t i = 0; i < dialog_.count_; ++i) {
      // Entry 33 is in column 1 of row 1, so its square starts at 17, 17; squares of 15 in cells
      // of 16 leave a one-pixel gap.
      int left = (i % kColumns) * kCell + 1, top = (i / kColumns) * kCell + 1;
      c.Pen().SetColor(i == dialog_.highlighted_ ? clBlack : clWhite);
      c.Brush().SetColor(TripleToColor(PackTriple(dialog_.colors_[i])));
      c.Rectangle(left, top, left + kSquare, top + kSquare);
    }
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    int32_t i = dialog_.EntryAt(X, Y);
    if (i >= 0) dialog_.Highlight(i);
  }
  void Click() override {
    TCustomControl::Click();
    dialog_.Pick();
  }

private:
  TRasterPaletteDialog& dialog_;
};

TRasterPaletteDialog::TRasterPaletteDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetCaption("");
  SetBounds(0, 0, 539, 199);
  SetPosition(poScreenCenter);
  grid_ = new TPaletteGrid(*this);
  grid_->SetParent(this);
  grid_->SetAlign(alClient);
  btnCancel_ = new TButton(this);
  btnCancel_->SetParent(this);
  btnCancel_->SetCaption("&Cancel");
  btnCancel_->SetBounds(8, 144, 75, 25);
  btnCancel_->SetCancel(true);
  btnCancel_->SetModalResult(mrCancel);
}

void TRasterPaletteDialog::SetPalette(const TRsRGB* Colors, int32_t Count) {
  colors_ = Colors;
  // A null table or negative count becomes an empty grid, so colors_ isn't read.
  count_ = Colors ? std::max(Count, 0) : 0;
  highlighted_ = -1;
  grid_->Invalidate();
}

int32_t TRasterPaletteDialog::EntryAt(int X, int Y) const {
  // Division rounds toward zero, so (0 - 1) / 16 would count as the first column or row.
  if (X < 1 || Y < 1) return -1;
  int column = (X - 1) / kCell;
  // Points right of the last column would otherwise name the next row's first squares.
  if (column >= kColumns) return -1;
  int32_t i = (Y - 1) / kCell * kColumns + column;
  return i < count_ ? i : -1;
}

void TRasterPaletteDialog::Highlight(int32_t Index) {
  // Without this, each mouse move within a square would repaint the grid.
  if (Index == highlighted_) return;
  highlighted_ = Index;
  grid_->Invalidate();
}

void TRasterPaletteDialog::Pick() {
  // Nothing is marked until the mouse has been over a square.
  if (highlighted_ < 0 || highlighted_ >= count_) return;
  color_ = TripleToColor(PackTriple(colors_[highlighted_]));
  SetModalResult(mrOk);
}

bool TRasterPaletteDialog::Execute() { return ShowModal() == mrOk; }
