// Computer: the root of the file system and the mounted volumes. It has no
// path; it parses absolute paths through the volumes.

#include "platform/shell/idlist.h"
#include "platform/shell/idlistenum.h"
#include "platform/shell/namespacefolder.h"
#include "platform/shell/volumes.h"

namespace {

class TComputerFolder final : public TNamespaceFolder {
public:
  using TNamespaceFolder::TNamespaceFolder;

  HRESULT ParseDisplayName(HWND, void*, const char* name, uint32_t* pchEaten, PIDL* ppidl,
                           uint32_t* pdwAttributes) override {
    if (!ppidl) return E_POINTER;
    *ppidl = nullptr;
    if (!name || name[0] != '/') return E_INVALIDARG;
    ParsedPath parsed;
    HRESULT hr = ParseAbsolutePath(name, false, parsed);
    // Relative to Computer: without the leading Computer item.
    if (SUCCEEDED(hr)) parsed.items.erase(parsed.items.begin(),
                                            parsed.items.begin() + ILFirstSize(reinterpret_cast<PCIDL>(parsed.items.data())));
    return ReturnParsed(hr, parsed, name, pchEaten, ppidl, pdwAttributes);
  }

  HRESULT EnumObjects(HWND, uint32_t flags, IEnumIDList** ppenum) override {
    if (!ppenum) return E_POINTER;
    std::vector<ItemBytes> items;
    if (flags & SHCONTF_FOLDERS)
      for (const Volume& v : LogicalVolumes()) items.push_back(MakeVolumeItem(v.root));
    *ppenum = new TIdListEnumerator(std::move(items));
    return S_OK;
  }

protected:
  std::string EntriesPath() const override { return {}; }
  std::optional<DetailsSet> Details() const override { return DetailsSet::Computer; }
};

}  // namespace

TNamespaceFolder* NewComputerFolder(ItemBytes absolute) { return new TComputerFolder(std::move(absolute)); }
