#pragma once
// TScCustomShellList: one shell folder's items in a list view (large icons,
// small icons, list, report), with the shell's names, icons and detail
// columns, a file filter, sorting by column, opening of items, rename,
// default keys and a refresh when the folder changes on disk. It stands
// alone (Folder decides what it shows) or follows a linked
// TScCustomShellTree, to which it hands navigation back. TScShellList
// publishes it.
//
// Every item's caption holds its display name from the moment it is
// inserted, so code reading captions of a list never shown gets the names.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/com.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/window/timer.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/contextmenu.h"
#include "shellctl/changehandlerthread.h"
#include "shellctl/shelldragdrop.h"
#include "shellctl/scshelllocator.h"
#include "shellctl/sctreelistlist.h"
#include "shellctl/shelllistdata.h"
#include "shellctl/shelllistfilter.h"
#include "shellctl/shelltree.h"

enum TScShellListOption : int {
  ptsloAutoFill = 0, ptsloNonFilesystemAncestors, ptsloDesignInteractive, ptsloDefaultKeyHandling,
  ptsloContextMenus, ptsloDontChangeFolder, ptsloDontGoBelowBase, ptsloDynamicRefresh,
  ptsloHideFoldersWhenLinkedToTree, ptsloOleDrag, ptsloOleDrop, ptsloFolderContextMenu, ptsloShowHidden,
};
// A set of options as bits.
using TScShellListOptions = uint32_t;
inline constexpr TScShellListOptions kDefaultShellListOptions = 7835;
constexpr bool HasOption(TScShellListOptions options, TScShellListOption option) {
  return (options >> option) & 1u;
}

using TScShListDeleteItemEvent = std::function<void(TObject* aSender, TListItem* aNode, TScShListData* aShListData)>;
using TScShDblClickOpenEvent = std::function<void(TObject* aSender, bool& afHandled)>;
using TScShLvCustomDrawEvent =
    std::function<void(TObject* aSender, TScCustomDraw* aCD, TListItem* aItem, TScShListData* aData)>;

class TScCustomShellList : public TScCustomListView, public TScOleDropControl {
public:
  explicit TScCustomShellList(TComponent* AOwner);
  ~TScCustomShellList() override;

  // The folder shown; setting copies the locator.
  TScShellLocator& Folder() { return *folder_; }
  void SetFolder(TScShellLocator* Value);
  TScShellListOptions Options() const { return options_; }
  void SetOptions(TScShellListOptions Value);
  const std::string& FileFilter() const { return filter_.Text(); }
  void SetFileFilter(const std::string& Value);
  // +n ascending on column n-1, -n descending.
  int SortKey() const { return sortKey_; }
  void SetSortKey(int Value);
  // A drag or a shell menu is under way: fills and refreshes wait for its end.
  bool Busy() const { return busy_; }
  bool RefreshPending() const { return refreshPending_; }

  // Shows Folder's items anew (only once the window exists).
  void Fill();
  // Brings the items up to date with the folder on disk: vanished items go,
  // new ones come, items whose size or date changed are made afresh.
  void RefreshList();
  void GoUp(int Levels);
  // Shows another folder, through the linked tree when there is one.
  void NavigateTo(PCIDL Pidl);
  void OpenItem(TListItem* Item);
  void OpenSelection();
  void SelectAll();
  // The data of the first selected item, or nullptr.
  TScShListData* GetSelectedData() const;
  TScShListData* GetItemData(int Index) const;
  int GetSelectedShellCount() const;
  HRESULT InvokeSelectionVerb(const char* Verb);
  HRESULT InvokeFolderVerb(const char* Verb);
  // An interface of the selected items (E_FAIL with none selected) or of one item.
  HRESULT GetSelectionUIObject(IMalloc* Allocator, REFIID Riid, void** Object);
  HRESULT GetItemUIObject(TListItem* Item, REFIID Riid, void** Object);
  // Runs the linked tree's pending move. True when it took the list to
  // another folder, which is then filled: items held before are gone.
  bool FlushPendingSync();

