#pragma once
// The common part of the namespace's folders. Every folder knows every kind
// of item (Home, Computer, volumes, entries of a folder on disk), so binding,
// comparing, naming, attributes, icons and renaming live here; the Desktop,
// Computer and file-system folders differ in what they hold, how they parse
// names and which detail columns they offer.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/folderdetails.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/pathparsing.h"
#include "platform/shell/shellfolder.h"

class TNamespaceFolder : public IShellFolder2, public IShellIcon {
public:
  // absolute: the folder's own item list from the Desktop, without terminator.
  explicit TNamespaceFolder(ItemBytes absolute) : absolute_(std::move(absolute)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  HRESULT BindToObject(PCIDL pidl, void* pbc, REFIID riid, void** ppv) override;
  HRESULT BindToStorage(PCIDL pidl, void* pbc, REFIID riid, void** ppv) override;
  HRESULT CompareIDs(intptr_t lParam, PCIDL pidl1, PCIDL pidl2) override;
  HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) override;
  HRESULT GetAttributesOf(uint32_t cidl, PCIDL* apidl, uint32_t* rgfInOut) override;
  HRESULT GetUIObjectOf(HWND hwndOwner, uint32_t cidl, PCIDL* apidl, REFIID riid, uint32_t* rgfReserved,
                        void** ppv) override;
  HRESULT GetDisplayNameOf(PCIDL pidl, uint32_t uFlags, STRRET* pName) override;
  HRESULT SetNameOf(HWND hwnd, PCIDL pidl, const char* pszName, uint32_t uFlags, PIDL* ppidlOut) override;
  HRESULT GetDefaultColumnState(uint32_t iColumn, uint32_t* pcsFlags) override;
  HRESULT GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* psd) override;
  HRESULT GetIconOf(PCIDL pidl, uint32_t flags, int* pIconIndex) override;

  // The path of an item of this folder; empty for a virtual one.
  std::string ItemPath(const ItemView& item) const;
  // The folder's own item list from the Desktop, without terminator.
  const ItemBytes& AbsoluteBytes() const { return absolute_; }

protected:
  // The folder on disk whose entries this folder holds; empty for none.
  virtual std::string EntriesPath() const = 0;
  // Null when the folder offers no detail columns (and so no IShellFolder2).
  virtual std::optional<DetailsSet> Details() const = 0;
  // The folder's own name (for an empty list); nullopt when it has none.
  virtual std::optional<std::string> OwnName(uint32_t flags) const;

  // The entries of EntriesPath() that the SHCONTF_ flags admit.
  HRESULT ReadEntries(uint32_t flags, std::vector<ItemBytes>& out) const;
  // Hands out a parsed list and the attributes asked for of its last item.
  HRESULT ReturnParsed(HRESULT hr, const ParsedPath& parsed, const char* name, uint32_t* pchEaten,
                       PIDL* ppidl, uint32_t* pdwAttributes) const;

private:
  HRESULT BindChild(PCIDL pidl, TNamespaceFolder** child);

  ItemBytes absolute_;
  std::atomic<ULONG> refs_{1};
};

// New folders, each with one reference held by the caller.
TNamespaceFolder* NewDesktopFolder();
TNamespaceFolder* NewComputerFolder(ItemBytes absolute);
TNamespaceFolder* NewFileSystemFolder(std::string path, ItemBytes absolute);
