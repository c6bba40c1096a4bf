/*
 * Shows one set of items through two Qt views in a stacked layout: a report view with a header,
 * and an icon view for the other styles. Both share one model and one selection model, so
 * selection and focus outlast a change of style, and the code can ask iconView_ for them whichever
 * view is showing. Painting passes through PaintItem, which lets a draw notification change or
 * replace what DrawItem does. The rectangle methods serve drawing, editing and callers alike, so
 * text, editor and reported bounds stay together.
 */
#include "platform/gui/controls/listview.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>

#include "platform/gui/controls/classcustomdraw.h"
#include "platform/gui/controls/drawtext.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/itemdraw.h"
#include "platform/gui/controls/listwidget.h"
#include "platform/gui/controls/safesort.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/keymessages.h"
#include "platform/gui/window/qtstring.h"

namespace {

// Sizes of the platform's list view: an icon cell and the inset of report
// texts in their columns.
constexpr int kIconCellWidth = 75, kColumnTextInset = 6, kDefaultLargeIcon = 32;

UINT AlignmentFormat(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Header items have format bits of their own, apart from the DrawText flags of AlignmentFormat, so
// the same three alignments are mapped twice.
int HeaderAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return HDF_RIGHT;
    case taCenter: return HDF_CENTER;
    default: return HDF_LEFT;
  }
}

// An icon's label in at most two lines of Width: the first broken after
// the last blank that fits (or wherever it must), the second cut with "...".
QStringList IconLabelLines(const QString& Text, const QFontMetrics& Metrics, int Width) {
  if (Metrics.horizontalAdvance(Text) <= Width) return {Text};
  // Starting at one character makes sure that the first line takes something even when Width is
  // too small for a single letter.
  qsizetype fit = 1;
  while (fit < Text.size() && Metrics.horizontalAdvance(Text.left(fit + 1)) <= Width) ++fit;
  // Looks one character past the fit, so a blank right behind the last fitting letter still
  // counts. For "ab cd" with room for two letters, fit is 2, the blank is at 2 and the cut falls
  // at 3, giving "ab" and "cd". A blank at position 0 doesn't count, as it would leave the first
  // line empty.
  const qsizetype blank = Text.left(fit + 1).lastIndexOf(' ');
  const qsizetype cut = blank > 0 ? blank + 1 : fit;
  return {Text.left(cut).trimmed(), Metrics.elidedText(Text.mid(cut), Qt::ElideRight, Width)};
}

// Keys of the Qt views reach the control's window procedure first.
class TListKeyFilter : public QObject {
public:
  explicit TListKeyFilter(TWinControl& Control) : control_(Control) {}

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    bool used = false;
    GuardedCall([&] { used = SendKeyMessages(control_, *static_cast<QKeyEvent*>(Event)); });
    // True keeps the key from the view; a key that the control didn't use goes on to Qt's own
    // handling.
    return used;
  }

private:
  TWinControl& control_;
};

// Draws a frame one pixel wide and shrinks R to what is inside it, so that successive calls nest:
// 0, 0, 10, 10 becomes 1, 1, 9, 9. The top and left lines stop one pixel short, which leaves the
// shared corners to the bottom and right colour.
void Edge(TCanvas& DC, TRect& R, TColor TopLeft, TColor BottomRight) {
  if (R.IsEmpty()) return;
  DC.Brush().SetStyle(bsSolid);
  DC.Brush().SetColor(TopLeft);
  DC.FillRect(TRect{R.Left, R.Top, R.Right - 1, R.Top + 1});
  DC.FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom - 1});
  DC.Brush().SetColor(BottomRight);
  DC.FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
  DC.FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom});
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

}  // namespace

