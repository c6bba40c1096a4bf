/*
 * Measures captions and places labels and controls from the results. ArrangeRows takes the label
 * column from WidestLabel, sets each control to its right and has PlaceLabel align the label
 * within that column. Nothing is stored between calls, so a change of captions needs a new call.
 */
#include "imaging/dialogs/dialoglayout.h"

#include <algorithm>

#include "platform/gui/controls/stdctrls.h"

namespace {

// Between a label and its control.
constexpr int kLabelGap = 6;

}  // namespace

int WidestCaption(std::initializer_list<const TControl*> Controls) {
  int widest = 0;
  for (const TControl* control : Controls) widest = std::max(widest, control->CaptionWidth());
  return widest;
}

int WidestLabel(const std::vector<TCaptionedControl>& Rows) {
  int widest = 0;
  for (const TCaptionedControl& row : Rows) widest = std::max(widest, row.Label->CaptionWidth());
  return widest;
}

int FittedWidth(const TControl& Control, int Width) { return std::max(Width, Control.CaptionWidth()); }

void PlaceLabel(TLabel& Label, int Left, int ColumnWidth, int Top, int Height) {
  const int width = Label.CaptionWidth();
  // A right-justified label 60 wide in a column of 90 at Left 8 starts at 38 and ends at the
  // column's end, 98.
  const int left = Label.Alignment() == taRightJustify ? Left + ColumnWidth - width : Left;
  Label.SetBounds(left, Top + (Height - Label.Height()) / 2, width, Label.Height());
}

int ArrangeRows(const std::vector<TCaptionedControl>& Rows, int Left, int Top, int RowPitch, int Width, int Height) {
  const int column = WidestLabel(Rows), controlLeft = Left + column + kLabelGap;
  // With no rows the result is this start value, Left plus the gap.
  int right = controlLeft;
  for (const TCaptionedControl& row : Rows) {
    const int width = Width > 0 ? Width : row.Control->Width();
    row.Control->SetBounds(controlLeft, Top, width, Height);
    PlaceLabel(*row.Label, Left, column, Top, Height);
    right = std::max(right, controlLeft + width);
    Top += RowPitch;
  }
  return right;
}
