#pragma once
// Records and constants of the shell namespace: item-identifier lists, name
// records, column details and the flag sets of the folder interfaces.

#include <cstdint>

#include "platform/core/com.h"

// One item: its 16-bit size (these two bytes included) and its bytes. Items
// sit unaligned one after another; read them with memcpy.
struct SHITEMID {
  uint16_t cb;
  uint8_t abID[1];
};
// A run of items ended by a 16-bit zero; the bare terminator is the desktop.
struct ITEMIDLIST {
  SHITEMID mkid;
};
using PIDL = ITEMIDLIST*;
using PCIDL = const ITEMIDLIST*;

// Name records of GetDisplayNameOf. Wide strings are UTF-8 here.
enum : uint32_t { STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2 };
inline constexpr int STRRET_CSTR_SIZE = 260;
struct STRRET {
  uint32_t uType = STRRET_CSTR;
  union {
    char* pOleStr;     // STRRET_WSTR: task memory (CoTaskMemFree)
    uint32_t uOffset;  // STRRET_OFFSET: bytes from the start of the item list asked about
    char cStr[STRRET_CSTR_SIZE];
  };
  STRRET() : cStr{} {}
};

// Column alignment of SHELLDETAILS.fmt.
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
struct SHELLDETAILS {
  int fmt = LVCFMT_LEFT;
  int cxChar = 0;  // width in average characters
  STRRET str;
};

// Column states of IShellFolder2::GetDefaultColumnState.
enum : uint32_t {
  SHCOLSTATE_TYPE_STR = 0x1, SHCOLSTATE_TYPE_INT = 0x2, SHCOLSTATE_TYPE_DATE = 0x3,
  SHCOLSTATE_ONBYDEFAULT = 0x10,
};

// EnumObjects flags.
enum : uint32_t { SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80 };

// GetDisplayNameOf and SetNameOf flags.
enum : uint32_t {
  SHGDN_NORMAL = 0x0, SHGDN_INFOLDER = 0x1, SHGDN_FOREDITING = 0x1000, SHGDN_FORADDRESSBAR = 0x4000,
  SHGDN_FORPARSING = 0x8000,
};

// GetAttributesOf bits.
enum : uint32_t {
  SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_CANRENAME = 0x10,
  SFGAO_CANDELETE = 0x20, SFGAO_HASPROPSHEET = 0x40, SFGAO_DROPTARGET = 0x100,
  SFGAO_LINK = 0x10000, SFGAO_SHARE = 0x20000, SFGAO_READONLY = 0x40000,
  SFGAO_GHOSTED = 0x80000,  // hidden (dot) names; the controls draw them ghosted
  SFGAO_VALIDATE = 0x1000000, SFGAO_REMOVABLE = 0x2000000, SFGAO_FILESYSANCESTOR = 0x10000000,
  SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000, SFGAO_HASSUBFOLDER = 0x80000000,
};

// Special folders (SHGetSpecialFolderLocation).
enum : int {
  CSIDL_DESKTOP = 0x00, CSIDL_PERSONAL = 0x05, CSIDL_SENDTO = 0x09, CSIDL_DESKTOPDIRECTORY = 0x10, CSIDL_DRIVES = 0x11, CSIDL_APPDATA = 0x1A,
};

// Drive types of volumes.
enum : int {
  DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5, DRIVE_RAMDISK = 6,
};

// Interface identifiers of the shell.
inline constexpr IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellFolder2 = {0x93F2F68C, 0x1D1B, 0x11D3, {0xA3, 0x0E, 0x00, 0xC0, 0x4F, 0x79, 0xAB, 0xD1}};
inline constexpr IID IID_IShellDetails = {0x000214EC, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumIDList = {0x000214F2, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellIcon = {0x000214E5, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