TCustomListView::TCustomListView(TComponent* AOwner)
    : TItemViewControl(AOwner, new QWidget),
      items_(std::make_unique<TListItems>(*this)),
      columns_(std::make_unique<TListColumns>(*this)),
      model_(std::make_unique<TListModel>(*this, *items_)),
      stack_(new QStackedLayout(Native())),
      iconView_(new TIconWidget),
      reportView_(new TReportWidget),
      header_(new TListHeader) {
  stack_->setContentsMargins(0, 0, 0, 0);
  reportView_->setHeader(header_);
  // The model is the parent of the selection model, so both go together. Each view makes a
  // selection model of its own in setModel, which is why the shared one has to be set after that
  // call.
  auto* selection = new QItemSelectionModel(model_.get(), model_.get());
  auto* keys = new TListKeyFilter(*this);
  // The native widget owns the filter and deletes it.
  keys->setParent(Native());
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
    view->setModel(model_.get());
    view->setSelectionModel(selection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->installEventFilter(keys);
    AttachView(*view);
    stack_->addWidget(view);
  }
  iconView_->AttachList(this);
  reportView_->AttachList(this);
  header_->AttachList(this);
  // Native() is the receiver of this connection, which lets the destructor cut it by that name.
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, Native(),
                   [this](const QItemSelection& Selected, const QItemSelection& Deselected) {
                     SelectionChanged(Selected.indexes(), Deselected.indexes());
                   });
  SetColor(clWindow);
  SetBounds(0, 0, 250, 150);
  // These two come last because they use the model, the header and both views, which must be
  // joined by now.
  ApplyColumns();
  ApplyViewStyle();
}

TCustomListView::~TCustomListView() {
  // From here on SelectionChanged and ItemRemoving return at once, so no event handler runs on a
  // list view that is being destroyed. The views then let go of the list and the model, which are
  // destroyed as members before the base class is.
  deleting_ = true;
  iconView_->AttachList(nullptr);
  reportView_->AttachList(nullptr);
  header_->AttachList(nullptr);
  // Has to come before setModel, which gives the view another selection model and would put the
  // shared one out of reach.
  iconView_->selectionModel()->disconnect(Native());
  iconView_->setModel(nullptr);
  reportView_->setModel(nullptr);
}

QAbstractItemView& TCustomListView::CurrentView() const {
  return viewStyle_ == vsReport ? static_cast<QAbstractItemView&>(*reportView_) : *iconView_;
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TItemViewControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TItemViewControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The control doesn't own its image lists, so a list that is going away must be forgotten here.
  // The two tests are independent because one list may serve both sizes.
  if (AComponent == largeImages_) SetLargeImages(nullptr);
  if (AComponent == smallImages_) SetSmallImages(nullptr);
}

// ------------------------------------------------------------ properties

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (Value == viewStyle_) return;
  viewStyle_ = Value;
  ApplyViewStyle();
}

void TCustomListView::ApplyViewStyle() {
  QAbstractItemView& view = CurrentView();
  // Asked before the switch, because the view that is about to be hidden would lose the focus; the
  // new view gets it at the end.
  const bool hadFocus = Focused();
  stack_->setCurrentWidget(&view);
  // Focus given to the control itself lands on the view that is showing.
  Native()->setFocusProxy(&view);
  if (viewStyle_ != vsReport) {
    iconView_->setViewMode(viewStyle_ == vsIcon ? QListView::IconMode : QListView::ListMode);
    // The list style fills columns from top to bottom, the two icon styles fill rows from left to
    // right; wrapping starts the next column or row.
    iconView_->setFlow(viewStyle_ == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    iconView_->setWrapping(true);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setMovement(QListView::Static);
    // Icon cells are all of one size, so Qt may measure just one. In the other styles the width
    // depends on the text.
    iconView_->setUniformItemSizes(viewStyle_ == vsIcon);
    iconView_->setSpacing(0);
  }
  view.setFont(QtFont(Font().Data()));
  view.doItemsLayout();
  view.viewport()->update();
  if (hadFocus) view.setFocus();
}

void TCustomListView::ViewSettingsChanged() {
  // Both views are updated, not just the visible one: ApplyViewStyle doesn't touch the edit
  // triggers, so a view shown later must already have them.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
    view->setEditTriggers(ReadOnly() ? QAbstractItemView::NoEditTriggers : QAbstractItemView::SelectedClicked);
    view->setFont(QtFont(Font().Data()));
    view->doItemsLayout();
    view->viewport()->update();
  }
  header_->viewport()->update();
}

void TCustomListView::SetLargeImages(TImageList* Value) {
  if (Value == largeImages_) return;
  // The notice is given back for the old list before its pointer is overwritten, and asked for
  // again for the new one, so that Notification hears when it is removed.
  if (largeImages_) largeImages_->RemoveFreeNotification(this);
  largeImages_ = Value;
  if (largeImages_) largeImages_->FreeNotification(this);
  ViewSettingsChanged();
}

void TCustomListView::SetSmallImages(TImageList* Value) {
  if (Value == smallImages_) return;
  if (smallImages_) smallImages_->RemoveFreeNotification(this);
  smallImages_ = Value;
  if (smallImages_) smallImages_->FreeNotification(this);
  ViewSettingsChanged();
}

