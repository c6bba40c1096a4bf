/*
 * Decides which shell items a folder contributes to the tree and how each looks, from the options
 * and a single attribute query per item.
 */
#include "shellctl/shelltreeitem.h"

#include "shellctl/shellnaming.h"

namespace {

constexpr uint32_t kTreeAttributeMask = 0xF20B0000;

}  // namespace

uint32_t TreeEnumFlags(TScShellTreeOptions options) {
  uint32_t flags = SHCONTF_FOLDERS;
  if (HasOption(options, ptstoIncludeNonFolders)) flags |= SHCONTF_NONFOLDERS;
  if (HasOption(options, ptstoShowHidden)) flags |= SHCONTF_INCLUDEHIDDEN;
  return flags;
}

HRESULT DescribeTreeItem(IShellFolder* folder, PCIDL item, TScShellTreeOptions options, TScTreeItemLook& look) {
  look = TScTreeItemLook();
  uint32_t attributes = kTreeAttributeMask;
  PCIDL items[] = {item};
  if (const HRESULT hr = folder->GetAttributesOf(1, items, &attributes); FAILED(hr)) return hr;
  look.attributes = attributes;
  // Refused items return S_OK with admitted false, so callers must check both.
  look.admitted = HasOption(options, ptstoVirtualFolders) || (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
  if (!look.admitted) return S_OK;
  GetPidlDisplayName(folder, item, dnkInFolder, look.text);
  const bool isFolder = attributes & SFGAO_FOLDER, hasSubfolders = attributes & SFGAO_HASSUBFOLDER;
  // When only folders are shown, a folder holding just files gets no button; with files included,
  // being a folder is enough.
  look.hasButton = HasOption(options, ptstoIncludeNonFolders) ? isFolder || hasSubfolders : isFolder && hasSubfolders;
  // Sharing wins over a link: an item that is both gets overlay 0, and -1 means none.
  look.overlay = (attributes & SFGAO_SHARE) ? 0 : (attributes & SFGAO_LINK) ? 1 : -1;
  look.ghosted = attributes & SFGAO_GHOSTED;
  return S_OK;
}
