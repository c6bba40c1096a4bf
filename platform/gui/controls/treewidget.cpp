/*
 * Presents the node tree to Qt: a model that reads the nodes directly, a selection that can be
 * refused, and a widget that hands input and drawing to the tree view. Each index carries its
 * node's pointer, so the model keeps no copy of the tree, and the hidden root stands for the
 * invalid index. Clicks on buttons, double clicks and keys go to the view, which decides on
 * expansion; current-item moves pass through the selection, which asks the view first.
 */
#include "platform/gui/controls/treewidget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>

#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

// --------------------------------------------------------------- model

QModelIndex TTreeModel::IndexOf(const TTreeNode* Node) const {
  if (!Node || Node == nodes_.root_.get()) return QModelIndex();
  return createIndex(Node->index_, 0, const_cast<TTreeNode*>(Node));
}

TTreeNode* TTreeModel::NodeOf(const QModelIndex& Index) const {
  return Index.isValid() ? static_cast<TTreeNode*>(Index.internalPointer()) : nullptr;
}

TTreeNode& TTreeModel::NodeOrRoot(const QModelIndex& Index) const {
  return Index.isValid() ? *NodeOf(Index) : *nodes_.root_;
}

void TTreeModel::BeginInsert(TTreeNode& Parent, int Row) { beginInsertRows(IndexOf(&Parent), Row, Row); }

void TTreeModel::BeginRemoveRange(TTreeNode& Parent, int First, int Last) {
  beginRemoveRows(IndexOf(&Parent), First, Last);
}

void TTreeModel::NodeChanged(TTreeNode& Node) {
  const QModelIndex index = IndexOf(&Node);
  emit dataChanged(index, index);
}

void TTreeModel::Relayout() {
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

// Order must hold each child of Parent exactly once, since nodes are moved out of their old slots
// and the old list is then replaced. With A, B, C in rows 0, 1, 2 and Order C, A, B, slots 2, 0, 1
// are taken in turn. The old index_ values find those slots, so Renumber must wait until the move
// is done.
void TTreeModel::Reorder(TTreeNode& Parent, const std::vector<TTreeNode*>& Order) {
  const QList<QPersistentModelIndex> parents{QPersistentModelIndex(IndexOf(&Parent))};
  emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
  std::vector<std::unique_ptr<TTreeNode>> sorted;
  sorted.reserve(Order.size());
  for (TTreeNode* node : Order) sorted.push_back(std::move(Parent.children_[static_cast<size_t>(node->index_)]));
  Parent.children_ = std::move(sorted);
  Parent.Renumber(0);
  // Indexes kept by the views (expanded, current, selected) follow their nodes.
  QModelIndexList from, to;
  for (const QModelIndex& kept : persistentIndexList()) {
    // A kept index still has its old row here, but its pointer leads to the node, whose index_ is
    // already the new row.
    TTreeNode* node = NodeOf(kept);
    if (node && node->parent_ == &Parent && kept.row() != node->index_) {
      from << kept;
      to << createIndex(node->index_, kept.column(), node);
    }
  }
  changePersistentIndexList(from, to);
  emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

QModelIndex TTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  const TTreeNode& parent = NodeOrRoot(Parent);
  if (Column != 0 || Row < 0 || Row >= parent.Count()) return QModelIndex();
  return createIndex(Row, 0, parent.children_[static_cast<size_t>(Row)].get());
}

QModelIndex TTreeModel::parent(const QModelIndex& Child) const {
  const TTreeNode* node = NodeOf(Child);
  return node ? IndexOf(node->parent_) : QModelIndex();
}

int TTreeModel::rowCount(const QModelIndex& Parent) const {
  return Parent.column() > 0 ? 0 : NodeOrRoot(Parent).Count();
}

// Can be true while rowCount is 0, so a node can be expandable before its children are added.
bool TTreeModel::hasChildren(const QModelIndex& Parent) const { return NodeOrRoot(Parent).HasChildren(); }

QVariant TTreeModel::data(const QModelIndex& Index, int Role) const {
  const TTreeNode* node = NodeOf(Index);
  if (!node) return QVariant();
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQString(node->Text());
    case Qt::UserRole: return QByteArray::fromStdString(node->Text());
    case Qt::ToolTipRole: return view_.NodeToolTip(*node);
    default: return QVariant();
  }
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!view_.ReadOnly()) flags |= Qt::ItemIsEditable;
  return flags;
}

