#pragma once
// Placing the controls of a translated dialog: captions differ in length
// from language to language, so columns take the width of their widest
// caption and controls grow to show theirs whole.

#include <initializer_list>
#include <vector>

class TControl;
class TLabel;

// A label and the control it names.
struct TCaptionedControl {
  TLabel* Label;
  TControl* Control;
};

// The widest caption among Controls (0 for none).
int WidestCaption(std::initializer_list<const TControl*> Controls);
int WidestLabel(const std::vector<TCaptionedControl>& Rows);
// Width, or more when Control's caption needs more.
int FittedWidth(const TControl& Control, int Width);
// Label at Left in a column of ColumnWidth, beside a control of Height at
// Top, vertically centred on it; right-aligned labels end at the column's end.
void PlaceLabel(TLabel& Label, int Left, int ColumnWidth, int Top, int Height);
// One row per label and control from Top on, RowPitch apart: the labels in
// a column from Left as wide as the widest, each control after it, Width
// (0: as wide as it is) by Height. The right edge the controls reach.
int ArrangeRows(const std::vector<TCaptionedControl>& Rows, int Left, int Top, int RowPitch, int Width, int Height);
