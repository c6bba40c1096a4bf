/*
 * Connects a list control to Qt's model and view classes. The model answers queries from the item
 * list it is handed, the icon and report widgets handle layout and input, and painting goes back
 * to the control through PaintItem and PaintHeaderItem. An item's index_ is its row, so code that
 * moves items must renumber them before it builds new indexes. The header sends clicks and width
 * changes to the control as WM_NOTIFY messages, and its flags tell a user's drag from widths set
 * by code.
 */
#include "platform/gui/controls/listwidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/qtstring.h"

// --------------------------------------------------------------- model

QModelIndex TListModel::IndexOf(const TListItem* Item) const {
  return Item ? index(Item->index_, 0) : QModelIndex();
}

// An index past the end gives nullptr. The pointer is borrowed: the list keeps ownership.
TListItem* TListModel::ItemOf(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.row() >= items_.Count()) return nullptr;
  return items_.items_[static_cast<size_t>(Index.row())].get();
}

void TListModel::ItemChanged(const TListItem& Item) {
  emit dataChanged(index(Item.index_, 0), index(Item.index_, columns_ - 1));
}

// The count is cached in columns_ because Qt expects the old count until the begin call has run.
// Columns come and go at the end: from 1 to 3 inserts 1..2, and from 3 to 1 removes 1..2.
void TListModel::ColumnsChanged() {
  // At least one column stays, so items still have a cell when the control has no report columns.
  const int wanted = std::max(1, view_.Columns().Count());
  if (wanted > columns_) {
    beginInsertColumns(QModelIndex(), columns_, wanted - 1);
    columns_ = wanted;
    endInsertColumns();
  } else if (wanted < columns_) {
    beginRemoveColumns(QModelIndex(), wanted, columns_ - 1);
    columns_ = wanted;
    endRemoveColumns();
  }
  // Sent even when the count is the same, so that changed captions are redrawn.
  emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

// Order must hold every item exactly once: one left out would be destroyed with the old vector,
// and one listed twice would leave a null entry.
void TListModel::Reorder(const std::vector<TListItem*>& Order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Persistent indexes know only rows, so their items are looked up before the move, while the
  // rows still match.
  const QModelIndexList kept = persistentIndexList();
  std::vector<TListItem*> before;
  for (const QModelIndex& index : kept) before.push_back(ItemOf(index));
  std::vector<std::unique_ptr<TListItem>> sorted;
  sorted.reserve(Order.size());
  // index_ is still the old position here; renumbering has to wait until every item has been
  // moved.
  for (TListItem* item : Order) sorted.push_back(std::move(items_.items_[static_cast<size_t>(item->index_)]));
  items_.items_ = std::move(sorted);
  for (size_t i = 0; i < items_.items_.size(); ++i) items_.items_[i]->index_ = static_cast<int>(i);
  // Indexes kept by the views (current, selected) follow their items.
  QModelIndexList to;
  // An item moved from row 2 to row 0 turns a kept index (2, 1) into (0, 1). An index without an
  // item becomes invalid.
  for (int i = 0; i < kept.size(); ++i)
    to << (before[static_cast<size_t>(i)] ? index(before[static_cast<size_t>(i)]->index_, kept[i].column()) : QModelIndex());
  changePersistentIndexList(kept, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : items_.Count(); }

int TListModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : columns_; }

QVariant TListModel::data(const QModelIndex& Index, int Role) const {
  TListItem* item = ItemOf(Index);
  if (!item) return QVariant();
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQString(view_.ShownText(*item, Index.column()));
    // The same text as bytes, without the conversion to QString.
    case Qt::UserRole: return QByteArray::fromStdString(view_.ShownText(*item, Index.column()));
    default: return QVariant();
  }
}

QVariant TListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  // The model has one column even when the control has none, so section 0 needs this bound too.
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section >= view_.Columns().Count()) return QVariant();
  return ToQString(view_.Columns()[Section]->Caption());
}

Qt::ItemFlags TListModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!view_.ReadOnly() && Index.column() == 0) flags |= Qt::ItemIsEditable;
  return flags;
}

// --------------------------------------------------------------- views