void TCustomListView::SetMultiSelect(bool Value) {
  multiSelect_ = Value;
  const auto mode = Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  iconView_->setSelectionMode(mode);
  reportView_->setSelectionMode(mode);
}

void TCustomListView::SetRowSelect(bool Value) {
  rowSelect_ = Value;
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  showColumnHeaders_ = Value;
  ApplyColumns();
}

void TCustomListView::SetColumnClick(bool Value) {
  columnClick_ = Value;
  ApplyColumns();
}

// The header follows the columns: sections, widths, formats.
void TCustomListView::ApplyColumns() {
  // The model goes first, because the header's sections follow its columns and must exist before
  // they get widths.
  model_->ColumnsChanged();
  const int count = columns_->Count();
  // The formats are built anew from the columns' alignments, so one set through
  // SetHeaderItemFormat lasts until the next change of the columns.
  headerFormats_.assign(static_cast<size_t>(count), 0);
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    const TListColumn& column = *columns_->Items(i);
    headerFormats_[static_cast<size_t>(i)] = HeaderAlignment(column.Alignment()) | HDF_STRING;
    widths.push_back(column.Width());
  }
  if (count == 0) header_->resizeSection(0, 0);
  header_->SetItems(widths);
  header_->setSectionsClickable(columnClick_);
  reportView_->setHeaderHidden(!showColumnHeaders_);
  header_->viewport()->update();
  reportView_->viewport()->update();
}

// ------------------------------------------------------------- selection

QModelIndex TCustomListView::IndexOf(const TListItem& Item) const { return model_->IndexOf(&Item); }

bool TCustomListView::ItemIsSelected(const TListItem& Item) const {
  return iconView_->selectionModel()->isSelected(IndexOf(Item));
}

void TCustomListView::SelectItem(TListItem& Item, bool Value) {
  QItemSelectionModel::SelectionFlags command = Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
  // The selection mode of a view binds what the user does, not calls to the selection model. With
  // single selection the old choice must therefore be cleared here.
  if (Value && !multiSelect_) command = QItemSelectionModel::ClearAndSelect;
  iconView_->selectionModel()->select(IndexOf(Item), command | QItemSelectionModel::Rows);
}

TListItem* TCustomListView::Selected() const { return GetNextSelected(nullptr); }

// Selects this item alone, even with multiple selection on; null clears the selection.
void TCustomListView::SetSelected(TListItem* Value) {
  QItemSelectionModel& selection = *iconView_->selectionModel();
  if (!Value) selection.clearSelection();
  else selection.select(IndexOf(*Value), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TListItem* TCustomListView::ItemFocused() const { return model_->ItemOf(iconView_->selectionModel()->currentIndex()); }

void TCustomListView::SetItemFocused(TListItem* Value) {
  // NoUpdate moves the focus and leaves the selection as it is.
  iconView_->selectionModel()->setCurrentIndex(Value ? IndexOf(*Value) : QModelIndex(), QItemSelectionModel::NoUpdate);
}

// selectedRows counts a row when all its columns are selected, which is why the selecting calls
// above carry the Rows flag.
int TCustomListView::SelCount() const { return static_cast<int>(iconView_->selectionModel()->selectedRows().size()); }

// Searches from the row after Start, or from row 0 for null. Passing each answer back in visits
// the selected items in row order until null ends the walk.
TListItem* TCustomListView::GetNextSelected(TListItem* Start) const {
  for (int row = Start ? Start->index_ + 1 : 0; row < items_->Count(); ++row)
    if (ItemIsSelected(*items_->Item(row))) return items_->Item(row);
  return nullptr;
}

void TCustomListView::SelectionChanged(const QModelIndexList& Selected, const QModelIndexList& Deselected) {
  if (deleting_) return;
  auto tell = [&](const QModelIndexList& Indexes, bool Now) {
    for (const QModelIndex& index : Indexes) {
      // A selected row arrives as one index for each column; taking column 0 alone reports the
      // item once.
      if (index.column() != 0) continue;
      TListItem* item = model_->ItemOf(index);
      if (!item) continue;
      GuardedCall([&] {
        Change(item, ctState);
        if (OnSelectItem) OnSelectItem(this, item, Now);
      });
    }
  };
  // The items that lost the selection are reported first, so a handler that follows a single
  // choice sees the old one go before the new one comes.
  tell(Deselected, false);
  tell(Selected, true);
}

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
  const QAbstractItemView& view = CurrentView();
  return model_->ItemOf(view.indexAt(ClientToViewport(view, TPoint{X, Y})));
}

TListItem* TCustomListView::TopItem() const {
  const QAbstractItemView& view = CurrentView();
  for (int row = 0; row < items_->Count(); ++row)
    if (view.visualRect(model_->index(row, 0)).bottom() >= 0) return items_->Item(row);
  return nullptr;
}

void TCustomListView::Scroll(int DX, int DY) {
  QAbstractItemView& view = CurrentView();
  // A scroll bar limits the value to its range, so scrolling too far stops at the end.
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + DX);
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + DY);
}

