#pragma once
// The Qt side of TCustomListView: one model of the items with a column per
// report column, a list view for the icon, small-icon and list styles, a
// tree view for the report, and the report's header, all painting through
// the control. Internal to the list view code.

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <vector>

#include "platform/gui/controls/listview.h"
#include "platform/gui/window/controlview.h"

class TListModel : public QAbstractTableModel {
public:
  TListModel(TCustomListView& View, TListItems& Items) : view_(View), items_(Items) {}

  QModelIndex IndexOf(const TListItem* Item) const;
  TListItem* ItemOf(const QModelIndex& Index) const;

  // What the items tell the views.
  void BeginInsert(int Row) { beginInsertRows(QModelIndex(), Row, Row); }
  void EndInsert() { endInsertRows(); }
  void BeginRemove(int First, int Last) { beginRemoveRows(QModelIndex(), First, Last); }
  void EndRemove() { endRemoveRows(); }
  void ItemChanged(const TListItem& Item);
  // The report columns were changed: their count, captions or widths.
  void ColumnsChanged();
  // The items take Order's order.
  void Reorder(const std::vector<TListItem*>& Order);

  int rowCount(const QModelIndex& Parent) const override;
  int columnCount(const QModelIndex& Parent) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  TCustomListView& view_;
  TListItems& items_;
  int columns_ = 1;
};

class TIconWidget : public TControlView<QListView> {
public:
  TIconWidget() = default;
  void AttachList(TCustomListView* View);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  TCustomListView* view_ = nullptr;
};

class TReportWidget : public TControlView<QTreeView> {
public:
  TReportWidget();
  void AttachList(TCustomListView* View);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  TCustomListView* view_ = nullptr;
};

// Paints its items itself (as the platform's header, or through the list
// for owner-drawn ones) and tells the list of clicks and divider drags.
class TListHeader : public QHeaderView {
public:
  TListHeader();
  void AttachList(TCustomListView* View) { view_ = View; }
  // Sizes the items from the columns, then reports each as changed, as the
  // platform's header does when its items are set.
  void SetItems(const std::vector<int>& Widths);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void Notify(int Code, int Item, int Width);
  void Resized(int Section, int NewSize);

  TCustomListView* view_ = nullptr;
  bool pressed_ = false, setting_ = false;
  int pressedSection_ = -1, tracking_ = -1;
};
