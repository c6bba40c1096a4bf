#pragma once
// Entry points of the shell namespace: the Desktop folder, special folders,
// paths of item lists and file information (names, types, icons).

#include <cstdint>
#include <string>

#include "platform/gui/window/winapi.h"
#include "platform/shell/shellfolder.h"

// The Desktop folder, one reference for the caller.
HRESULT SHGetDesktopFolder(IShellFolder** ppshf);
// A new absolute list of a special folder: CSIDL_DESKTOP (the empty list),
// CSIDL_DRIVES (Computer), CSIDL_PERSONAL (~/Documents, else the home
// folder), CSIDL_DESKTOPDIRECTORY, CSIDL_SENDTO and CSIDL_APPDATA (created
// when missing). Any other number fails with E_INVALIDARG.
HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int nFolder, PIDL* ppidl);
// The file-system path of an absolute list, never cut; the desktop folder for
// an empty or null list; false for a virtual item (Computer).
bool SHGetPathFromIDList(PCIDL pidl, std::string& path);
// The absolute list of a path, parsed by the Desktop.
HRESULT SHParseDisplayName(const std::string& path, PIDL* ppidl);

enum : uint32_t {
  SHGFI_LARGEICON = 0x0, SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2, SHGFI_PIDL = 0x8,
  SHGFI_USEFILEATTRIBUTES = 0x10, SHGFI_DISPLAYNAME = 0x200, SHGFI_TYPENAME = 0x400,
  SHGFI_ATTRIBUTES = 0x800, SHGFI_SYSICONINDEX = 0x4000, SHGFI_ATTR_SPECIFIED = 0x20000,
};

struct SHFILEINFO {
  int iIcon = 0;
  uint32_t dwAttributes = 0;
  std::string szDisplayName;  // whole, never cut
  std::string szTypeName;
};

// Information about an absolute list (SHGFI_PIDL) or a path. With
// SHGFI_USEFILEATTRIBUTES a path is not looked up: dwFileAttributes
// (FILE_ATTRIBUTE_DIRECTORY) says what it is. Icons and names come from the
// item's bytes alone. Returns the system image list (a TSystemImageList*)
// for SHGFI_SYSICONINDEX, else nonzero on success; 0 on failure.
uintptr_t SHGetFileInfo(const void* pathOrPidl, uint32_t dwFileAttributes, SHFILEINFO* psfi, uint32_t uFlags);
