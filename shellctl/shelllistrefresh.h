#pragma once
// Reading a folder's items and telling what changed since the last reading:
// the work shared by the shell list's refresh and the shell tree's.

#include <cstdint>
#include <vector>

#include "platform/core/com.h"
#include "platform/shell/shellfolder.h"

// The lists of one enumeration, owned and freed with the shell's allocator.
class TScFolderItems {
public:
  TScFolderItems() = default;
  ~TScFolderItems();
  TScFolderItems(const TScFolderItems&) = delete;
  TScFolderItems& operator=(const TScFolderItems&) = delete;
  std::vector<PIDL>& Items() { return items_; }
  // Hands the list at index to the caller; the slot becomes nil.
  PIDL Take(size_t index);

private:
  std::vector<PIDL> items_;
};

// Reads folder with the SHCONTF_ flags. S_OK when all items came, or the
// error: E_FAIL and a refused enumeration mean "nothing to show" to callers,
// anything else is theirs to raise. *refused (when given) tells whether the
// folder refused to be read at all.
HRESULT EnumerateFolder(IShellFolder* folder, HWND owner, uint32_t flags, TScFolderItems& items,
                        bool* refused = nullptr);

struct TScKnownItem {
  PCIDL pidl;
  void* data;
};

// Matches the items shown against a fresh reading. By bytes, a file whose
// size or date changed is both vanished and new, so it gets fresh data;
// otherwise the folder's CompareIDs matches by name. vanished gets the data
// of items not read again; fresh keeps only the items not shown yet.
void DiffFolderItems(IShellFolder* folder, bool byBytes, const std::vector<TScKnownItem>& known,
                     TScFolderItems& fresh, std::vector<void*>& vanished);