namespace {

// A press on no item deselects everything, as the platform's list does.
void PressedOutsideItems(QAbstractItemView& View, const QMouseEvent& Event) {
  // With Ctrl or Shift held the selection stays, so a missed click does not lose a selection being
  // built up.
  if (!View.indexAt(Event.position().toPoint()).isValid() &&
      !(Event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
    View.selectionModel()->clearSelection();
}

}  // namespace

void TIconWidget::AttachList(TCustomListView* View) {
  view_ = View;
  Attach(View);
}

void TIconWidget::paintEvent(QPaintEvent* Event) {
  // Qt puts layout off; without this, the rectangles used below could be those from before the
  // last change.
  executeDelayedItemsLayout();
  const QRegion region = Event->region();
  PaintViewport(region, [&](QPainter& Painter) {
    for (int row = 0; row < model()->rowCount(); ++row) {
      const QModelIndex index = model()->index(row, modelColumn());
      const QRect cell = visualRect(index);
      if (region.intersects(cell)) view_->PaintItem(Painter, index, cell, false);
    }
  });
}

void TIconWidget::mousePressEvent(QMouseEvent* Event) {
  PressedOutsideItems(*this, *Event);
  QListView::mousePressEvent(Event);
}

TReportWidget::TReportWidget() {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TReportWidget::AttachList(TCustomListView* View) {
  view_ = View;
  Attach(View);
}

void TReportWidget::paintEvent(QPaintEvent* Event) {
  executeDelayedItemsLayout();
  const QRegion region = Event->region();
  // drawTree calls the drawRow override for the rows that the region touches.
  PaintViewport(region, [&](QPainter& Painter) { drawTree(&Painter, region); });
}

void TReportWidget::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  // The rectangle spans the viewport from x = 0 whatever the horizontal scroll, so it places the
  // row but not its columns.
  if (view_) view_->PaintItem(*Painter, Index, QRect(0, Option.rect.top(), viewport()->width(), Option.rect.height()), true);
}

void TReportWidget::mousePressEvent(QMouseEvent* Event) {
  PressedOutsideItems(*this, *Event);
  QTreeView::mousePressEvent(Event);
}

// -------------------------------------------------------------- header

TListHeader::TListHeader() : QHeaderView(Qt::Horizontal) {
  setSectionsMovable(false);
  setStretchLastSection(false);
  setSectionResizeMode(QHeaderView::Interactive);
  // Lets a divider be dragged until its column has no width; the style's own minimum would stop it
  // earlier.
  setMinimumSectionSize(0);
  connect(this, &QHeaderView::sectionResized, this, [this](int Section, int, int NewSize) { Resized(Section, NewSize); });
  connect(this, &QHeaderView::sectionClicked, this, [this](int Section) { Notify(HDN_ITEMCLICK, Section, sectionSize(Section)); });
}

// The record lives on this stack frame, so a handler may use the pointer only during the Dispatch
// call.
void TListHeader::Notify(int Code, int Item, int Width) {
  if (!view_) return;
  NMHEADER header;
  header.hdr.hwndFrom = 0;
  header.hdr.idFrom = 0;
  header.hdr.code = Code;
  header.iItem = Item;
  header.cxy = Width;
  view_->Dispatch(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

void TListHeader::SetItems(const std::vector<int>& Widths) {
  // resizeSection emits sectionResized, which setting_ silences; the reports follow once all
  // widths are in place, also for columns whose width stayed the same.
  setting_ = true;
  for (size_t i = 0; i < Widths.size(); ++i) resizeSection(static_cast<int>(i), Widths[i]);
  setting_ = false;
  for (size_t i = 0; i < Widths.size(); ++i) Notify(HDN_ITEMCHANGED, static_cast<int>(i), Widths[i]);
}

// A width that changes while the mouse is down is a divider drag.
void TListHeader::Resized(int Section, int NewSize) {
  if (setting_) return;
  // tracking_ is negative until the first resize of a press, so HDN_BEGINTRACK goes out once per
  // drag. Dragging section 2 from 60 over 61 to 62 sends begin 61, changed 61, changed 62 and, on
  // release, end 62.
  if (pressed_ && tracking_ < 0) {
    tracking_ = Section;
    Notify(HDN_BEGINTRACK, Section, NewSize);
  }
  Notify(HDN_ITEMCHANGED, Section, NewSize);
}

void TListHeader::mousePressEvent(QMouseEvent* Event) {
  pressed_ = Event->button() == Qt::LeftButton;
  pressedSection_ = sectionsClickable() ? logicalIndexAt(Event->position().toPoint()) : -1;
  tracking_ = -1;
  QHeaderView::mousePressEvent(Event);
  viewport()->update();
}

void TListHeader::mouseReleaseEvent(QMouseEvent* Event) {
  QHeaderView::mouseReleaseEvent(Event);
  // The drag state is cleared before the notification, so a handler that resizes a section does
  // not start a new drag. The base class runs earlier, while the press still counts.
  const int tracked = tracking_;
  pressed_ = false;
  pressedSection_ = tracking_ = -1;
  viewport()->update();
  if (tracked >= 0) Notify(HDN_ENDTRACK, tracked, sectionSize(tracked));
}

void TListHeader::paintEvent(QPaintEvent* Event) {
  QWidget& area = *viewport();
  // TImageDC draws only on 32-bit images, hence the format.
  QImage image(area.size(), QImage::Format_RGB32);
  // An empty viewport gives a null image.
  if (image.isNull()) return;
  image.fill(QtColor(clBtnFace));
  TImageDC dc(&image);
  int right = 0;
  for (int visual = 0; visual < count(); ++visual) {
    const int logical = logicalIndex(visual);
    if (isSectionHidden(logical)) continue;
    const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    // Counted for sections outside the region too, since the filler starts here. QRect::right() is
    // the last pixel inside: x 0 and width 100 give 99, so the filler starts at 100.
    right = std::max(right, rect.right() + 1);
    // A section looks pressed only until a drag begins; tracking_ then ends the pressed look.
    if (view_ && Event->region().intersects(rect) && !rect.isEmpty())
      GuardedCall([&] { view_->PaintHeaderItem(dc.Canvas(), logical, rect, pressed_ && logical == pressedSection_ && tracking_ < 0); });
  }
  // Section -1 stands for the empty strip after the last section.
  if (view_ && right < area.width()) view_->PaintHeaderItem(dc.Canvas(), -1, QRect(right, 0, area.width() - right, height()), false);
  QPainter painter(&area);
  painter.setClipRegion(Event->region());
  painter.drawImage(0, 0, image);
}
