/*
 * Keeps a tree node's place in the shell namespace as a relative list and derives the absolute
 * list and the bound folder from it when first asked. Both derivations climb the parent chain, so
 * asking a deep node fills in the ancestors it needs, and parent data must outlive its children.
 * Cached results belong to the node, and callers get borrowed pointers that ClearCache or
 * SetRelPidl invalidates.
 */
#include "shellctl/shelltreedata.h"

#include "platform/core/exceptions.h"
#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"
#include "shellctl/shelldragdrop.h"

namespace {

constexpr uint32_t kRenameQueryMask = 0x40000177;

}  // namespace

TScShTreeData::TScShTreeData(TScCustomShellTree* tree, TScShTreeData* parent, IMalloc* allocator, PIDL relPidl)
    : tree_(tree), parent_(parent), allocator_(allocator), relPidl_(relPidl) {
  if (allocator_) allocator_->AddRef();
}

TScShTreeData::~TScShTreeData() {
  // Both lists are freed through allocator_, so its reference is released last.
  ClearCache();
  if (allocator_) {
    if (relPidl_) allocator_->Free(relPidl_);
    allocator_->Release();
  }
}

PCIDL TScShTreeData::GetAbsIdList() {
  if (!absPidl_)
    absPidl_ = parent_ ? ConcatPidls(allocator_, parent_->GetAbsIdList(), relPidl_) : CopyPidl(allocator_, relPidl_);
  return absPidl_;
}

std::string TScShTreeData::GetPath() {
  if (!allocator_) throw Exception("TScShTreeData not initialised");
  std::string path;
  if (!SHGetPathFromIDList(GetAbsIdList(), path)) path.clear();
  return path;
}

IShellFolder* TScShTreeData::GetParentFolder() { return parent_ ? parent_->GetFolder() : nullptr; }

IShellFolder* TScShTreeData::GetFolder() {
  if (!folder_) {
    IShellFolder* parentFolder = GetParentFolder();
    if (!parentFolder) return nullptr;
    void* bound = nullptr;
    if (SUCCEEDED(parentFolder->BindToObject(relPidl_, nullptr, IID_IShellFolder, &bound)))
      folder_ = static_cast<IShellFolder*>(bound);
  }
  return folder_;
}

void TScShTreeData::SetFolder(IShellFolder* folder) {
  // Taking the new reference first keeps the folder alive when the same one is set again.
  if (folder) folder->AddRef();
  if (folder_) folder_->Release();
  folder_ = folder;
}

bool TScShTreeData::CanRename() {
  IShellFolder* parentFolder = GetParentFolder();
  // A size of 2 is the two-byte terminator alone: a list without an item to rename.
  if (!parent_ || !relPidl_ || PidlSize(relPidl_) <= 2 || !parentFolder) return false;
  uint32_t attributes = kRenameQueryMask;
  PCIDL items[] = {relPidl_};
  return SUCCEEDED(parentFolder->GetAttributesOf(1, items, &attributes)) && (attributes & SFGAO_CANRENAME);
}

void TScShTreeData::SetRelPidl(PCIDL relPidl) {
  ClearCache();
  // Copying before freeing lets the caller pass this node's own list. Nodes below keep their old
  // absolute lists until their own ClearCache is called.
  PIDL copy = CopyPidl(allocator_, relPidl);
  if (relPidl_ && allocator_) allocator_->Free(relPidl_);
  relPidl_ = copy;
  GetAbsIdList();
}

void TScShTreeData::ClearCache() {
  if (absPidl_ && allocator_) allocator_->Free(absPidl_);
  absPidl_ = nullptr;
  SetFolder(nullptr);
}

IDropTarget* TScShTreeData::GetDropTarget(HWND Owner) {
  void* target = nullptr;
  if (parent_) {
    IShellFolder* folder = GetParentFolder();
    PCIDL items[] = {relPidl_};
    if (!folder || FAILED(folder->GetUIObjectOf(Owner, 1, items, IID_IDropTarget, nullptr, &target))) return nullptr;
  } else if (!ILIsEmpty(GetAbsIdList())) {
    if (FAILED(GetUIObjectOfPidl(GetAbsIdList(), IID_IDropTarget, &target))) return nullptr;
  } else {
    IDropTarget* desktop = nullptr;
    if (FAILED(GetDesktopDropTarget(&desktop))) return nullptr;
    target = desktop;
  }
  return static_cast<IDropTarget*>(target);
}
