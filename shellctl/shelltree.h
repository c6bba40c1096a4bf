#pragma once
// TScCustomShellTree: a tree of the shell namespace below a base folder,
// filled as nodes are expanded. It keeps a locator of the selected folder,
// drives a linked TScCustomShellList, refreshes itself when folders change on
// disk, renames and creates folders. TScShellTree publishes it.
//
// Selection and the linked list: a click, a refresh or SelectPidl move the
// list at once; keyboard moves only after 500 ms without a further move.
// FlushPendingSync runs an armed move at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/com.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/window/timer.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/contextmenu.h"
#include "shellctl/changehandlerthread.h"
#include "shellctl/scshelllocator.h"
#include "shellctl/sctreelisttree.h"
#include "shellctl/shelldragdrop.h"
#include "shellctl/shellmenus.h"
#include "shellctl/shelltreedata.h"
#include "shellctl/shelltreeitem.h"

class TScCustomShellList;

// May veto an item (afAllowAdd) of a folder before it gets a node or an item.
using TScShAddItemEvent = std::function<void(TObject* aSender, IShellFolder* aParentIShf, PCIDL aParentAbsIdList,
                                             PCIDL aItemRelIdList, uint32_t aAttribs, bool& afAllowAdd)>;
using TScShTreeInsertItemEvent = std::function<void(TObject* aSender, TTreeNode* aNode)>;
using TScShTreeDeleteItemEvent = std::function<void(TObject* aSender, TTreeNode* aNode, TScShTreeData* aShTreeData)>;
using TScShTvCustomDrawEvent =
    std::function<void(TObject* aSender, TScCustomDraw* aCD, TTreeNode* aNode, TScShTreeData* aData)>;

class TScCustomShellTree : public TScCustomTreeView, public TScOleDropControl {
public:
  explicit TScCustomShellTree(TComponent* AOwner);
  ~TScCustomShellTree() override;

  // The folder shown at the root (the Desktop when it holds nothing).
  TScShellLocator& BaseFolder() { return *baseFolder_; }
  void SetBaseFolder(TScShellLocator* Value);
  // The selected folder's absolute list.
  TScShellLocator& SelectedFolder() { return *selectedFolder_; }
  void SetSelectedFolder(TScShellLocator* Value);
  TScCustomShellList* ShellList() const { return shellList_; }
  void SetShellList(TScCustomShellList* Value);
  TScShellTreeOptions Options() const { return options_; }
  void SetOptions(TScShellTreeOptions Value);

  void FillTree();
  void RefreshNodes();
  // Selects the node of an absolute list, adding the missing nodes on the way.
  void SelectPidl(PCIDL Pidl);
  std::string GetSelectedPath();
  void SelectParent(int Levels);
  bool CreateNewFolder();
  HRESULT InvokeNodeVerb(TTreeNode* Node, const char* Verb);
  // nullptr for a node without shell data.
  TScShTreeData* GetNodeData(TTreeNode* Node) const;
  void FlushPendingSync();

  // A drag over the tree: each call goes to the drop target of the node
  // under the point, which is shown highlighted (shelltreedrag.cpp).
  HRESULT DragEnter(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) override;
  // Drags the node (its data object, the effects it allows); Button 0 left, 1 right.
  void BeginOleDrag(TTreeNode* Node, int Button);
  // What the node's item allows to be done with it (copy, move, link).
  uint32_t GetAllowedEffects(TTreeNode* Node);

  TScShAddItemEvent OnAddItem;
  TScShTreeInsertItemEvent OnInsertItem;
  TScShTreeDeleteItemEvent OnDeleteItem;
  TScShPopupHintEvent OnPopupHint;
  TScShTvCustomDrawEvent OnCustomDrawSh, OnCustomDrawShEx;
  TNotifyEvent OnFillStart, OnFillComplete;

protected:
  // Whether an item of a folder gets a node; OnAddItem may veto.
  virtual bool DoAddItem(IShellFolder* Folder, PCIDL ParentAbsIdList, PCIDL ItemRelIdList, uint32_t Attribs);
  virtual void DeviceChanged(TObject* Sender, TMessage& Message);
  // Fills Node (nullptr: makes the root node first) with Folder's items.
  virtual void FillNode(IShellFolder* Folder, TTreeNode* Node);

  // While a drag or a shell menu of the tree runs, fills and refreshes wait;
  // one asked for meanwhile runs when it ends.
  bool Busy() const { return busy_; }
  void SetBusy(bool Value);

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void GetImageIndex(TTreeNode* Node) override;
  void GetSelectedIndex(TTreeNode* Node) override;
  std::unique_ptr<TScCustomDraw> DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) override;
  bool CanExpand(TTreeNode* Node) override;
  bool CanEdit(TTreeNode* Node) override;
  void Change(TTreeNode* Node) override;
  void Delete(TTreeNode* Node) override;
  void Edit(TTreeNode* Node, const std::string& Text) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  // With ptstoContextMenus a node gets the shell's menu instead of PopupMenu.
  void DoNodeContextMenu(TTreeNode* Node, TPoint& At, TPopupMenu*& Menu) override;

