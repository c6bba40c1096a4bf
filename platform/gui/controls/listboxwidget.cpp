/*
 * Keeps a list's horizontal scroll range tied to the extent that was set, and restores it each
 * time Qt recomputes its scroll bars.
 */
#include "platform/gui/controls/listboxwidget.h"

#include <QScrollBar>
#include <algorithm>

TListBoxWidget::TListBoxWidget() { setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel); }

void TListBoxWidget::SetHorizontalExtent(int Value) {
  extent_ = std::max(0, Value);
  updateGeometries();
}

void TListBoxWidget::updateGeometries() {
  QListWidget::updateGeometries();
  QScrollBar& bar = *horizontalScrollBar();
  // An extent of 300 in a viewport 200 wide gives 0 to 100.
  bar.setRange(0, std::max(0, extent_ - viewport()->width()));
  bar.setPageStep(viewport()->width());
  bar.setSingleStep(8);
}
