#pragma once
// What owner-drawn list and combo boxes share: the Qt delegate that asks the
// control for each row's pixels, and the control's side that sends the row
// to itself as CN_DRAWITEM and sets the canvas up for DrawItem.

#include <QAbstractItemDelegate>
#include <functional>

#include "platform/gui/controls/ownerdraw.h"
#include "platform/gui/controls/stdctrls.h"

class TOwnerDrawDelegate : public QAbstractItemDelegate {
public:
  // Draws row Row on Image (the row's size) in the state given (ODS_ flags).
  using TDrawRow = std::function<void(QImage& Image, int Row, UINT State)>;
  TOwnerDrawDelegate(TDrawRow Draw, std::function<QSize()> RowSize);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TDrawRow draw_;
  std::function<QSize()> rowSize_;
};

// Sends Control a CN_DRAWITEM for item Index, to be drawn through DC on
// Image, which is first filled with Background.
void PerformDrawItem(TWinControl& Control, TImageDC& DC, UINT CtlType, QImage& Image, int Index, UINT State,
                     TColor Background, uintptr_t ItemData);

// The control's handling of CN_DRAWITEM: the canvas gets Font and Color (or
// the highlight colours of a selected item), Draw draws the item (an empty
// row is filled), and a focused row gets the focus rectangle.
void HandleDrawItem(TCanvas& Canvas, const TFont& Font, TColor Color, const DRAWITEMSTRUCT& Item,
                    const std::function<void(int Index, const TRect& Rect, TOwnerDrawState State)>& Draw);
