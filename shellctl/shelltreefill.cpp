// Filling the shell tree: the root, a folder's nodes as it is expanded,
// their order, icons and custom drawing.

#include "platform/core/exceptions.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shellmalloc.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelllistrefresh.h"
#include "shellctl/shellnaming.h"
#include "shellctl/shelltree.h"

namespace {

// The desktop as a list: the bare terminator.
const uint16_t kEmptyList = 0;
PCIDL DesktopList() { return reinterpret_cast<PCIDL>(&kEmptyList); }

// The name of an absolute list in its parent folder (the Desktop for one
// item or none).
std::string GetPidlInFolderName(PCIDL Pidl) {
  std::string name;
  const int count = ILItemCount(Pidl);
  // For a list of three items the first two name the parent folder and the last is looked up in
  // it. If the parent does not bind, the name stays empty.
  if (count <= 1) {
    GetPidlDisplayName(nullptr, Pidl ? Pidl : DesktopList(), dnkInFolder, name);
    return name;
  }
  PIDL parent = ILCloneFirstN(Pidl, count - 1);
  IShellFolder* folder = nullptr;
  if (parent && SUCCEEDED(BindToShellFolder(parent, &folder))) {
    GetPidlDisplayName(folder, ILFindLastID(Pidl), dnkInFolder, name);
    folder->Release();
  }
  ILFree(parent);
  return name;
}

}  // namespace

void TScCustomShellTree::FillTree() {
  // A rebuild removes every node, including the one being dragged or whose label is open, so it
  // waits until the drag or edit is over.
  if (busy_ || IsEditing()) {
    DeferRefresh();
    return;
  }
  {
    TScreenCursor wait;
    {
      TSyncScope sync(*this);
      // Deselects before ClearNodes, so the selection never refers to a node that is being
      // removed.
      SetSelected(nullptr);
    }
    ClearNodes();
    IShellFolder* bound = nullptr;
    OleCheck(BindToShellFolder(baseFolder_->GetPidl(), &bound));
    TInterfaceRef<IShellFolder> folder(bound);
    // A null node makes FillNode create the root itself before it reads the folder.
    FillNode(folder.get(), nullptr);
    if (PCIDL selected = selectedFolder_->GetPidl()) SelectPidl(selected);
    else if (TTreeNode* first = Items().GetFirstNode()) SetSelected(first);
    FlushPendingSync();
  }
  if (HasOption(options_, ptstoDynamicRefresh)) WatchDrives();
}

// Adds the items of Folder below Node, or below a new root when Node is null. It does not look for
// children already there, so the caller makes sure there are none: FillTree clears the tree and
// ExpandNode checks the count.
void TScCustomShellTree::FillNode(IShellFolder* Folder, TTreeNode* Node) {
  if (OnFillStart) OnFillStart(this);
  // Pairs OnFillComplete with OnFillStart on each way out, including the early return and the
  // exceptions raised by OleCheck.
  TScopeExit complete{[this] { if (OnFillComplete) OnFillComplete(this); }};
  IMalloc* allocator = nullptr;
  OleCheck(SHGetMalloc(&allocator));
  TInterfaceRef<IMalloc> allocatorRef(allocator);
  const bool createdRoot = !Node;
  if (createdRoot) Node = AddRootNode(Folder, allocator);
  TScFolderItems items;
  const HRESULT enumerated = EnumerateFolder(Folder, OwnerWindow(), TreeEnumFlags(options_), items);
  // A folder that cannot be read keeps its button: it may be readable later.
  if (FAILED(enumerated) && items.Items().empty()) return;
  // Borrowed from the node's data and used through the whole loop, so that node's cache must not
  // be cleared while items are being added.
  PCIDL parentAbsolute = GetNodeData(Node)->GetAbsIdList();
  for (PIDL item : items.Items()) {
    HRESULT added = S_OK;
    AddItem(allocator, Folder, item, Node, parentAbsolute, added);
    // An item that was merely filtered out reports S_OK and is skipped; one whose attributes
    // cannot be read ends the fill with an exception.
    OleCheck(added);
  }
  if (Node->Count() == 0) Node->SetHasChildren(false);
  // Reached with a failure only if some items arrived before it. E_FAIL is then tolerated and the
  // partial list is kept; other errors are raised, with the nodes added so far still in place but
  // unsorted.
  if (FAILED(enumerated) && enumerated != E_FAIL) OleCheck(enumerated);
  SortChildren(Node);
  // The root's children exist by now, or its button is gone, so ExpandNode will not fill it a
  // second time.
  if (createdRoot) Node->Expand(false);
}

TTreeNode* TScCustomShellTree::AddRootNode(IShellFolder* Folder, IMalloc* Allocator) {
  PCIDL base = baseFolder_->GetPidl();
  // A null base stays a null relative list, which stands for the Desktop; DesktopList replaces it
  // only where an icon or a name is looked up.
  auto data = std::make_unique<TScShTreeData>(this, nullptr, Allocator, base ? CopyPidl(Allocator, base) : nullptr);
  // The root has no parent to bind through, so GetFolder would return null without this.
  data->SetFolder(Folder);
  TTreeNode* root = Items().AddChildObject(nullptr, GetPidlInFolderName(base), data.get());
  PCIDL icon = base ? base : DesktopList();
  root->SetImageIndex(GetPidlIconIndex(icon, SHGFI_SMALLICON));
  root->SetSelectedIndex(GetPidlIconIndex(icon, SHGFI_SMALLICON | SHGFI_OPENICON));
  // The tree node holds a plain pointer to the data, and ownership moves to nodeData_. The handler
  // is called after that, so it can already find the node's data.
  nodeData_[root] = std::move(data);
  if (OnInsertItem) OnInsertItem(this, root);
  return root;
}

