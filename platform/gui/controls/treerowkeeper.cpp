#include "platform/gui/controls/treerowkeeper.h"

#include <QPersistentModelIndex>
#include <QScrollBar>

#include "platform/gui/controls/treewidget.h"

namespace {

// Shown: every parent is expanded (the view lays out no row for it else).
bool IsShown(const QTreeView& View, const QModelIndex& Index) {
  return Index.isValid() && View.visualRect(Index).isValid();
}

}  // namespace

// Persistent indexes follow their rows through insertions, removals and
// sorting, and turn invalid when their node goes.
struct TTreeRowKeeper::TKept {
  QPersistentModelIndex top, under;
  int rowsAbove = 0;  // shown rows from the top node down to the one under the pointer
  int x = 0, y = 0;   // the scroll bars
};

TTreeRowKeeper::TTreeRowKeeper(TCustomTreeView& Tree, TPoint Pointer) : tree_(Tree), kept_(std::make_unique<TKept>()) {
  QTreeView& view = *Tree.view_;
  kept_->x = view.horizontalScrollBar()->value();
  kept_->y = view.verticalScrollBar()->value();
  TTreeNode* top = Tree.TopItem();
  if (!top) return;
  kept_->top = Tree.model_->IndexOf(top);
  const TPoint at = Tree.ScreenToClient(Pointer);
  TTreeNode* under = PtInRect(Tree.ClientRect(), at) ? Tree.GetNodeAt(at.X, at.Y) : nullptr;
  if (!under) return;
  const QModelIndex target = Tree.model_->IndexOf(under);
  int rows = 0;
  QModelIndex row = kept_->top;
  while (row.isValid() && row != target) {
    row = view.indexBelow(row);
    ++rows;
  }
  if (!row.isValid()) return;
  kept_->under = target;
  kept_->rowsAbove = rows;
}

TTreeRowKeeper::~TTreeRowKeeper() {
  QTreeView& view = *tree_.view_;
  QModelIndex top;
  if (IsShown(view, kept_->under)) {
    top = kept_->under;
    for (int i = 0; i < kept_->rowsAbove; ++i) {
      const QModelIndex above = view.indexAbove(top);
      if (!above.isValid()) break;
      top = above;
    }
  } else if (IsShown(view, kept_->top)) {
    top = kept_->top;
  }
  if (top.isValid()) view.scrollTo(top, QAbstractItemView::PositionAtTop);
  else view.verticalScrollBar()->setValue(kept_->y);
  view.horizontalScrollBar()->setValue(kept_->x);
}
