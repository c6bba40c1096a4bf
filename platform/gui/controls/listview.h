#pragma once
// The class library's list view over Qt's item views: one model of
// TListItem objects shown as large icons, small icons, a list (columns
// flowing top to bottom) or a report with a column header. Items carry a
// caption, sub-item texts for the report's further columns, an image of
// LargeImages or SmallImages with an overlay, and a data pointer. Texts and
// images are asked for through GetItemText and GetImageIndex each time an
// item is shown, so a subclass can produce them on demand.
//
// Each item is drawn through the custom-draw notification (CN_NOTIFY,
// NM_CUSTOMDRAW with an NMLVCUSTOMDRAW); the base answers it with
// OnCustomDraw and OnCustomDrawItem. The header sends its notifications
// (HDN_ITEMCLICK, HDN_BEGINTRACK, HDN_ENDTRACK, HDN_ITEMCHANGED) to the list
// as WM_NOTIFY with the id 0, and asks for an item with HDF_OWNERDRAW in its
// format to be drawn by WM_DRAWITEM (ODT_HEADER).

#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/stringlist.h"
#include "platform/gui/controls/itemviewcontrol.h"
#include "platform/gui/controls/stdctrls.h"

class QStackedLayout;
class TCustomListView;
class TImageList;
class TListHeader;
class TListModel;
class TListItems;
class TListColumns;
class TReportWidget;
class TIconWidget;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TItemChange { ctText, ctImage, ctState };
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };

class TListColumn {
public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  // Kept within MinWidth and MaxWidth where those are positive.
  int Width() const { return width_; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int Value);
  int Index() const;
  int Tag = 0;

private:
  friend class TListColumns;
  friend class TCustomListView;
  explicit TListColumn(TListColumns& Owner) : owner_(Owner) {}
  void Changed();

  TListColumns& owner_;
  std::string caption_;
  int width_ = 50, minWidth_ = 0, maxWidth_ = 0;
  TAlignment alignment_ = taLeftJustify;
};

class TListColumns {
public:
  explicit TListColumns(TCustomListView& Owner) : owner_(Owner) {}
  TCustomListView* Owner() const { return &owner_; }
  int Count() const { return static_cast<int>(columns_.size()); }
  // Raises EListError outside 0..Count()-1.
  TListColumn* Items(int Index) const;
  TListColumn* operator[](int Index) const { return Items(Index); }
  TListColumn* Add();
  void Delete(int Index);
  void Clear();
  // Changes in between reach the header at the outermost EndUpdate.
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate();

private:
  friend class TListColumn;
  void Changed();

  TCustomListView& owner_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
  int updateDepth_ = 0;
};

class TListItem {
public:
  ~TListItem();
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  TListItems* Owner() const { return &owner_; }
  TCustomListView* ListView() const;
  int Index() const { return index_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);
  // The texts of the report's second and further columns.
  TStringList& SubItems() { return subItems_; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  // An overlay number of the image list (-1 for none).
  int OverlayIndex() const { return overlayIndex_; }
  void SetOverlayIndex(int Value);
  void* Data() const { return data_; }
  void SetData(void* Value) { data_ = Value; }
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  // Drawn ghosted, as an item on the clipboard to be moved.
  bool Cut() const { return cut_; }
  void SetCut(bool Value);
  // Drawn highlighted as where a drag would drop.
  bool DropTarget() const { return dropTarget_; }
  void SetDropTarget(bool Value);

  // In client coordinates; empty while the item is not laid out.
  TRect DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  // Opens the caption editor (OnEditing may refuse); CancelEdit closes it.
  bool EditCaption();
  void CancelEdit();
  // Shows the item anew (its texts and image are asked for again).
  void Update();
  void Delete();

private:
  friend class TListItems;
  friend class TListModel;
  friend class TCustomListView;
  explicit TListItem(TListItems& Owner);
  void Changed();

  TListItems& owner_;
  int index_ = 0;
  std::string caption_;
  TStringList subItems_;
  int imageIndex_ = -1, overlayIndex_ = -1;
  void* data_ = nullptr;
  bool cut_ = false, dropTarget_ = false;
};

class TListItems {
public:
  explicit TListItems(TCustomListView& Owner) : owner_(Owner) {}
  ~TListItems();
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;

  TCustomListView* Owner() const { return &owner_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError outside 0..Count()-1.
  TListItem* Item(int Index) const;
  TListItem* operator[](int Index) const { return Item(Index); }
  int IndexOf(const TListItem* Value) const;
  // A new item at the end or before Index; the view's InsertItem follows.
  TListItem* Add();
  TListItem* Insert(int Index);
  // OnDeletion for each item going.
  void Delete(int Index);
  void Clear();
  // Changes in between are shown at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TListItem;
  friend class TListModel;
  friend class TCustomListView;

  TCustomListView& owner_;
  std::vector<std::unique_ptr<TListItem>> items_;
  int updateDepth_ = 0;
};

// Negative, zero or positive as Item1 sorts before, with or after Item2.
using TLVCompare = std::function<int(TListItem* Item1, TListItem* Item2, LPARAM Data)>;

using TLVChangeEvent = std::function<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVCompareEvent = std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, LPARAM Data, int& Compare)>;
using TLVEditingEvent = std::function<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = std::function<void(TObject* Sender, TListItem* Item, std::string& S)>;
using TLVDeletedEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVCustomDrawEvent = std::function<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    std::function<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;

class TCustomListView : public TItemViewControl {
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListItems& Items() { return *items_; }
  TListColumns& Columns() { return *columns_; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  virtual void SetViewStyle(TViewStyle Value);
  TImageList* LargeImages() const { return largeImages_; }
  void SetLargeImages(TImageList* Value);
  TImageList* SmallImages() const { return smallImages_; }
  void SetSmallImages(TImageList* Value);

  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  // The selection covers the whole report row.
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool Value);
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool Value);
  // Header items are buttons that report clicks (OnColumnClick).
  bool ColumnClick() const { return columnClick_; }
  void SetColumnClick(bool Value);
  // How many items to make room for at a time: a hint only.
  int AllocBy() const { return allocBy_; }
  void SetAllocBy(int Value) { allocBy_ = Value; }

