/*
 * Gives a folder's items their paths, names, order, attributes and subfolders, working from the
 * item bytes and from EntriesPath, the directory that holds the entries. Methods that accept a
 * longer list handle one level themselves, bind to the child folder and pass the rest on, so each
 * level is read by the folder it belongs to. BindChild creates that child and extends absolute_
 * with the item's bytes. Temporary folders are released once the inner call returns.
 */
#include "platform/shell/namespacefolder.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>

#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/changenotify.h"
#include "platform/shell/filetypes.h"
#include "platform/shell/idlist.h"
#include "platform/shell/itemattributes.h"
#include "platform/shell/itemnames.h"
#include "platform/shell/itemorder.h"
#include "platform/shell/renamenoreplace.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellplaces.h"
#include "platform/shell/strret.h"
#include "platform/shell/volumes.h"

namespace {

// Packs the order into the low 16 bits of a success code, where the caller reads it as a signed
// short: -1 becomes 0xFFFF and the HRESULT still counts as success.
HRESULT OrderResult(int order) { return MAKE_HRESULT(0, 0, static_cast<uint16_t>(static_cast<int16_t>(order))); }

// A slash would turn the rename into a move to another folder, and "." and ".." name folders that
// already exist.
bool IsAcceptableNewName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

const uint8_t* Bytes(PCIDL pidl) { return reinterpret_cast<const uint8_t*>(pidl); }

}  // namespace

