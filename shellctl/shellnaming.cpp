/*
 * Turns item lists into folders, paths, names and icon indexes by asking the shell's desktop
 * folder and closing each request's resources before returning. BindToShellFolder and PathToPidl
 * both start from the desktop interface and hand the caller a result it must release or free.
 * PidlToPath and GetSpecialFolderPath answer an empty string where the shell has no path.
 * GetPidlDisplayName relies on StrRetToString to copy the text out of a name record and then on
 * StrRetFree to give back its memory, in that order.
 */
#include "shellctl/shellnaming.h"

#include <cstring>

#include "platform/core/com.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"

HRESULT BindToShellFolder(PCIDL absolute, IShellFolder** folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  IShellFolder* desktop = nullptr;
  HRESULT hr = SHGetDesktopFolder(&desktop);
  if (FAILED(hr)) return hr;
  // An empty list is just its two-byte terminator and names the desktop itself, so there is
  // nothing to bind. The desktop reference passes to the caller here and must not be released as
  // it is below.
  if (!absolute || PidlSize(absolute) <= 2) {
    *folder = desktop;
    return hr;
  }
  hr = desktop->BindToObject(absolute, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder));
  desktop->Release();
  return hr;
}

HRESULT PathToPidl(const std::string& path, PIDL* pidl) {
  if (!pidl) return E_POINTER;
  *pidl = nullptr;
  IShellFolder* desktop = nullptr;
  HRESULT hr = SHGetDesktopFolder(&desktop);
  if (FAILED(hr)) return hr;
  uint32_t eaten = 0, attributes = 0;
  hr = desktop->ParseDisplayName(0, nullptr, path.c_str(), &eaten, pidl, &attributes);
  desktop->Release();
  return hr;
}

std::string PidlToPath(PCIDL pidl) {
  std::string path;
  return SHGetPathFromIDList(pidl, path) ? path : std::string();
}

std::string GetSpecialFolderPath(HWND owner, int csidl) {
  PIDL pidl = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &pidl))) return {};
  std::string path = PidlToPath(pidl);
  ShellFree(pidl);
  return path;
}

HRESULT GetSpecialFolderPidl(HWND owner, uint8_t csidl, PIDL* pidl) {
  // The mask drops the top bit of the byte, so 0x89 asks for folder 0x09.
  return SHGetSpecialFolderLocation(owner, csidl & 0x7F, pidl);
}

int PidlToSpecialFolder(PCIDL absolute) {
  for (int csidl = 0; csidl <= 28; ++csidl) {
    PIDL location = nullptr;
    // A special folder this system lacks is passed over, so one gap does not end the search.
    if (FAILED(SHGetSpecialFolderLocation(0, csidl, &location))) continue;
    bool same = ComparePidls(location, absolute) == 0;
    ShellFree(location);
    if (same) return csidl;
  }
  // The caller cannot tell this answer from a real match at 28.
  return 28;
}

int GetPidlIconIndex(PCIDL pidl, uint32_t extraFlags) {
  SHFILEINFO info;
  SHGetFileInfo(pidl, 0, &info, extraFlags | SHGFI_PIDL | SHGFI_SYSICONINDEX);
  return info.iIcon;
}

TSystemImageList* GetSystemImageList(TScImageListSize size) {
  SHFILEINFO info;
  uint32_t flags = SHGFI_SYSICONINDEX | (size == ilsSmall ? SHGFI_SMALLICON : SHGFI_LARGEICON);
  // With SHGFI_SYSICONINDEX the call's return value is the image list itself. The path just has to
  // be a valid one; its own icon index is ignored.
  return reinterpret_cast<TSystemImageList*>(SHGetFileInfo("/", 0, &info, flags));
}

void GetPidlDisplayName(IShellFolder* folder, PCIDL item, TScDisplayNameKind kind, std::string& name) {
  name.clear();
  static const uint32_t kFlags[] = {SHGDN_NORMAL, SHGDN_INFOLDER, SHGDN_FORPARSING};
  IShellFolder* desktop = nullptr;
  if (!folder) {
    if (FAILED(SHGetDesktopFolder(&desktop))) return;
    folder = desktop;
  }
  STRRET strRet;
  strRet.uType = STRRET_CSTR;
  // A kind outside the enum would index past kFlags, so it is treated as the normal name.
  uint32_t flags = kind >= dnkNormal && kind <= dnkForParsing ? kFlags[kind] : SHGDN_NORMAL;
  if (SUCCEEDED(folder->GetDisplayNameOf(item, flags, &strRet))) {
    StrRetToString(item, strRet, name);
    StrRetFree(strRet);
  }
  if (desktop) desktop->Release();
}

void StrRetToString(PCIDL item, const STRRET& strRet, std::string& text) {
  text.clear();
  switch (strRet.uType) {
    case STRRET_WSTR:
      if (strRet.pOleStr) text = strRet.pOleStr;
      break;
    case STRRET_OFFSET: {
      size_t size = PidlSize(item);
      // The bound is tested before the subtraction below, which would otherwise wrap round to a
      // huge length.
      if (!item || strRet.uOffset >= size) break;
      const char* start = reinterpret_cast<const char*>(item) + strRet.uOffset;
      // A name that fills the item without a terminating zero ends at the item's last byte.
      const void* end = std::memchr(start, '\0', size - strRet.uOffset);
      text.assign(start, end ? static_cast<const char*>(end) - start : size - strRet.uOffset);
      break;
    }
    case STRRET_CSTR: text.assign(strRet.cStr, strnlen(strRet.cStr, STRRET_CSTR_SIZE)); break;
    default: break;
  }
}

void StrRetFree(STRRET& strRet) {
  if (strRet.uType == STRRET_WSTR && strRet.pOleStr) {
    CoTaskMemFree(strRet.pOleStr);
    // Clearing the pointer makes a second call on the same record harmless.
    strRet.pOleStr = nullptr;
  }
}