void TCustomListView::MakeItemVisible(TListItem& Item, bool) { CurrentView().scrollTo(IndexOf(Item)); }

// --------------------------------------------------------------- sorting

bool TCustomListView::AlphaSort() { return CustomSort(nullptr, 0); }

// The given function comes first, then the OnCompare event, then a comparison of the captions that
// ignores case. A handler that leaves its result alone says "equal", and equal items keep their
// order because the sort is stable.
bool TCustomListView::CustomSort(const TLVCompare& SortProc, LPARAM Data) {
  const TLVCompare compare = SortProc ? SortProc : [this](TListItem* A, TListItem* B, LPARAM D) {
    if (!OnCompare) return CompareTextIgnoringCase(A->caption_, B->caption_);
    int result = 0;
    OnCompare(this, A, B, D, result);
    return result;
  };
  std::vector<TListItem*> order;
  order.reserve(items_->items_.size());
  // Plain pointers are sorted while items_ goes on owning the items; Reorder then brings the model
  // and the list into the new order.
  for (const auto& item : items_->items_) order.push_back(item.get());
  SafeStableSort(order, [&](TListItem* A, TListItem* B) { return compare(A, B, Data) < 0; });
  model_->Reorder(order);
  return true;
}

// ---------------------------------------------------------------- events

bool TCustomListView::CanEdit(TListItem* Item) {
  // Editing is allowed unless a handler refuses it.
  bool allow = true;
  if (OnEditing) OnEditing(this, Item, allow);
  return allow;
}

void TCustomListView::Edit(TListItem* Item, const std::string& Text) {
  std::string text = Text;
  // The handler may rewrite the text before it is stored. If the result equals the present
  // caption, SetCaption does nothing.
  if (OnEdited) OnEdited(this, Item, text);
  Item->SetCaption(text);
}

void TCustomListView::Delete(TListItem* Item) {
  if (OnDeletion) OnDeletion(this, Item);
}

void TCustomListView::InsertItem(TListItem* Item) {
  if (OnInsert) OnInsert(this, Item);
}

void TCustomListView::Change(TListItem* Item, TItemChange Change) {
  if (OnChange) OnChange(this, Item, Change);
}

void TCustomListView::ColumnClick(TListColumn* Column) {
  if (OnColumnClick) OnColumnClick(this, Column);
}

void TCustomListView::GetImageIndex(TListItem* Item) {
  if (OnGetImageIndex) OnGetImageIndex(this, Item);
}

// Column 0 is the caption and column n is subitem n - 1. With two subitems, column 3 asks for
// subitem 2, which doesn't exist, and gets an empty text.
std::string TCustomListView::GetItemText(TListItem* Item, int Column) {
  if (Column == 0) return Item->caption_;
  return Column - 1 < Item->subItems_.Count() ? Item->subItems_[Column - 1] : std::string();
}

// Measuring and drawing both take their texts from here, so a size always belongs to the string
// that is shown.
std::string TCustomListView::ShownText(TListItem& Item, int Column) const {
  return const_cast<TCustomListView*>(this)->GetItemText(&Item, Column);
}

void TCustomListView::ItemRemoving(TListItem& Item) {
  if (deleting_) return;
  // The editor is closed while the item still has its row, and before the deletion handler runs.
  EndEdit(IndexOf(Item), true);
  Delete(&Item);
}

// --------------------------------------------------------------- editing

bool TCustomListView::EditItem(TListItem& Item) {
  SetFocus();
  return StartEdit(IndexOf(Item));
}

void TCustomListView::EndItemEdit(TListItem& Item) { EndEdit(IndexOf(Item), true); }

bool TCustomListView::EditAllowed(const QModelIndex& Index) {
  TListItem* item = model_->ItemOf(Index);
  // CanEdit is asked last because it raises OnEditing; the handler isn't bothered about an edit
  // that is ruled out anyway.
  return item && Index.column() == 0 && !ReadOnly() && CanEdit(item);
}

