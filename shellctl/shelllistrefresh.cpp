/*
 * Reads a folder into lists owned by one holder, then sorts that reading into what is new and what
 * has vanished. EnumerateFolder fills the holder and DiffFolderItems cuts it down to the new
 * items. Lists still in the holder at its end are freed, so one that is to live on has to be taken
 * out with Take.
 */
#include "shellctl/shelllistrefresh.h"

#include "platform/shell/shellmalloc.h"
#include "shellctl/scpidllist.h"

namespace {

constexpr HRESULT kNoMoreItems = static_cast<HRESULT>(0x80070103);

}  // namespace

TScFolderItems::~TScFolderItems() {
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return;
  for (PIDL pidl : items_)
    if (pidl) allocator->Free(pidl);
  allocator->Release();
}

PIDL TScFolderItems::Take(size_t index) {
  PIDL pidl = items_.at(index);
  items_[index] = nullptr;
  return pidl;
}

HRESULT EnumerateFolder(IShellFolder* folder, HWND owner, uint32_t flags, TScFolderItems& items, bool* refused) {
  IEnumIDList* enumerator = nullptr;
  HRESULT hr = folder->EnumObjects(owner, flags, &enumerator);
  if (refused) *refused = FAILED(hr) || !enumerator;
  if (FAILED(hr) || !enumerator) return FAILED(hr) ? hr : E_FAIL;
  for (;;) {
    PIDL item = nullptr;
    uint32_t fetched = 0;
    hr = enumerator->Next(1, &item, &fetched);
    if (hr != S_OK || fetched != 1) break;
    items.Items().push_back(item);
  }
  enumerator->Release();
  // Both codes mark the normal end of the enumeration. On any other error the items read so far
  // stay in the holder.
  return hr == S_FALSE || hr == kNoMoreItems ? S_OK : hr;
}

void DiffFolderItems(IShellFolder* folder, bool byBytes, const std::vector<TScKnownItem>& known,
                     TScFolderItems& fresh, std::vector<void*>& vanished) {
  TScPidlList shown;
  // Known items that compare equal are all kept, so each can be paired with one fresh item.
  shown.SetDuplicates(dupAccept);
  if (!byBytes) shown.SetParentFolder(folder);
  shown.SetCapacity(static_cast<int>(known.size()));
  for (const TScKnownItem& item : known) shown.AddObject(const_cast<PIDL>(item.pidl), item.data);
  shown.SetSorted(true);

  std::vector<PIDL>& items = fresh.Items();
  std::vector<PIDL> added;
  // Runs from the back, and the reversed assign below restores the order. With A and B known and
  // B, C, D read, D and C are added, B is matched and deleted from shown, A is left as vanished,
  // and the result is C, D.
  for (size_t i = items.size(); i-- > 0;) {
    const int index = shown.IndexOf(items[i]);
    if (index >= 0) {
      shown.Delete(index);
    } else {
      added.push_back(fresh.Take(i));
    }
  }
  for (int i = 0; i < shown.GetCount(); ++i) vanished.push_back(shown.GetData(i));
  // The matched lists are freed; what is new keeps the folder's order.
  TScFolderItems discard;
  discard.Items().swap(items);
  items.assign(added.rbegin(), added.rend());
}