private:
  // The change thread's message, the fill once the window exists, and a
  // refresh that waited for a label edit to end.
  static constexpr UINT kChangeMessage = WM_USER + 101, kAutoFillMessage = WM_USER + 103,
                        kPendingRefreshMessage = WM_USER + 104;
  // What the one-shot timer does when it fires.
  enum : intptr_t { kTimerIdle = 0, kTimerSync = 1, kTimerRefresh = 2 };

  // Selection changes inside one do not reach the list or OnChange.
  class TSyncScope {
  public:
    explicit TSyncScope(TScCustomShellTree& tree) : depth_(tree.syncDepth_) { ++depth_; }
    ~TSyncScope() { --depth_; }
    TSyncScope(const TSyncScope&) = delete;
    TSyncScope& operator=(const TSyncScope&) = delete;

  private:
    int& depth_;
  };

  // Holds one reference of an interface.
  struct TRelease {
    void operator()(IUnknown* Interface) const { Interface->Release(); }
  };
  template <class T>
  using TInterfaceRef = std::unique_ptr<T, TRelease>;

  void BaseFolderChanged(TObject* Sender);
  void SelectedFolderChanged(TObject* Sender);
  // The top-level form's window (the tree's own without one): shell calls
  // show their messages over it.
  HWND OwnerWindow();
  void ClearNodes();
  // The window is shown for the first time.
  void FirstShown();

  // Filling (shelltreefill.cpp).
  // The new node of Item, a child of Node; nullptr when it is not shown.
  TTreeNode* AddItem(IMalloc* Allocator, IShellFolder* Folder, PCIDL Item, TTreeNode* Node, PCIDL ParentAbsIdList,
                     HRESULT& Result);
  TTreeNode* AddRootNode(IShellFolder* Folder, IMalloc* Allocator);
  void ExpandNode(TTreeNode* Node);
  void SortChildren(TTreeNode* Node);
  void SetItemIcon(TTreeNode* Node, bool Open);

  // Selection and the list (shelltreesync.cpp).
  TTreeNode* FindChild(TTreeNode* Node, PCIDL Item);
  bool IsBelowBaseFolder(PCIDL Pidl);
  void SyncSelection(TTreeNode* Node);
  void TimerFired(TObject* Sender);
  void RestartTimer(intptr_t Tag, uint32_t Interval);
  void CopySelectedFolderToList();

  // Watching and refreshing (shelltreerefresh.cpp).
  void WatchDrives();
  void StopWatching();
  // Number: the change thread's number of the message.
  void FolderChangeNotified(uint64_t Number);
  // The change thread's last message before the tree changes the disk itself.
  uint64_t ChangeMessagesSoFar();
  // A change the tree made itself, after message Before, is not refreshed for.
  void DropOwnChanges(uint64_t Before);
  void RefreshNode(TTreeNode* Node, TTreeNode*& Selection);
  void RunPendingRefresh();
  // Marks a refresh to run once the tree is neither busy nor editing.
  void DeferRefresh();

  // Renaming and new folders (shelltreeedit.cpp).
  bool DefaultKey(uint16_t Key, TShiftState Shift);

  // Drops (shelltreedrag.cpp): registered while ptstoOleDrop is set.
  void UpdateDropRegistration();
  void HighlightDropNode(TTreeNode* Node);
  // The drop target of a shell node (the root included); null for none.
  IDropTarget* NodeDropTarget(TTreeNode* Node);
  void BeginDragNotified(const NMTREEVIEW& Record, bool RightButton);

  // The shell's menu of a node and its Send To entries (shelltreemenu.cpp).
  void ShellContextMenu(TTreeNode* Node, TPoint At);
  void SendTo(TTreeNode* Node, int Entry);

  std::unique_ptr<TScShellLocator> baseFolder_, selectedFolder_;
  TScCustomShellList* shellList_ = nullptr;
  TScShellTreeOptions options_ = kDefaultShellTreeOptions;
  std::unique_ptr<TTimer> timer_;
  std::unique_ptr<TChangeHandlerThread> changeThread_;
  std::unique_ptr<TImageList> images_;
  // The shell data of each shell node (also its Data).
  std::unordered_map<const TTreeNode*, std::unique_ptr<TScShTreeData>> nodeData_;
  // The shell menu while it is tracked.
  IContextMenu* currentMenu_ = nullptr;
  // While a drag is over the tree: its data object, the keys at its start,
  // the last auto-scroll and the node shown as the drop target. While one
  // starts from it: the node dragged.
  TScDragOverState dragOver_;
  TTreeNode* dropNode_ = nullptr;
  TTreeNode* draggedNode_ = nullptr;
  TScDropRegistration dropRegistration_;
  TOwnChangeMessages ownChanges_;
  bool immediateSync_ = false, busy_ = false, refreshPending_ = false, shown_ = false;
  int syncDepth_ = 0, expandLock_ = 0;
};

class TScShellTree : public TScCustomShellTree {
public:
  explicit TScShellTree(TComponent* AOwner) : TScCustomShellTree(AOwner) {}
};