// ----------------------------------------------------------- selection

void TTreeSelection::setCurrentIndex(const QModelIndex& Index, QItemSelectionModel::SelectionFlags) {
  // Setting the same selected node again asks nothing. A current node that lost its selection is
  // selected again, also without asking, as is clearing with an invalid index.
  if (Index == currentIndex() && (!Index.isValid() || isSelected(Index))) return;
  if (Index.isValid() && Index != currentIndex()) {
    // Starts as a refusal, so the move goes ahead only if CanChange returned true.
    bool allowed = false;
    GuardedCall([&] { allowed = view_.CanChange(model_.NodeOf(Index)); });
    if (!allowed) return;
  }
  // The base class calls select() from here, and both overloads ignore calls while moving_ is
  // false. The view therefore cannot change the selection apart from the current node.
  moving_ = true;
  QItemSelectionModel::setCurrentIndex(Index, Index.isValid() ? ClearAndSelect : Clear);
  moving_ = false;
}

void TTreeSelection::select(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) {
  if (moving_) QItemSelectionModel::select(Index, Command);
}

void TTreeSelection::select(const QItemSelection& Selection, QItemSelectionModel::SelectionFlags Command) {
  if (moving_) QItemSelectionModel::select(Selection, Command);
}

// Clears both without asking CanChange.
void TTreeSelection::Unselect() {
  moving_ = true;
  QItemSelectionModel::clearCurrentIndex();
  QItemSelectionModel::clearSelection();
  moving_ = false;
}

// -------------------------------------------------------------- widget

TTreeWidget::TTreeWidget() {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  // Turns off Qt's own expansion by the user, leaving it to ToggleNode and KeyExpand.
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setAnimated(false);
  setAutoExpandDelay(-1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TTreeWidget::AttachTree(TCustomTreeView* View) {
  view_ = View;
  Attach(View);
}

// Returns nullptr before AttachTree, so the mouse handlers may use view_ once they have a node.
TTreeNode* TTreeWidget::NodeAt(QPoint At) const {
  return view_ ? static_cast<TTreeModel*>(model())->NodeOf(indexAt(At)) : nullptr;
}

void TTreeWidget::paintEvent(QPaintEvent* Event) {
  // Finishes any pending layout first, so the rows drawn match the model.
  executeDelayedItemsLayout();
  const QRegion region = Event->region();
  PaintViewport(region, [&](QPainter& Painter) { drawTree(&Painter, region); });
}

void TTreeWidget::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  if (view_) view_->PaintRow(*Painter, QRect(0, Option.rect.top(), viewport()->width(), Option.rect.height()), Index);
}

// The button expands or collapses without selecting, as on the platform.
void TTreeWidget::mousePressEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  TTreeNode* node = NodeAt(at);
  if (Event->button() == Qt::LeftButton && node && view_->ButtonHit(*node, at)) {
    GuardedCall([&] { view_->ToggleNode(*node); });
    return;
  }
  QTreeView::mousePressEvent(Event);
}

// A double click on a node toggles it too.
void TTreeWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint at = Event->position().toPoint();
  TTreeNode* node = NodeAt(at);
  if (Event->button() != Qt::LeftButton || !node) {
    QTreeView::mouseDoubleClickEvent(Event);
    return;
  }
  // Qt sends a quick second press as a double click, so on the button it must toggle again: the
  // first press expands, the second collapses. The base handling is skipped there to avoid
  // selecting.
  if (!view_->ButtonHit(*node, at)) QTreeView::mouseDoubleClickEvent(Event);
  GuardedCall([&] { view_->ToggleNode(*node); });
}

void TTreeWidget::keyPressEvent(QKeyEvent* Event) {
  bool used = false;
  if (view_) GuardedCall([&] { used = view_->KeyExpand(*Event); });
  if (used) Event->accept();
  else TControlView<QTreeView>::keyPressEvent(Event);
}
