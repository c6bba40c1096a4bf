#pragma once
// The Qt side of TCustomTreeView: a model over the node objects, a selection
// model that asks the control before the selection moves, and the Qt tree
// view that paints through the control. Internal to the tree view code.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <vector>

#include "platform/gui/controls/treeview.h"
#include "platform/gui/window/controlview.h"

class TTreeModel : public QAbstractItemModel {
public:
  TTreeModel(TCustomTreeView& View, TTreeNodes& Nodes) : view_(View), nodes_(Nodes) {}

  // Invalid for the hidden root (nullptr).
  QModelIndex IndexOf(const TTreeNode* Node) const;
  TTreeNode* NodeOf(const QModelIndex& Index) const;

  // What the nodes tell the views.
  void BeginInsert(TTreeNode& Parent, int Row);
  void EndInsert() { endInsertRows(); }
  void BeginRemoveRange(TTreeNode& Parent, int First, int Last);
  void EndRemove() { endRemoveRows(); }
  void NodeChanged(TTreeNode& Node);
  // Buttons changed: the views lay out again.
  void Relayout();
  // Parent's children take Order's order.
  void Reorder(TTreeNode& Parent, const std::vector<TTreeNode*>& Order);

  QModelIndex index(int Row, int Column, const QModelIndex& Parent) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent) const override;
  int columnCount(const QModelIndex&) const override { return 1; }
  bool hasChildren(const QModelIndex& Parent) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  TTreeNode& NodeOrRoot(const QModelIndex& Index) const;

  TCustomTreeView& view_;
  TTreeNodes& nodes_;
};

// The selection is the current node alone; it moves only when the control allows.
class TTreeSelection : public QItemSelectionModel {
public:
  TTreeSelection(TTreeModel& Model, TCustomTreeView& View) : QItemSelectionModel(&Model), view_(View), model_(Model) {}

  void setCurrentIndex(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) override;
  void select(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command) override;
  void select(const QItemSelection& Selection, QItemSelectionModel::SelectionFlags Command) override;
  // Clears without asking (deleting nodes, SetSelected(nullptr)).
  void Unselect();

private:
  TCustomTreeView& view_;
  TTreeModel& model_;
  bool moving_ = false;
};

class TTreeWidget : public TControlView<QTreeView> {
public:
  TTreeWidget();
  // nullptr detaches.
  void AttachTree(TCustomTreeView* View);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TTreeNode* NodeAt(QPoint At) const;

  TCustomTreeView* view_ = nullptr;
};