void TCustomListView::EditDone(const QModelIndex& Index, const std::string& Text) {
  // The index may no longer lead to an item when editing ends; the text is then dropped.
  if (TListItem* item = model_->ItemOf(Index)) Edit(item, Text);
}

void TCustomListView::NotifyBeginDrag(const QModelIndex& Index, bool RightButton, TPoint At) {
  TListItem* item = model_->ItemOf(Index);
  if (!item) return;
  NMLISTVIEW record;
  record.iItem = item->Index();
  record.ptAction = At;
  Notify(record.hdr, RightButton ? LVN_BEGINRDRAG : LVN_BEGINDRAG);
}

QRect TCustomListView::EditorRect(const QModelIndex& Index) const {
  TListItem* item = model_->ItemOf(Index);
  if (!item) return QRect();
  const QRect cell = CellOf(*item);
  QRect label = LabelRect(*item, cell);
  if (viewStyle_ == vsIcon) return QRect(cell.left(), label.top(), cell.width(), label.height());
  // Leaves room for typing beyond the present text: a label 40 wide gives an editor of 64, one 100
  // wide gives 116. Under an icon the editor takes the width of the cell instead.
  label.setWidth(std::max(label.width() + 16, 64));
  return label;
}

// ---------------------------------------------------------------- header

int TCustomListView::HeaderItemFormat(int Index) const {
  // An index outside the header gives 0, a format with no bits set, so PaintHeaderItem can test
  // the result without a check of its own.
  return Index >= 0 && Index < static_cast<int>(headerFormats_.size()) ? headerFormats_[static_cast<size_t>(Index)] : 0;
}

void TCustomListView::SetHeaderItemFormat(int Index, int Format) {
  if (Index < 0 || Index >= static_cast<int>(headerFormats_.size())) return;
  headerFormats_[static_cast<size_t>(Index)] = Format;
  InvalidateHeader(nullptr);
}

TRect TCustomListView::HeaderItemRect(int Index) const {
  if (Index < 0 || Index >= header_->count()) return TRect{};
  // The position is relative to the header's viewport, so sideways scrolling is already in it.
  return Bounds(header_->sectionViewportPosition(Index), 0, header_->sectionSize(Index), header_->height());
}

void TCustomListView::InvalidateHeader(const TRect* Rect) {
  if (Rect) header_->viewport()->update(QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()));
  else header_->viewport()->update();
}

void TCustomListView::HeaderNotify(NMHEADER& Header) {
  const bool column = Header.iItem >= 0 && Header.iItem < columns_->Count();
  switch (Header.hdr.code) {
    case HDN_ITEMCLICK:
      if (column && columnClick_) ColumnClick(columns_->Items(Header.iItem));
      break;
    case HDN_ITEMCHANGED:
      // The header already shows this width, so it is just recorded. SetWidth would run
      // ApplyColumns and set the sections again while the header is reporting them.
      if (column) columns_->Items(Header.iItem)->width_ = std::max(0, Header.cxy);
      break;
    default: break;
  }
}