// Returns null both for a failure and for an item that is not wanted; Result tells them apart.
// OnAddItem is asked last, only about items the options admit.
TTreeNode* TScCustomShellTree::AddItem(IMalloc* Allocator, IShellFolder* Folder, PCIDL Item, TTreeNode* Node,
                                       PCIDL ParentAbsIdList, HRESULT& Result) {
  TScTreeItemLook look;
  Result = DescribeTreeItem(Folder, Item, options_, look);
  if (FAILED(Result) || !look.admitted || !DoAddItem(Folder, ParentAbsIdList, Item, look.attributes)) return nullptr;
  // The item list belongs to the caller's TScFolderItems and goes with it, so the node needs its
  // own copy.
  auto data = std::make_unique<TScShTreeData>(this, GetNodeData(Node), Allocator, CopyPidl(Allocator, Item));
  TTreeNode* child = Items().AddChildObject(Node, look.text, data.get());
  nodeData_[child] = std::move(data);
  child->SetHasChildren(look.hasButton);
  child->SetOverlayIndex(look.overlay);
  child->SetCut(look.ghosted);
  if (OnInsertItem) OnInsertItem(this, child);
  return child;
}

bool TScCustomShellTree::DoAddItem(IShellFolder* Folder, PCIDL ParentAbsIdList, PCIDL ItemRelIdList,
                                   uint32_t Attribs) {
  bool allow = true;
  if (OnAddItem) OnAddItem(this, Folder, ParentAbsIdList, ItemRelIdList, Attribs, allow);
  return allow;
}

// --------------------------------------------------------------- expanding

bool TScCustomShellTree::CanExpand(TTreeNode* Node) {
  // Children are read here, just before the node opens. While expandLock_ is above zero the
  // expansion is refused and nothing is read.
  if (expandLock_ > 0 || !TScCustomTreeView::CanExpand(Node)) return false;
  ExpandNode(Node);
  return true;
}

void TScCustomShellTree::ExpandNode(TTreeNode* Node) {
  TScShTreeData* data = GetNodeData(Node);
  // A node with children counts as filled and is not read again; to reread it, its children must
  // be removed and its button kept.
  if (!data || Node->Count() > 0 || !Node->HasChildren()) return;
  IShellFolder* folder = data->GetFolder();
  // An item that no longer binds has nothing to show.
  if (!folder) {
    Node->SetHasChildren(false);
    return;
  }
  TScreenCursor wait;
  FillNode(folder, Node);
}

void TScCustomShellTree::SortChildren(TTreeNode* Node) {
  const TTVCompare byFolder = [this](TTreeNode* A, TTreeNode* B, LPARAM) {
    TScShTreeData *a = GetNodeData(A), *b = GetNodeData(B);
    IShellFolder* parent = a && b ? a->GetParentFolder() : nullptr;
    if (!parent) return 0;
    const HRESULT order = parent->CompareIDs(0, a->RelPidl(), b->RelPidl());
    // CompareIDs puts its answer in the low 16 bits as a signed number: 0xFFFF becomes -1, so A
    // goes first. Without the int16_t cast it would be 65535 and reverse the order. A failed
    // comparison counts as equal.
    return FAILED(order) ? 0 : static_cast<int>(static_cast<int16_t>(order & 0xFFFF));
  };
  if (Node) Node->CustomSort(byFolder, 0, false);
  else CustomSort(byFolder, 0, false);
}

// ------------------------------------------------------------------ drawing

// A node's icon is looked up when it is first drawn (-1 until then).
void TScCustomShellTree::SetItemIcon(TTreeNode* Node, bool Open) {
  TScShTreeData* data = GetNodeData(Node);
  if (!data) return;
  // The closed and open icons are fetched separately, so a node that is never selected costs one
  // lookup, and an index already set, as on the root, is kept.
  if (Open && Node->SelectedIndex() < 0)
    Node->SetSelectedIndex(GetPidlIconIndex(data->GetAbsIdList(), SHGFI_SMALLICON | SHGFI_OPENICON));
  if (!Open && Node->ImageIndex() < 0) Node->SetImageIndex(GetPidlIconIndex(data->GetAbsIdList(), SHGFI_SMALLICON));
}

void TScCustomShellTree::GetImageIndex(TTreeNode* Node) {
  SetItemIcon(Node, false);
  TScCustomTreeView::GetImageIndex(Node);
}

void TScCustomShellTree::GetSelectedIndex(TTreeNode* Node) {
  SetItemIcon(Node, true);
  TScCustomTreeView::GetSelectedIndex(Node);
}

std::unique_ptr<TScCustomDraw> TScCustomShellTree::DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) {
  // The base's wrapper events, with the node's shell data added.
  OnScCustomDrawEx = nullptr;
  // Both wrappers are rebuilt on each call, so a handler assigned or removed since the last
  // drawing takes effect at once.
  OnScCustomDraw = nullptr;
  if (OnCustomDrawShEx)
    OnScCustomDrawEx = [this](TObject* Sender, TScCustomDraw* CD, TTreeNode* Node) {
      OnCustomDrawShEx(Sender, CD, Node, GetNodeData(Node));
    };
  if (OnCustomDrawSh)
    OnScCustomDraw = [this](TObject* Sender, TScCustomDraw* CD, TTreeNode* Node) {
      OnCustomDrawSh(Sender, CD, Node, GetNodeData(Node));
    };
  return TScCustomTreeView::DoCustomDraw(Record, Answer);
}
