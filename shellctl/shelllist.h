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

#include "platform/core/com.h"
#include "platform/shell/shellfolder.h"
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

class TScCustomShellList : public TScCustomListView {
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

  void Fill();
  void RefreshList();
  void GoUp(int Levels);
  void OpenSelection();
  void SelectAll();
  // The data of the first selected item, or nullptr.
  TScShListData* GetSelectedData() const;
  TScShListData* GetItemData(int Index) const;
  int GetSelectedShellCount() const;
  HRESULT InvokeSelectionVerb(const char* Verb);
  HRESULT InvokeFolderVerb(const char* Verb);
  void FlushPendingSync();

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

private:
  std::unique_ptr<TScShellLocator> folder_;
  TScShellListOptions options_ = kDefaultShellListOptions;
  TScShellListFilter filter_;
  int sortKey_ = 1;
  TScCustomShellTree* tree_ = nullptr;
};

class TScShellList : public TScCustomShellList {
public:
  explicit TScShellList(TComponent* AOwner) : TScCustomShellList(AOwner) {}
};
