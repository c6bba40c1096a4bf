// The Desktop: Home, Computer and the entries of the desktop folder. Its path
// is the desktop folder's; it parses absolute paths and offers no detail
// columns of its own.

#include <cstring>

#include "platform/shell/itemnames.h"
#include "platform/shell/idlistenum.h"
#include "platform/shell/namespacefolder.h"
#include "platform/shell/shellplaces.h"

namespace {

class TDesktopFolder final : public TNamespaceFolder {
public:
  TDesktopFolder() : TNamespaceFolder({}) {}

  HRESULT ParseDisplayName(HWND, void*, const char* name, uint32_t* pchEaten, PIDL* ppidl,
                           uint32_t* pdwAttributes) override {
    if (!ppidl) return E_POINTER;
    *ppidl = nullptr;
    if (!name) return E_INVALIDARG;
    ParsedPath parsed;
    HRESULT hr;
    if (std::strcmp(name, kComputerParsingName) == 0) {
      parsed.items = MakeVirtualItem(ItemKind::Computer);
      hr = S_OK;
    } else if (name[0] == '/') {
      hr = ParseAbsolutePath(name, true, parsed);
    } else {
      std::string entries = EntriesPath();
      hr = entries.empty() ? E_INVALIDARG : ParseRelativePath(entries, name, parsed);
    }
    return ReturnParsed(hr, parsed, name, pchEaten, ppidl, pdwAttributes);
  }

  HRESULT EnumObjects(HWND, uint32_t flags, IEnumIDList** ppenum) override {
    if (!ppenum) return E_POINTER;
    std::vector<ItemBytes> items;
    if (flags & SHCONTF_FOLDERS) {
      items.push_back(MakeVirtualItem(ItemKind::Home));
      items.push_back(MakeVirtualItem(ItemKind::Computer));
    }
    // A desktop folder that cannot be read leaves Home and Computer.
    if (!EntriesPath().empty()) ReadEntries(flags, items);
    *ppenum = new TIdListEnumerator(std::move(items));
    return S_OK;
  }

protected:
  std::string EntriesPath() const override { return DesktopEntriesPath(); }
  std::optional<DetailsSet> Details() const override { return std::nullopt; }
  std::optional<std::string> OwnName(uint32_t flags) const override {
    return (flags & SHGDN_FORPARSING) ? ShellDesktopPath() : std::string("Desktop");
  }
};

}  // namespace

TNamespaceFolder* NewDesktopFolder() { return new TDesktopFolder(); }
