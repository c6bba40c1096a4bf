/*
 * Answers shell questions about paths and item lists as free functions. Paths become lists through
 * a short-lived Desktop folder, and SHGetPathFromIDList goes the other way by walking the items.
 * SHGetFileInfo accepts a list, a path or a mere name with attributes, reduces each to a list, and
 * reads its facts from the last item. Lists handed out through ppidl belong to the caller.
 */
#include "platform/shell/shellapi.h"

#include "platform/core/paths.h"
#include "platform/core/xdgdirs.h"
#include "platform/shell/filetypes.h"
#include "platform/shell/finddata.h"
#include "platform/shell/idlist.h"
#include "platform/shell/itemattributes.h"
#include "platform/shell/itemnames.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/namespacefolder.h"
#include "platform/shell/shellplaces.h"
#include "platform/shell/systemimagelist.h"

namespace {

// What SHGetFileInfo tells about one item.
struct ItemFacts {
  std::string displayName, typeName, path;
  int icon = 0;
  std::optional<ItemView> item;  // none for the Desktop
};

ItemFacts DesktopFacts() {
  ItemFacts f;
  f.displayName = "Desktop";
  f.typeName = "System Folder";
  f.path = ShellDesktopPath();
  f.icon = SII_DESKTOP;
  return f;
}

// The Desktop has no item to read attributes from, so its set is fixed here and cut to the bits
// asked for.
uint32_t DesktopAttributes(uint32_t mask) {
  return (SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER) & mask;
}

}  // namespace

HRESULT SHGetDesktopFolder(IShellFolder** ppshf) {
  if (!ppshf) return E_POINTER;
  *ppshf = NewDesktopFolder();
  return S_OK;
}

HRESULT SHParseDisplayName(const std::string& path, PIDL* ppidl) {
  if (!ppidl) return E_POINTER;
  *ppidl = nullptr;
  IShellFolder* desktop = nullptr;
  SHGetDesktopFolder(&desktop);
  HRESULT hr = desktop->ParseDisplayName(0, nullptr, path.c_str(), nullptr, ppidl, nullptr);
  desktop->Release();
  return hr;
}

HRESULT SHGetSpecialFolderLocation(HWND, int nFolder, PIDL* ppidl) {
  if (!ppidl) return E_POINTER;
  *ppidl = nullptr;
  switch (nFolder) {
    case CSIDL_DESKTOP: *ppidl = ILClone(nullptr); return *ppidl ? S_OK : E_OUTOFMEMORY;
    case CSIDL_DRIVES: *ppidl = ItemToPidl(MakeVirtualItem(ItemKind::Computer)); return *ppidl ? S_OK : E_OUTOFMEMORY;
    case CSIDL_PERSONAL: {
      std::string documents = ShellHomePath() + "/Documents";
      return SHParseDisplayName(FolderExists(documents) ? documents : ShellHomePath(), ppidl);
    }
    case CSIDL_DESKTOPDIRECTORY: return SHParseDisplayName(ShellDesktopPath(), ppidl);
    case CSIDL_SENDTO: {
      std::string sendTo = LumoraConfigDir() + "/SendTo";
      // The folder has to exist before parsing, which looks up every part of the path on disk.
      ForcePrivateDirectories(sendTo);
      return SHParseDisplayName(sendTo, ppidl);
    }
    case CSIDL_APPDATA:
      ForcePrivateDirectories(XdgConfigHome());
      return SHParseDisplayName(XdgConfigHome(), ppidl);
    default: return E_INVALIDARG;
  }
}

bool SHGetPathFromIDList(PCIDL pidl, std::string& path) {
  path.clear();
  if (ILIsEmpty(pidl)) {
    path = ShellDesktopPath();
    return true;
  }
  bool first = true;
  // Each item replaces or extends the path so far: Computer, a volume /media/usb and an entry a
  // give "", "/media/usb" and "/media/usb/a". An entry in first place lies on the Desktop, while
  // one directly after Computer has no path and fails.
  for (PCIDL p = pidl; !ILIsEmpty(p); p = ILNext(p), first = false) {
    auto item = ReadItem(p);
    if (!item) return false;
    switch (item->kind) {
      case ItemKind::Home: path = ShellHomePath(); break;
      case ItemKind::Computer: path.clear(); break;
      case ItemKind::Volume: path = item->name; break;
      default:
        if (first) path = ShellDesktopPath();
        else if (path.empty()) return false;
        path = JoinPath(path, item->name);
    }
  }
  // Computer alone ends with an empty path and so reports false.
  return !path.empty();
}

uintptr_t SHGetFileInfo(const void* pathOrPidl, uint32_t dwFileAttributes, SHFILEINFO* psfi, uint32_t uFlags) {
  bool small = uFlags & SHGFI_SMALLICON;
  uintptr_t imageList = reinterpret_cast<uintptr_t>(SystemImageList(small));
  if (!pathOrPidl) return 0;
  PIDL parsed = nullptr;
  ItemBytes synthetic;
  PCIDL pidl = nullptr;
  ItemFacts f;
  // SHGFI_PIDL is tested first and wins when SHGFI_USEFILEATTRIBUTES is set too.
  if (uFlags & SHGFI_PIDL) {
    pidl = static_cast<PCIDL>(pathOrPidl);
  } else if (uFlags & SHGFI_USEFILEATTRIBUTES) {
    std::string path = static_cast<const char*>(pathOrPidl);
    std::string name = ExtractFileName(path);
    bool dir = dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    synthetic = MakeItem(dir ? ItemKind::Directory : ItemKind::File, 0, dir ? S_IFDIR : S_IFREG, 0, 0,
                         name.empty() ? "?" : name);
    if (synthetic.empty()) return 0;
    // Two zero bytes end the list. They go in before data() is taken, since the insertion may move
    // the buffer.
    synthetic.insert(synthetic.end(), {0, 0});
    pidl = reinterpret_cast<PCIDL>(synthetic.data());
    f.path = path;
  } else {
    if (FAILED(SHParseDisplayName(static_cast<const char*>(pathOrPidl), &parsed))) return 0;
    pidl = parsed;
  }
  if (ILIsEmpty(pidl)) {
    f = DesktopFacts();
  } else {
    f.item = ReadItem(ILFindLastID(pidl));
    if (!f.item) {
      ILFree(parsed);
      return 0;
    }
    f.displayName = ItemDisplayName(*f.item);
    f.typeName = ItemTypeName(*f.item);
    f.icon = ItemIconIndex(*f.item, uFlags & SHGFI_OPENICON);
    // A synthetic item holds just a name, so the caller's path, stored above, is kept for it.
    if (synthetic.empty()) SHGetPathFromIDList(pidl, f.path);
  }
  if (psfi) {
    psfi->iIcon = f.icon;
    if (uFlags & SHGFI_DISPLAYNAME) psfi->szDisplayName = f.displayName;
    if (uFlags & SHGFI_TYPENAME) psfi->szTypeName = f.typeName;
    if (uFlags & SHGFI_ATTRIBUTES) {
      // With SHGFI_ATTR_SPECIFIED dwAttributes is also input: it names the wanted bits and is then
      // overwritten with the result.
      uint32_t mask = (uFlags & SHGFI_ATTR_SPECIFIED) ? psfi->dwAttributes : ~SFGAO_VALIDATE;
      psfi->dwAttributes = f.item ? ItemAttributes(*f.item, f.path, mask) : DesktopAttributes(mask);
    }
  }
  // Frees just the list parsed here; one passed in with SHGFI_PIDL stays the caller's.
  ILFree(parsed);
  return (uFlags & SHGFI_SYSICONINDEX) ? imageList : 1;
}