  // A drag over the list: each call goes to the drop target of the item
  // under the point, or of the folder shown (shelllistdrag.cpp).
  HRESULT DragEnter(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  // Drags the selection; Button 0 left, 1 right.
  void BeginOleDrag(int Button);
  // What the selected items allow to be done with them (copy, move, link).
  uint32_t GetAllowedEffects();

  // The tree's side of the link.
  TScCustomShellTree* Tree() const { return tree_; }
  void SetTree(TScCustomShellTree* Value);
  void FollowTreeNode(TTreeNode* Node);

  TScShAddItemEvent OnAddItem;
  TScShListDeleteItemEvent OnDeleteItem;
  TScShPopupHintEvent OnPopupHint;
  TScShDblClickOpenEvent OnDblClickOpen;
  TScShLvCustomDrawEvent OnCustomDrawSh, OnCustomDrawShEx;
  TNotifyEvent OnFillStart, OnFillComplete, OnFolderChanged;

protected:
  // Whether an item the folder offers is listed: the filter, then OnAddItem.
  virtual bool DoAddItem(IShellFolder* Folder, PCIDL FolderPidl, uint32_t Attributes, PCIDL Item);
  virtual void DeviceChanged(TMessage& Message);
  // Lists the items of Folder (absolute list FolderPidl) in place of the
  // items shown; when an exception passes, the folder shown before stays.
  virtual void FillFromFolder(IShellFolder* Folder, PCIDL FolderPidl);
  virtual void BeginFilter();
  virtual bool MatchesFilter(const std::string& FileName, bool IsFolder);
  virtual void EndFilter();
  void SetBusy(bool Value);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  std::unique_ptr<TScCustomDraw> DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) override;
  bool CanEdit(TListItem* Item) override;
  void ColumnClick(TListColumn* Column) override;
  void Delete(TListItem* Item) override;
  void Edit(TListItem* Item, const std::string& Text) override;
  void InsertItem(TListItem* Item) override;
  void GetImageIndex(TListItem* Item) override;
  std::string GetItemText(TListItem* Item, int Column) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // With ptsloContextMenus the selection gets the shell's menu instead of PopupMenu.
  void DoItemContextMenu(TListItem* Item, TPoint& At, TPopupMenu*& Menu) override;

private:
  // Runs a refresh that waited for a caption edit to end.
  static constexpr UINT kRunPendingRefresh = WM_USER + 104;
  // The change thread posts this when the shown folder changed.
  static constexpr UINT kFolderChange = WM_USER + 101;

  // Nests calls between the list and its tree so neither echoes the other.
  struct TSyncScope {
    explicit TSyncScope(int& depth) : depth_(depth) { ++depth_; }
    ~TSyncScope() { --depth_; }
    int& depth_;
  };

  static TScShListData* DataOf(const TListItem* Item);
  HWND OwnerWindow() { return OwnerFormHandle(this); }
  void SetSystemImageLists();
  void FolderChanged();
  uint32_t EnumFlags() const;

  // Filling (shelllistfill.cpp).
  bool CanAddItem(PCIDL Item, uint32_t& Attributes);
  void AddShellItem(PIDL Item, uint32_t Attributes);
  void ClearItems();

  // Columns and order (shelllistcolumns.cpp).
  void SetupColumns();
  void SaveColumnWidthsIfFileSystem();
  void SortItems();

  // Keys and verbs (shelllistopen.cpp).
  bool DefaultKey(uint16_t Key, TShiftState Shift);
  void AfterVerb(HRESULT Result);
  bool ShowsNetworkFolder() const;
  bool SelectedItemIsFolder();

  // The shell's menu of the selection and its Send To entries (shelllistmenu.cpp).
  void ShellContextMenu(TPoint At);
  void SendTo(int Entry);
  // Drops (shelllistdrag.cpp): registered while ptsloOleDrop is set.
  void UpdateDropRegistration();
  void HighlightDropItem(TListItem* Item);
  // Where a drag at Item goes (the folder's own target for none, or when the
  // item takes nothing); HighlightItem is the item to show. Null with
  // OwnBackground set for a drag of this list over its own background.
  IDropTarget* DropTargetAt(TListItem* Item, TListItem*& HighlightItem, bool& OwnBackground);

  // The relative lists of the selected items with data, in list order.
  std::vector<PCIDL> SelectedPidls() const;

  // Marks a refresh to run once the list is neither busy nor editing.
  void DeferRefresh();
  // Whether the items shown are those of Folder.
  bool ShowsItsFolder() const;

  // Watching the folder (shelllistwatch.cpp).
  void RestartTimer(uint32_t Interval);
  void StartWatching();
  void StopWatching();
  // Number: the change thread's number of the message.
  void ChangeNotified(uint64_t Number);
  void TimerFired();

  std::unique_ptr<TScShellLocator> folder_;
  TScShellListOptions options_ = kDefaultShellListOptions;
  TScShellListFilter filter_;
  int sortKey_ = 1;
  TScCustomShellTree* tree_ = nullptr;

  std::unique_ptr<TScShellListSource> source_;
  bool fileSystemColumns_ = false;
  TTimer* timer_;
  TImageList* smallImages_;
  TImageList* largeImages_;
  std::unique_ptr<TChangeHandlerThread> changeThread_;
  // The shell menu while it is tracked.
  IContextMenu* currentMenu_ = nullptr;
  // While a drag is over the list: its data object, the keys at its start,
  // the last auto-scroll and the item shown as the drop target.
  TScDragOverState dragOver_;
  TListItem* dropItem_ = nullptr;
  TScDropRegistration dropRegistration_;
  int syncDepth_ = 0;
  TOwnChangeMessages ownChanges_;
  bool busy_ = false;
  bool refreshPending_ = false;
  // Handed to InsertItem for the item being added.
  TScShListData* pendingData_ = nullptr;
  uint32_t pendingAttributes_ = 0;
};

class TScShellList : public TScCustomShellList {
public:
  explicit TScShellList(TComponent* AOwner) : TScCustomShellList(AOwner) {}
};
