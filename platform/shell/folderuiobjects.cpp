// What a folder hands out for its items: their context menu, and the drop
// target of a folder item or of a Send To entry (a desktop entry linking to
// a folder, or starting a program).

#include <fstream>
#include <sstream>

#include "platform/shell/desktopentry.h"
#include "platform/core/applicationentry.h"
#include "platform/shell/folderdroptarget.h"
#include "platform/shell/idlist.h"
#include "platform/shell/itemcontextmenu.h"
#include "platform/shell/namespacefolder.h"

namespace {

// Desktop entries are small; anything else under the mouse is not read.
constexpr uint64_t kLargestEntry = 64 * 1024;

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& Path, uint64_t Size) {
  if (Size > kLargestEntry) return std::nullopt;
  std::ifstream in(Path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDesktopEntry(text.str());
}

IDropTarget* DropTargetOf(TNamespaceFolder& Folder, PCIDL Item) {
  auto item = ReadItem(Item);
  if (!item || !ILIsEmpty(ILNext(Item))) return nullptr;
  const std::string path = Folder.ItemPath(*item);
  if (path.empty()) return nullptr;
  if (item->IsFolder()) {
    uint32_t attributes = SFGAO_DROPTARGET;
    PCIDL items[] = {Item};
    if (FAILED(Folder.GetAttributesOf(1, items, &attributes)) || !(attributes & SFGAO_DROPTARGET)) return nullptr;
    return NewFolderDropTarget(path);
  }
  auto entry = item->kind == ItemKind::File ? ReadDesktopEntry(path, item->size) : std::nullopt;
  if (!entry) return nullptr;
  if (entry->type == "Application") {
    std::vector<std::string> command = ExecArguments(entry->exec, "");
    return command.empty() ? nullptr : NewProgramDropTarget(std::move(command));
  }
  const std::string target = entry->type == "Link" ? PathOfFileUrl(entry->url) : std::string();
  return target.empty() ? nullptr : NewFolderDropTarget(target);
}

}  // namespace

HRESULT TNamespaceFolder::GetUIObjectOf(HWND, uint32_t cidl, PCIDL* apidl, REFIID riid, uint32_t*, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (cidl == 0 || !apidl) return E_INVALIDARG;
  IUnknown* object = nullptr;
  if (riid == IID_IContextMenu) object = NewItemContextMenu(*this, cidl, apidl);
  else if (riid == IID_IDropTarget && cidl == 1) object = DropTargetOf(*this, apidl[0]);
  else return E_NOINTERFACE;
  if (!object) return E_INVALIDARG;
  *ppv = object;
  return S_OK;
}