HRESULT TNamespaceFolder::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // IShellFolder2 is offered only when the folder has detail columns; without them the caller gets
  // E_NOINTERFACE and can fall back to IShellFolder.
  if (riid == IID_IUnknown || riid == IID_IShellFolder)
    *ppv = static_cast<IShellFolder*>(this);
  else if (riid == IID_IShellFolder2 && Details())
    *ppv = static_cast<IShellFolder2*>(this);
  else if (riid == IID_IShellIcon)
    *ppv = static_cast<IShellIcon*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG TNamespaceFolder::Release() {
  // The count is copied first because refs_ is gone after the delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The default for a folder without a name of its own; GetDisplayNameOf then refuses an empty list.
std::optional<std::string> TNamespaceFolder::OwnName(uint32_t) const { return std::nullopt; }

// An empty result means the item has no place on disk. That holds for Computer, and for an entry
// when this folder has no directory of entries; ItemAttributes and BindChild both rely on it.
std::string TNamespaceFolder::ItemPath(const ItemView& item) const {
  switch (item.kind) {
    case ItemKind::Home: return ShellHomePath();
    case ItemKind::Computer: return {};
    case ItemKind::Volume: return std::string(item.name);
    default: {
      std::string folder = EntriesPath();
      return folder.empty() ? std::string() : JoinPath(folder, item.name);
    }
  }
}

// Creates the folder for the first item of the list and ignores what follows. On success the
// caller owns one reference and must release it; on failure child is null.
HRESULT TNamespaceFolder::BindChild(PCIDL pidl, TNamespaceFolder** child) {
  *child = nullptr;
  auto item = ReadItem(pidl);
  if (!item || !item->IsFolder()) return E_INVALIDARG;
  ItemBytes absolute = absolute_;
  // Adds the item without a terminator, so that a deeper bind can append the next item directly.
  absolute.insert(absolute.end(), Bytes(pidl), Bytes(pidl) + ILFirstSize(pidl));
  if (item->kind == ItemKind::Computer) {
    *child = NewComputerFolder(std::move(absolute));
  } else {
    std::string path = ItemPath(*item);
    if (path.empty()) return E_INVALIDARG;
    *child = NewFileSystemFolder(std::move(path), std::move(absolute));
  }
  return S_OK;
}

// Goes down one item per call: for a list of Computer, "/" and "usr" this folder binds Computer,
// Computer binds "/", and that one binds "usr" and answers for riid.
HRESULT TNamespaceFolder::BindToObject(PCIDL pidl, void* pbc, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (ILIsEmpty(pidl)) return E_INVALIDARG;
  TNamespaceFolder* child = nullptr;
  HRESULT hr = BindChild(pidl, &child);
  if (FAILED(hr)) return hr;
  PCIDL rest = ILNext(pidl);
  hr = ILIsEmpty(rest) ? child->QueryInterface(riid, ppv) : child->BindToObject(rest, pbc, riid, ppv);
  // The object returned holds its own reference. If the inner call failed, this drops the last one
  // here and the child goes away.
  child->Release();
  return hr;
}

HRESULT TNamespaceFolder::BindToStorage(PCIDL, void*, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return E_NOTIMPL;
}

// Compares level by level until two items differ. A list that ends first sorts first, so a folder
// comes before what it contains.
HRESULT TNamespaceFolder::CompareIDs(intptr_t lParam, PCIDL pidl1, PCIDL pidl2) {
  if (!pidl1 || !pidl2) return E_INVALIDARG;
  bool empty1 = ILIsEmpty(pidl1), empty2 = ILIsEmpty(pidl2);
  if (empty1 || empty2) return OrderResult(empty1 == empty2 ? 0 : (empty1 ? -1 : 1));
  auto a = ReadItem(pidl1), b = ReadItem(pidl2);
  if (!a || !b) return E_INVALIDARG;
  // The low 16 bits of lParam choose the column; the whole value is passed on, so the deeper
  // levels use the same column.
  int order = CompareItems(*a, *b, static_cast<int>(lParam & 0xFFFF));
  if (order != 0) return OrderResult(order);
  PCIDL rest1 = ILNext(pidl1), rest2 = ILNext(pidl2);
  empty1 = ILIsEmpty(rest1);
  empty2 = ILIsEmpty(rest2);
  if (empty1 || empty2) return OrderResult(empty1 == empty2 ? 0 : (empty1 ? -1 : 1));
  TNamespaceFolder* child = nullptr;
  // The first items have compared equal, so the child of pidl1 serves for both remainders.
  HRESULT hr = BindChild(pidl1, &child);
  if (FAILED(hr)) return hr;
  hr = child->CompareIDs(lParam, rest1, rest2);
  child->Release();
  return hr;
}

HRESULT TNamespaceFolder::CreateViewObject(HWND, REFIID, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Keeps the bits that all the items share: the result starts as the full mask and each item can
// only take bits away. The caller's value is left alone on an error.
HRESULT TNamespaceFolder::GetAttributesOf(uint32_t cidl, PCIDL* apidl, uint32_t* rgfInOut) {
  if (!rgfInOut) return E_POINTER;
  uint32_t mask = *rgfInOut;
  // With no items the question is about the folder itself; SFGAO_VALIDATE then drops what is
  // remembered about volumes.
  if (cidl == 0) {
    if (mask & SFGAO_VALIDATE) InvalidateVolumes();
    return S_OK;
  }
  if (!apidl) return E_POINTER;
  uint32_t result = mask;
  for (uint32_t i = 0; i < cidl; ++i) {
    auto item = ReadItem(apidl[i]);
    // Items must be direct children, since ItemPath resolves a name against this folder.
    if (!item || !ILIsEmpty(ILNext(apidl[i]))) return E_INVALIDARG;
    result &= ItemAttributes(*item, ItemPath(*item), mask);
  }
  *rgfInOut = result;
  return S_OK;
}

// Names the folder itself for an empty list, passes a longer list to the last item's parent, and
// otherwise names the single item.
HRESULT TNamespaceFolder::GetDisplayNameOf(PCIDL pidl, uint32_t uFlags, STRRET* pName) {
  if (!pName) return E_POINTER;
  if (ILIsEmpty(pidl)) {
    auto own = OwnName(uFlags);
    if (!own) return E_INVALIDARG;
    StrRetFromText(*own, pName);
    return S_OK;
  }
  PCIDL last = ILFindLastID(pidl);
  if (last != pidl) {
    // The last item is named by its own folder; an offset then counts from the whole list.
    PIDL parent = ILCloneFirstN(pidl, ILItemCount(pidl) - 1);
    if (!parent) return E_OUTOFMEMORY;
    IShellFolder* folder = nullptr;
    HRESULT hr = BindToObject(parent, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
    ILFree(parent);
    if (FAILED(hr)) return hr;
    hr = folder->GetDisplayNameOf(last, uFlags, pName);
    folder->Release();
    // The inner folder counted from the start of the last item. With a 30-byte item in front, its
    // offset 24 becomes 54 in the caller's list.
    if (SUCCEEDED(hr) && pName->uType == STRRET_OFFSET)
      pName->uOffset += static_cast<uint32_t>(Bytes(last) - Bytes(pidl));
    return hr;
  }
  auto item = ReadItem(pidl);
  if (!item) return E_INVALIDARG;
  bool parsing = uFlags & SHGDN_FORPARSING, inFolder = uFlags & SHGDN_INFOLDER;
  // Asks for the full path, or for a volume, Home or Computer in any parsing form, because those
  // have no name that could be parsed within the folder. An entry asked for by its in-folder
  // parsing name goes on to the next case.
  if (parsing && (!inFolder || !item->IsFileSystemEntry())) {
    std::string path = item->kind == ItemKind::Computer ? kComputerParsingName : ItemPath(*item);
    return StrRetAllocated(path, pName) ? S_OK : E_OUTOFMEMORY;
  }
  if (item->IsFileSystemEntry() && inFolder) {
    // The name already lies in the item's bytes, ending in a NUL, so its position is returned
    // instead of a copy.
    pName->uType = STRRET_OFFSET;
    pName->uOffset = kItemHeaderSize;
    return S_OK;
  }
  StrRetFromText(ItemDisplayName(*item), pName);
  return S_OK;
}

// Renames an entry on disk and, if asked, returns its new item, which the caller must free.
// Volumes, Home and Computer are refused with E_ACCESSDENIED.
HRESULT TNamespaceFolder::SetNameOf(HWND hwnd, PCIDL pidl, const char* pszName, uint32_t, PIDL* ppidlOut) {
  if (ppidlOut) *ppidlOut = nullptr;
  if (!pszName || ILIsEmpty(pidl) || !ILIsEmpty(ILNext(pidl))) return E_INVALIDARG;
  auto item = ReadItem(pidl);
  if (!item) return E_INVALIDARG;
  std::string folder = EntriesPath();
  if (!item->IsFileSystemEntry() || folder.empty()) return E_ACCESSDENIED;
  std::string oldName(item->name), newName(pszName);
  int error = IsAcceptableNewName(newName) ? 0 : EINVAL;
  // An unchanged name counts as success without a rename; otherwise the target would already exist
  // and be refused.
  if (!error && newName != oldName) error = RenameNoReplace(JoinPath(folder, oldName), JoinPath(folder, newName));
  if (error) {
    if (hwnd)
      MessageBox(hwnd, Format("Cannot rename %s: %s", oldName, SysErrorMessage(error)),
                 "Error Renaming File or Folder", MB_OK | MB_ICONERROR);
    return error == EINVAL ? HRESULT_FROM_WIN32(ERROR_INVALID_NAME) : HResultFromErrno(error);
  }
  if (!ppidlOut) return S_OK;
  // Read again from disk because more than the name may differ: a new leading dot sets the hidden
  // flag. The rename has already happened, so an error from here on does not undo it.
  auto renamed = MakeFileSystemItem(folder, newName);
  if (!renamed) return HResultFromErrno(errno);
  *ppidlOut = ItemToPidl(*renamed);
  return *ppidlOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT TNamespaceFolder::GetDefaultColumnState(uint32_t iColumn, uint32_t* pcsFlags) {
  auto set = Details();
  return set ? DetailsColumnState(*set, iColumn, pcsFlags) : E_NOTIMPL;
}

HRESULT TNamespaceFolder::GetDetailsOf(PCIDL pidl, uint32_t iColumn, SHELLDETAILS* psd) {
  auto set = Details();
  if (!set) return E_NOTIMPL;
  // A null list asks for the column's heading rather than an item's value.
  if (!pidl) return DetailsOf(*set, nullptr, iColumn, psd);
  auto item = ReadItem(pidl);
  if (!item) return E_INVALIDARG;
  return DetailsOf(*set, &*item, iColumn, psd);
}

HRESULT TNamespaceFolder::GetIconOf(PCIDL pidl, uint32_t flags, int* pIconIndex) {
  if (!pIconIndex) return E_POINTER;
  // The icon depends on the last item's own bytes, so a longer list needs no binding.
  auto item = ReadItem(ILFindLastID(pidl));
  if (!item) return E_INVALIDARG;
  *pIconIndex = ItemIconIndex(*item, flags & GIL_OPENICON);
  return S_OK;
}

// Appends the matching entries to out, in the order the directory gives them. The names are
// collected first and the directory closed before each entry is examined; a read error returns
// before out is touched.
HRESULT TNamespaceFolder::ReadEntries(uint32_t flags, std::vector<ItemBytes>& out) const {
  std::string folder = EntriesPath();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return HResultFromErrno(errno);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    // readdir returns null both at the end and on an error, and errno alone tells them apart, so
    // it is cleared before each call.
    errno = 0;
  }
  // Saved before closedir, which may change errno.
  int readError = errno;
  closedir(dir);
  if (readError) return E_FAIL;
  NoteFolderEnumerated(folder);
  for (const std::string& name : names) {
    if (name.front() == '.' && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
    auto item = MakeFileSystemItem(folder, name);
    if (!item) continue;  // gone meanwhile
    // A link to a directory counts as a folder here, because its item took the kind of its target.
    bool isFolder = ReadItem(reinterpret_cast<PCIDL>(item->data()))->IsFolder();
    if (flags & (isFolder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) out.push_back(std::move(*item));
  }
  return S_OK;
}

// Turns a finished parse into the caller's outputs. A failed hr passes straight through and leaves
// the outputs as they were, so ppidl must be set by the caller beforehand.
HRESULT TNamespaceFolder::ReturnParsed(HRESULT hr, const ParsedPath& parsed, const char* name, uint32_t* pchEaten,
                                       PIDL* ppidl, uint32_t* pdwAttributes) const {
  if (FAILED(hr)) return hr;
  *ppidl = ILFromBytes(parsed.items.data(), parsed.items.size());
  if (!*ppidl) return E_OUTOFMEMORY;
  // The whole text counts as consumed, since a parse that gets here has used all of it.
  if (pchEaten) *pchEaten = static_cast<uint32_t>(std::strlen(name));
  // The value goes in as the mask of wanted bits and comes out as the answer for the last item,
  // whose path the parse has already worked out.
  if (pdwAttributes) {
    auto last = ReadItem(ILFindLastID(*ppidl));
    *pdwAttributes = last ? ItemAttributes(*last, parsed.lastPath, *pdwAttributes) : 0;
  }
  return S_OK;
}
