#pragma once
// How the tree and list views draw an item's parts: its image from an image
// list with an overlay, blended for a selected or cut item, the dotted focus
// rectangle, and a tree's lines and buttons.

#include <QPoint>
#include <QRect>

#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class QPainter;
class TCanvas;
class TImageList;

// A Qt rectangle as the platform's, whose right and bottom lie outside it.
inline TRect ToTRect(const QRect& R) { return TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1}; }

// Room around a label's text.
inline constexpr int kLabelPadding = 2;

enum class TItemImageStyle { Normal, Selected, Cut };

// The image Index of Images (nothing outside the list) with the picture of
// overlay number Overlay (none when negative) on top. A selected image is
// blended half with the highlight colour, a cut one half with Background.
void DrawItemImage(QPainter& Painter, const TImageList& Images, int Index, int Overlay, QPoint At, TItemImageStyle Style,
                   TColor Background);
// The same on a canvas, blended with what it holds.
void DrawItemImage(TCanvas& Canvas, const TImageList& Images, int Index, int Overlay, TPoint At, TItemImageStyle Style,
                   TColor Background);

// The platform's dotted focus rectangle: every other pixel of the border inverted.
void DrawFocusRect(TCanvas& DC, const TRect& Rect);

// A node's part of a tree's lines and button, in its column of the indent.
struct TTreeBranch {
  bool LineUp = false, LineDown = false, LineRight = false;  // from the column's centre
  bool Button = false, Expanded = false;
};
// Dotted lines in the grey of the platform's tree; the button a 9-pixel box
// with a minus or plus.
void DrawTreeBranch(TCanvas& DC, const TRect& Column, const TTreeBranch& Branch, bool Lines, TColor Background);
// The vertical line that passes through a column for a later sibling of an ancestor.
void DrawTreeLine(TCanvas& DC, const TRect& Column);