  // The first selected item; setting selects that item alone (nullptr: none).
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  int SelCount() const;
  // The next selected item after Start (from the first for nullptr).
  TListItem* GetNextSelected(TListItem* Start) const;
  TListItem* GetItemAt(int X, int Y) const;
  // The first item shown at the top.
  TListItem* TopItem() const;
  void Scroll(int DX, int DY);

  bool AlphaSort();
  bool CustomSort(const TLVCompare& SortProc, LPARAM Data);

  // The header of the report view: each item's format (HDF_ bits), its
  // rectangle in the header's coordinates, and repainting (all of it for nullptr).
  int HeaderItemFormat(int Index) const;
  void SetHeaderItemFormat(int Index, int Format);
  TRect HeaderItemRect(int Index) const;
  void InvalidateHeader(const TRect* Rect = nullptr);

  TLVChangeEvent OnChange;
  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVDeletedEvent OnDeletion, OnInsert, OnGetImageIndex;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;

protected:
  virtual bool CanEdit(TListItem* Item);
  // A caption edit ended with Text: OnEdited may change it, then the item takes it.
  virtual void Edit(TListItem* Item, const std::string& Text);
  // The item is about to go: OnDeletion.
  virtual void Delete(TListItem* Item);
  // The item was just added: OnInsert.
  virtual void InsertItem(TListItem* Item);
  virtual void Change(TListItem* Item, TItemChange Change);
  virtual void ColumnClick(TListColumn* Column);
  // Asked before an item is drawn: OnGetImageIndex.
  virtual void GetImageIndex(TListItem* Item);
  // The text shown in Column: the caption, then the sub-items.
  virtual std::string GetItemText(TListItem* Item, int Column);

  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  QAbstractItemView& CurrentView() const override;
  LRESULT NotifyControlDraw(uint32_t Stage, const TRect& Rect) override;
  QSize ItemSizeHint(const QModelIndex& Index) const override;
  QRect EditorRect(const QModelIndex& Index) const override;
  bool EditAllowed(const QModelIndex& Index) override;
  void EditDone(const QModelIndex& Index, const std::string& Text) override;
  void NotifyBeginDrag(const QModelIndex& Index, bool RightButton, TPoint At) override;
  void ViewSettingsChanged() override;

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend class TListModel;
  friend class TReportWidget;
  friend class TIconWidget;
  friend class TListHeader;

  LRESULT CustomDrawNotify(NMLVCUSTOMDRAW& Record);
  void HeaderNotify(NMHEADER& Header);
  // Painting, in viewport coordinates.
  void PaintItem(QPainter& Painter, const QModelIndex& Index, const QRect& Cell, bool Report);
  void DrawItem(QPainter& Painter, TListItem& Item, const QRect& Cell, bool Report, const NMLVCUSTOMDRAW& Record,
                bool UseDCFont);
  void PaintHeaderItem(TCanvas& DC, int Index, const QRect& Rect, bool Pressed);
  TImageList* ShownImages() const { return viewStyle_ == vsIcon ? largeImages_ : smallImages_; }
  // An item's parts in its cell (its row in the report), viewport coordinates.
  QRect CellOf(const TListItem& Item) const;
  QRect IconRect(const QRect& Cell) const;
  QRect LabelRect(TListItem& Item, const QRect& Cell) const;
  QRect ColumnRect(int Column, const QRect& Row) const;
  std::string ShownText(TListItem& Item, int Column) const;
  int TextWidth(const std::string& Text) const;
  int TextHeight() const;
  TRect ItemDisplayRect(TListItem& Item, TDisplayCode Code) const;
  bool ItemIsSelected(const TListItem& Item) const;
  void SelectItem(TListItem& Item, bool Value);
  void MakeItemVisible(TListItem& Item, bool PartialOK);
  bool EditItem(TListItem& Item);
  void EndItemEdit(TListItem& Item);
  QModelIndex IndexOf(const TListItem& Item) const;
  void ApplyColumns();
  void ApplyViewStyle();
  void SelectionChanged(const QModelIndexList& Selected, const QModelIndexList& Deselected);
  void ItemRemoving(TListItem& Item);

  std::unique_ptr<TListItems> items_;
  std::unique_ptr<TListColumns> columns_;
  std::unique_ptr<TListModel> model_;
  QStackedLayout* stack_;
  TIconWidget* iconView_;
  TReportWidget* reportView_;
  TListHeader* header_;
  TImageList* largeImages_ = nullptr;
  TImageList* smallImages_ = nullptr;
  TViewStyle viewStyle_ = vsIcon;
  bool multiSelect_ = false, rowSelect_ = false, showColumnHeaders_ = true, columnClick_ = true;
  int allocBy_ = 0;
  std::vector<int> headerFormats_;
  bool deleting_ = false;
};
