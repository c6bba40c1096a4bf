// A folder on disk (Home, a volume root, or a folder below them): its
// entries, names relative to it, and the file-system detail columns.

#include "platform/shell/idlistenum.h"
#include "platform/shell/namespacefolder.h"

namespace {

// Holds the folder twice: as a disk path for reading and parsing entries, and as absolute item
// bytes handed to the base class. Both must name the same folder.
class TFileSystemFolder final : public TNamespaceFolder {
public:
  TFileSystemFolder(std::string path, ItemBytes absolute) : TNamespaceFolder(std::move(absolute)), path_(std::move(path)) {}

  HRESULT ParseDisplayName(HWND, void*, const char* name, uint32_t* pchEaten, PIDL* ppidl,
                           uint32_t* pdwAttributes) override {
    if (!ppidl) return E_POINTER;
    *ppidl = nullptr;
    if (!name) return E_INVALIDARG;
    ParsedPath parsed;
    // Names are resolved against path_, and ReturnParsed turns the outcome, good or bad, into the
    // caller's results.
    HRESULT hr = ParseRelativePath(path_, name, parsed);
    return ReturnParsed(hr, parsed, name, pchEaten, ppidl, pdwAttributes);
  }

  HRESULT EnumObjects(HWND, uint32_t flags, IEnumIDList** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    std::vector<ItemBytes> items;
    // Unlike the desktop, which still has its fixed items, an unreadable folder fails here, and
    // *ppenum stays null.
    HRESULT hr = ReadEntries(flags, items);
    if (FAILED(hr)) return hr;
    *ppenum = new TIdListEnumerator(std::move(items));
    return S_OK;
  }

protected:
  std::string EntriesPath() const override { return path_; }
  std::optional<DetailsSet> Details() const override { return DetailsSet::FileSystem; }

private:
  std::string path_;
};

}  // namespace

// Takes both arguments by value and moves them on, so a caller can give up its own strings without
// a copy.
TNamespaceFolder* NewFileSystemFolder(std::string path, ItemBytes absolute) {
  return new TFileSystemFolder(std::move(path), std::move(absolute));
}