// A raised button (pressed: a flat shadow) with the caption inset, or what
// the list draws for an owner-drawn item. Index -1 is the header's empty rest.
void TCustomListView::PaintHeaderItem(TCanvas& DC, int Index, const QRect& Rect, bool Pressed) {
  TRect r = ToTRect(Rect);
  if (Pressed) {
    Edge(DC, r, clBtnShadow, clBtnShadow);
  } else {
    Edge(DC, r, clBtnHighlight, cl3DDkShadow);
    Edge(DC, r, cl3DLight, clBtnShadow);
  }
  if (Index < 0) return;
  DC.ResetClip();
  // Font and brush are set before the owner-draw test, so an owner starts from the header's normal
  // look.
  DC.Font().Assign(Font());
  DC.Brush().SetStyle(bsSolid);
  DC.Brush().SetColor(clBtnFace);
  if (HeaderItemFormat(Index) & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT draw{ODT_HEADER, 0, static_cast<UINT>(Index), ODA_DRAWENTIRE, Pressed ? UINT{ODS_SELECTED} : 0, 0,
                        &DC, ToTRect(Rect), 0};
    Perform(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  if (Index >= columns_->Count()) return;
  const TListColumn& column = *columns_->Items(Index);
  // For a raised section from 0 to 100, the two edges leave 2 to 98 and the text gets 6 to 94, the
  // same inset as the report texts below it. When pressed, the text moves by one pixel each way.
  TRect text{r.Left + kColumnTextInset - 2, r.Top, r.Right - kColumnTextInset + 2, r.Bottom};
  if (Pressed) text = OffsetRect(text, 1, 1);
  DC.Brush().SetStyle(bsClear);
  DrawText(&DC, column.Caption(), text,
           AlignmentFormat(column.Alignment()) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// -------------------------------------------------------------- messages

void TCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
      // The code tells which record the header begins, so the cast is made after this test. Other
      // notifications go on to the base class.
      if (header.code == NM_CUSTOMDRAW) {
        Message.Result = CustomDrawNotify(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        return;
      }
      break;
    }
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
      // A sender id of 0 stands for the header. The message ends here for other senders too and
      // isn't passed on.
      if (header.idFrom == 0) HeaderNotify(reinterpret_cast<NMHEADER&>(header));
      return;
    }
    default: break;
  }
  TItemViewControl::WndProc(Message);
}

LRESULT TCustomListView::NotifyControlDraw(uint32_t Stage, const TRect& Rect) {
  NMLVCUSTOMDRAW record;
  record.nmcd.dwDrawStage = Stage;
  record.nmcd.hdc = &Canvas();
  record.nmcd.rc = Rect;
  // The answer carries the flags by which a handler says what it wants to be asked about or has
  // done itself.
  return Notify(record.nmcd.hdr, NM_CUSTOMDRAW);
}

LRESULT TCustomListView::CustomDrawNotify(NMLVCUSTOMDRAW& Record) {
  return ClassLibraryCustomDraw<TCustomListView, TListItem>(this, Record);
}

// -------------------------------------------------------------- geometry

int TCustomListView::TextWidth(const std::string& Text) const {
  return QFontMetrics(QtFont(const_cast<TCustomListView*>(this)->Font().Data())).horizontalAdvance(ToQString(Text));
}

int TCustomListView::TextHeight() const {
  return QFontMetrics(QtFont(const_cast<TCustomListView*>(this)->Font().Data())).height();
}

QSize TCustomListView::ItemSizeHint(const QModelIndex& Index) const {
  TListItem* item = model_->ItemOf(Index);
  const TImageList* images = ShownImages();
  const int imageWidth = images ? images->Width() : 0, imageHeight = images ? images->Height() : 0;
  switch (viewStyle_) {
    // An icon cell doesn't depend on the item: it has room for two label lines even if one is
    // used. Without images and with a text height of 13, it is 32 + 7 + 26 = 65 high.
    case vsIcon: return QSize(kIconCellWidth, (images ? imageHeight : kDefaultLargeIcon) + 7 + 2 * TextHeight());
    case vsReport: return QSize(Index.column() < columns_->Count() ? columns_->Items(Index.column())->Width() : 0,
                                std::max(imageHeight, TextHeight()) + 1);
    default: {
      const int text = item ? TextWidth(ShownText(*item, 0)) : 0;
      // The first terms follow IconRect and LabelRect: two pixels, the image, two pixels, then the
      // padded text. Change them together, or labels will be cut off or spread apart.
      return QSize(2 + imageWidth + 2 + text + 2 * kLabelPadding + 8, std::max(imageHeight, TextHeight()) + 1);
    }
  }
}

QRect TCustomListView::CellOf(const TListItem& Item) const {
  const QAbstractItemView& view = CurrentView();
  const QRect cell = view.visualRect(IndexOf(Item));
  // In a report Qt gives the rectangle of the first column's cell, so the row is widened to the
  // viewport. An empty rectangle is passed on as it is, and ItemDisplayRect relies on that.
  if (cell.isEmpty() || viewStyle_ != vsReport) return cell;
  return QRect(0, cell.top(), view.viewport()->width(), cell.height());
}

QRect TCustomListView::ColumnRect(int Column, const QRect& Row) const {
  return QRect(header_->sectionViewportPosition(Column), Row.top(), header_->sectionSize(Column), Row.height());
}

QRect TCustomListView::IconRect(const QRect& Cell) const {
  const TImageList* images = ShownImages();
  const int width = images ? images->Width() : 0, height = images ? images->Height() : 0;
  switch (viewStyle_) {
    case vsIcon: {
      // Without images a square of the default size holds the place, so the label stays where it
      // would be under a picture. In a cell 75 wide, a side of 32 starts at 21.
      const int side = images ? width : kDefaultLargeIcon;
      return QRect(Cell.left() + (Cell.width() - side) / 2, Cell.top() + 2, images ? width : side, images ? height : side);
    }
    case vsReport: return QRect(ColumnRect(0, Cell).left() + 2, Cell.top() + (Cell.height() - height) / 2, width, height);
    default: return QRect(Cell.left() + 2, Cell.top() + (Cell.height() - height) / 2, width, height);
  }
}

QRect TCustomListView::LabelRect(TListItem& Item, const QRect& Cell) const {
  const QRect icon = IconRect(Cell);
  const int text = TextWidth(ShownText(Item, 0)) + 2 * kLabelPadding;
  switch (viewStyle_) {
    case vsIcon: {
      const QFontMetrics metrics(QtFont(const_cast<TCustomListView*>(this)->Font().Data()));
      // DrawItem breaks the label with the same width expression. If the two differ, the
      // background no longer fits the number of lines drawn.
      const int lines = static_cast<int>(IconLabelLines(ToQString(ShownText(Item, 0)), metrics, Cell.width() - 2 * kLabelPadding - 2).size());
      const int width = std::min(text, Cell.width() - 2);
      return QRect(Cell.left() + (Cell.width() - width) / 2, icon.bottom() + 3, width, lines * TextHeight() + 2);
    }
    case vsReport: {
      // QRect's right is the last pixel inside, so adding 3 leaves two free pixels behind the
      // image. With no image the label starts at the column's edge plus 2.
      const int left = icon.width() > 0 ? icon.right() + 3 : ColumnRect(0, Cell).left() + 2;
      const int right = ColumnRect(0, Cell).right();
      // The label ends with its column at the latest; a column narrower than the image gives a
      // width of 0 and not a negative one.
      return QRect(left, Cell.top(), std::max(0, std::min(text, right - left + 1)), Cell.height());
    }
    default: return QRect(icon.width() > 0 ? icon.right() + 3 : Cell.left() + 2, Cell.top(), text, Cell.height());
  }
}

TRect TCustomListView::ItemDisplayRect(TListItem& Item, TDisplayCode Code) const {
  const QRect cell = CellOf(Item);
  // An item without a place in the view has an empty rectangle, whichever part is asked for.
  if (cell.isEmpty()) return TRect{};
  QRect r;
  switch (Code) {
    case drIcon: r = IconRect(cell); break;
    case drLabel: r = LabelRect(Item, cell); break;
    case drSelectBounds: r = IconRect(cell).united(LabelRect(Item, cell)); break;
    default:
      r = cell;
      if (viewStyle_ == vsReport) {
        // In a report the bounds run from the first column to the last, not across the viewport as
        // the cell does. Without columns both ends use section 0, which ApplyColumns has set to no
        // width.
        const int last = std::max(0, columns_->Count() - 1);
        r = QRect(ColumnRect(0, cell).left(), cell.top(), ColumnRect(last, cell).right() - ColumnRect(0, cell).left() + 1,
                  cell.height());
      }
      break;
  }
  // The two coordinate systems differ by an offset, so converting one corner is enough and the
  // size stays.
  const TPoint topLeft = ViewportToClient(CurrentView(), r.topLeft());
  return Bounds(topLeft.X, topLeft.Y, r.width(), r.height());
}

// -------------------------------------------------------------- painting

void TCustomListView::PaintItem(QPainter& Painter, const QModelIndex& Index, const QRect& Cell, bool Report) {
  TListItem* item = model_->ItemOf(Index);
  if (!item) return;
  const bool selected = ItemIsSelected(*item);
  const TItemColors colors = ItemColors(selected, item->dropTarget_);
  NMLVCUSTOMDRAW record;
  record.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  record.nmcd.hdc = &Canvas();
  record.nmcd.rc = ToTRect(Cell);
  record.nmcd.dwItemSpec = static_cast<uintptr_t>(item->index_);
  record.nmcd.uItemState = ItemState(Index, selected);
  record.nmcd.lItemlParam = reinterpret_cast<LPARAM>(item);
  record.clrText = ColorToRGB(colors.Text);
  record.clrTextBk = ColorToRGB(colors.Back);
  // The canvas gets the item's colours before the notification, so a handler that draws for itself
  // finds them there. One that just wants other colours puts them in the record, which DrawItem
  // reads afterwards.
  PrepareDC(colors.Text, colors.Back);
  const LRESULT answer = ItemDrawNotified() ? Notify(record.nmcd.hdr, NM_CUSTOMDRAW) : CDRF_DODEFAULT;
  // The new-font flag says that the handler has changed the canvas font, which DrawItem then uses
  // in place of the control's.
  if (!(answer & CDRF_SKIPDEFAULT)) DrawItem(Painter, *item, Cell, Report, record, (answer & CDRF_NEWFONT) != 0);
  // Tested apart from the skip flag, so a handler that did the drawing itself can still ask for
  // the call afterwards. The canvas colours are set again because DrawItem has changed them.
  if (answer & CDRF_NOTIFYPOSTPAINT) {
    record.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    PrepareDC(static_cast<TColor>(record.clrText), static_cast<TColor>(record.clrTextBk));
    Notify(record.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

void TCustomListView::DrawItem(QPainter& Painter, TListItem& Item, const QRect& Cell, bool Report,
                               const NMLVCUSTOMDRAW& Record, bool UseDCFont) {
  TCanvas& dc = Canvas();
  const bool selected = (Record.nmcd.uItemState & CDIS_SELECTED) != 0;
  const TColor text = static_cast<TColor>(Record.clrText), back = static_cast<TColor>(Record.clrTextBk);
  if (TImageList* images = ShownImages()) {
    // Asked right before drawing, so a handler can choose the image at the last moment;
    // imageIndex_ is read after this call.
    GetImageIndex(&Item);
    // The colours of a selected item can vary, so its image gets the selected style just when the
    // background really is the highlight colour. A cut item keeps the cut style even when it is
    // selected.
    const bool highlighted = selected && ItemColors(true, false).Back == clHighlight;
    const TItemImageStyle style =
        Item.cut_ ? TItemImageStyle::Cut : highlighted || Item.dropTarget_ ? TItemImageStyle::Selected : TItemImageStyle::Normal;
    DrawItemImage(Painter, *images, Item.imageIndex_, Item.overlayIndex_, IconRect(Cell).topLeft(), style, Color());
  }
  TFont font;
  // Copied before the canvas font is overwritten; the hot underline further down is added to this
  // copy's style, so it doesn't build up from item to item.
  font.Assign(UseDCFont ? dc.Font() : Font());
  const QRect label = LabelRect(Item, Cell);
  QRect fill = label;
  // With row selection the background reaches to the last column; otherwise just the caption's
  // label is filled.
  if (Report && rowSelect_) fill.setRight(ColumnRect(std::max(0, columns_->Count() - 1), Cell).right());
  dc.Brush().SetStyle(bsSolid);
  dc.Brush().SetColor(back);
  dc.FillRect(ToTRect(fill));
  dc.Font().Assign(font);
  dc.Font().SetColor(text);
  if (IsHot(IndexOf(Item)) && !selected) dc.Font().SetStyle(TFontStyles(font.Style()).Include(fsUnderline));
  // The background is filled by now, so the texts are drawn with a clear brush and leave it alone.
  dc.Brush().SetStyle(bsClear);
  const std::string caption = ShownText(Item, 0);
  if (viewStyle_ == vsIcon) {
    const QFontMetrics metrics(QtFont(dc.Font().Data()));
    int y = label.top() + 1;
    for (const QString& line : IconLabelLines(ToQString(caption), metrics, Cell.width() - 2 * kLabelPadding - 2)) {
      // QRect's right is the last pixel inside and TRect's is one past it, hence the 1 added here
      // and in the rectangles below.
      TRect r{label.left(), y, label.right() + 1, y + TextHeight()};
      DrawText(&dc, FromQString(line), r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
      y += TextHeight();
    }
  } else {
    TRect r{label.left() + kLabelPadding, label.top(), label.right() + 1, label.bottom() + 1};
    DrawText(&dc, caption, r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (Report) {
    // Further columns keep the plain colours unless the whole row is selected.
    dc.Font().SetColor(rowSelect_ ? text : Font().Color());
    // Column 0 has been drawn as the label, so the subitems start at 1. Their texts are cut with
    // "..." inside the column's inset.
    for (int c = 1; c < columns_->Count(); ++c) {
      const QRect column = ColumnRect(c, Cell);
      TRect r{column.left() + kColumnTextInset, column.top(), column.right() + 1 - kColumnTextInset, column.bottom() + 1};
      DrawText(&dc, ShownText(Item, c), r,
               AlignmentFormat(columns_->Items(c)->Alignment()) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // Drawn last so that no text or background covers it, and around the filled area, so it spans
  // the row when row selection is on.
  if (Record.nmcd.uItemState & CDIS_FOCUS) DrawFocusRect(dc, ToTRect(fill));
}
