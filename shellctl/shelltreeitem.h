#pragma once
// The shell tree's options and how it shows one item of a folder: whether it
// gets a node at all, its text, its expand button, overlay and ghosting.

#include <cstdint>
#include <string>

#include "platform/shell/shellfolder.h"

enum TScShellTreeOption : int {
  ptstoAutoFill = 0, ptstoVirtualFolders, ptstoDesignInteractive, ptstoDefaultKeyHandling, ptstoContextMenus,
  ptstoDynamicRefresh, ptstoIncludeNonFolders, ptstoOleDrag, ptstoOleDrop, ptstoShowHidden,
};
// A set of options as bits; the default is every option but
// ptstoDesignInteractive and ptstoIncludeNonFolders.
using TScShellTreeOptions = uint32_t;
inline constexpr TScShellTreeOptions kDefaultShellTreeOptions = 955;
constexpr bool HasOption(TScShellTreeOptions options, TScShellTreeOption option) {
  return (options >> option) & 1u;
}

// The SHCONTF_ flags a node's folder is read with.
uint32_t TreeEnumFlags(TScShellTreeOptions options);

struct TScTreeItemLook {
  uint32_t attributes = 0;
  bool admitted = false;  // by the options; OnAddItem may still refuse
  std::string text;
  bool hasButton = false;
  int overlay = -1;       // 0 shared, 1 link
  bool ghosted = false;
};

// How item of folder shows; a failed attribute query is returned.
HRESULT DescribeTreeItem(IShellFolder* folder, PCIDL item, TScShellTreeOptions options, TScTreeItemLook& look);
