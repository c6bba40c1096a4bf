#pragma once
// The folder interfaces of the shell namespace. Every item-identifier list a
// method hands out is new, allocated with the shell's allocator (SHGetMalloc)
// and owned by the caller.

#include <cstdint>

#include "platform/core/com.h"
#include "platform/gui/window/winapi.h"
#include "platform/shell/shelltypes.h"

struct IEnumIDList : IUnknown {
  // S_OK while items come, S_FALSE once fewer than celt were left.
  virtual HRESULT Next(uint32_t celt, PIDL* rgelt, uint32_t* pceltFetched) = 0;
  virtual HRESULT Skip(uint32_t celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** ppenum) = 0;
};

struct IShellFolder : IUnknown {
  // A path (or, below the desktop, a name) to a new relative list; a name that
  // does not exist fails with the platform's file or path error. pdwAttributes
  // (optional) asks for attributes of the result as GetAttributesOf does.
  virtual HRESULT ParseDisplayName(HWND hwnd, void* pbc, const char* pszDisplayName, uint32_t* pchEaten,
                                   PIDL* ppidl, uint32_t* pdwAttributes) = 0;
  // SHCONTF_ flags; the folder is read when this is called, so a folder that
  // cannot be read fails here rather than in Next.
  virtual HRESULT EnumObjects(HWND hwnd, uint32_t grfFlags, IEnumIDList** ppenumIDList) = 0;
  // The folder of a relative list of one or more items.
  virtual HRESULT BindToObject(PCIDL pidl, void* pbc, REFIID riid, void** ppv) = 0;
  virtual HRESULT BindToStorage(PCIDL pidl, void* pbc, REFIID riid, void** ppv) = 0;
  // The low 16 bits of a success code are the signed order (0xFFFF less, 0
  // equal, 1 greater); lParam & 0xFFFF is the column. Folders come first,
  // size and time bytes are ignored and two different names are never equal.
  virtual HRESULT CompareIDs(intptr_t lParam, PCIDL pidl1, PCIDL pidl2) = 0;
  virtual HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) = 0;
  // Fills only the bits asked for in *rgfInOut; over several items, the bits
  // all of them have.
  virtual HRESULT GetAttributesOf(uint32_t cidl, PCIDL* apidl, uint32_t* rgfInOut) = 0;
  virtual HRESULT GetUIObjectOf(HWND hwndOwner, uint32_t cidl, PCIDL* apidl, REFIID riid, uint32_t* rgfReserved,
                                void** ppv) = 0;
  // Display names are the exact names on disk; SHGDN_FORPARSING gives paths.
  virtual HRESULT GetDisplayNameOf(PCIDL pidl, uint32_t uFlags, STRRET* pName) = 0;
  // Renames an item within this folder, never over an existing name; with an
  // owner window a failure is also shown in a message box.
  virtual HRESULT SetNameOf(HWND hwnd, PCIDL pidl, const char* pszName, uint32_t uFlags, PIDL* ppidlOut) = 0;
};

struct IShellFolder2 : IShellFolder {
  virtual HRESULT GetDefaultColumnState(uint32_t iColumn, uint32_t* pcsFlags) = 0;
  // pidl null asks for the column header.
  virtual HRESULT GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* psd) = 0;
};

struct IShellDetails : IUnknown {
  virtual HRESULT GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* pDetails) = 0;
  virtual HRESULT ColumnClick(uint32_t iColumn) = 0;
};

// The icon of an item of a folder, as an index into the system image lists.
enum : uint32_t { GIL_OPENICON = 0x1 };
struct IShellIcon : IUnknown {
  virtual HRESULT GetIconOf(PCIDL pidl, uint32_t flags, int* pIconIndex) = 0;
};
