#pragma once
// The data of each shell node of the folder tree: the item's list relative
// to its parent node, and the absolute list and folder made from it on first
// use.

#include <string>

#include "platform/core/com.h"
#include "platform/gui/system/dragdrop.h"
#include "platform/shell/shellfolder.h"

class TScCustomShellTree;

class TScShTreeData {
public:
  // Holds a reference to allocator; relPidl is the data's own (for the root
  // node the base folder's absolute list, nil for the Desktop).
  TScShTreeData(TScCustomShellTree* tree, TScShTreeData* parent, IMalloc* allocator, PIDL relPidl);
  ~TScShTreeData();
  TScShTreeData(const TScShTreeData&) = delete;
  TScShTreeData& operator=(const TScShTreeData&) = delete;

  TScCustomShellTree* Tree() const { return tree_; }
  TScShTreeData* Parent() const { return parent_; }
  PCIDL RelPidl() const { return relPidl_; }
  PCIDL GetAbsIdList();
  // Empty for a virtual item; raises "TScShTreeData not initialised"
  // without an allocator.
  std::string GetPath();
  // Nil at the root.
  IShellFolder* GetParentFolder();
  // The item's own folder, bound once; nil when it does not bind.
  IShellFolder* GetFolder();
  // The root's folder is the tree's base folder (a reference is taken).
  void SetFolder(IShellFolder* folder);
  bool CanRename();
  // After a rename: a copy of relPidl replaces the old one.
  void SetRelPidl(PCIDL relPidl);
  // Forgets the absolute list and the folder; both are made again on demand.
  void ClearCache();
  // The item's drop target (owner shows the shell's messages); the root's
  // through its absolute list, the desktop's folder on disk for an empty one.
  // Null when the item takes no drops.
  IDropTarget* GetDropTarget(HWND Owner);

private:
  TScCustomShellTree* tree_;
  TScShTreeData* parent_;
  IMalloc* allocator_;
  PIDL relPidl_;
  PIDL absPidl_ = nullptr;
  IShellFolder* folder_ = nullptr;
};
