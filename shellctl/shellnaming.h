#pragma once
// Binding, paths, special folders, display names and icons of item lists.
// These wrappers answer HRESULTs or empty strings and never raise.

#include <cstdint>
#include <string>

#include "platform/gui/window/winapi.h"
#include "platform/shell/shellfolder.h"
#include "platform/shell/systemimagelist.h"

// The folder of an absolute list; the Desktop for nil or an empty list.
// *folder is nil first and on failure.
HRESULT BindToShellFolder(PCIDL absolute, IShellFolder** folder);
// The absolute list of a whole path (never cut); nil first and on failure.
HRESULT PathToPidl(const std::string& path, PIDL* pidl);
// The path of a list; the desktop folder for nil; empty for a virtual item.
std::string PidlToPath(PCIDL pidl);
std::string GetSpecialFolderPath(HWND owner, int csidl);
HRESULT GetSpecialFolderPidl(HWND owner, uint8_t csidl, PIDL* pidl);
// The first special folder 0 to 28 at this place; 28 when none is.
int PidlToSpecialFolder(PCIDL absolute);

// The system image list index of an absolute list (extraFlags: SHGFI_SMALLICON, SHGFI_OPENICON...).
int GetPidlIconIndex(PCIDL pidl, uint32_t extraFlags);
enum TScImageListSize : int { ilsSmall = 0, ilsLarge = 1 };
TSystemImageList* GetSystemImageList(TScImageListSize size);

enum TScDisplayNameKind : int { dnkNormal = 0, dnkInFolder = 1, dnkForParsing = 2 };
// The folder's name for an item (a nil folder is the Desktop); empty on failure.
void GetPidlDisplayName(IShellFolder* folder, PCIDL item, TScDisplayNameKind kind, std::string& name);
// The text of a name record about item. An offset is read only within the
// item's own bytes.
void StrRetToString(PCIDL item, const STRRET& strRet, std::string& text);
// Frees the allocated text of a STRRET_WSTR record.
void StrRetFree(STRRET& strRet);
