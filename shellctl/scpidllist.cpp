/*
 * Keeps item lists with a data pointer each, either in the order added or sorted. Compare defines
 * both order and equality, and Find, IndexOf, AddObject and SetSorted depend on it. Removal goes
 * through FreePidl, which does nothing while no allocator is set.
 */
#include "shellctl/scpidllist.h"

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "shellctl/pidlutils.h"

// Clear must come first, because it frees the entries through the allocator that
// SetAllocator(nullptr) then releases.
TScPidlList::~TScPidlList() {
  Clear();
  SetParentFolder(nullptr);
  SetAllocator(nullptr);
}

int TScPidlList::Compare(PCIDL entry, PCIDL key) const {
  if (parentFolder_) return static_cast<int16_t>(parentFolder_->CompareIDs(0, entry, key) & 0xFFFF);
  size_t entrySize = PidlSize(entry), keySize = PidlSize(key);
  size_t n = std::min(entrySize, keySize);
  const auto* a = reinterpret_cast<const uint8_t*>(entry);
  const auto* b = reinterpret_cast<const uint8_t*>(key);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  // With equal bytes up to the shorter length, the shorter list comes first.
  return entrySize == keySize ? 0 : (entrySize < keySize ? -1 : 1);
}

bool TScPidlList::Find(PCIDL key, int& index) {
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int middle = (lo + hi) / 2;
    int c = Compare(entries_[static_cast<size_t>(middle)].pidl, key);
    if (c < 0) {
      lo = middle + 1;
    } else {
      hi = middle - 1;
      if (c == 0) {
        found = true;
        // Ends the search at this hit, since lo is now above hi. With dupAccept the search goes on
        // to the left instead: for A, B, B, C and key B, middle is 1, then 0, and index ends at 1,
        // the first B.
        if (duplicates_ != dupAccept) lo = middle;
      }
    }
  }
  index = lo;
  return found;
}

int TScPidlList::IndexOf(PCIDL pidl) {
  if (sorted_) {
    int index;
    return Find(pidl, index) ? index : -1;
  }
  for (int i = 0; i < GetCount(); ++i)
    if (Compare(entries_[static_cast<size_t>(i)].pidl, pidl) == 0) return i;
  return -1;
}

int TScPidlList::Add(PIDL pidl) { return AddObject(pidl, nullptr); }

int TScPidlList::AddObject(PIDL pidl, void* data) {
  int index = GetCount();
  // Find sets index even when it returns false, and then it is the place to insert. In an unsorted
  // list index stays at the count, so the entry is appended.
  if (sorted_ && Find(pidl, index)) {
    // The new pidl is not stored here, so it stays the caller's to free even when the list has an
    // allocator; the same holds when dupError throws.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EListError("TScPidlList: Duplicate PIDL");
  }
  entries_.insert(entries_.begin() + index, Entry{pidl, data});
  return index;
}

void TScPidlList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format(SysConst::SListIndexError, index));
}

void TScPidlList::FreePidl(PIDL pidl) {
  if (allocator_ && pidl) allocator_->Free(pidl);
}

void TScPidlList::Delete(int index) {
  CheckIndex(index);
  FreePidl(entries_[static_cast<size_t>(index)].pidl);
  entries_.erase(entries_.begin() + index);
}

void TScPidlList::Clear() {
  for (const Entry& e : entries_) FreePidl(e.pidl);
  entries_.clear();
}

PIDL TScPidlList::GetPidl(int index) const {
  CheckIndex(index);
  return entries_[static_cast<size_t>(index)].pidl;
}

void* TScPidlList::GetData(int index) const {
  CheckIndex(index);
  return entries_[static_cast<size_t>(index)].data;
}

void TScPidlList::SetCapacity(int capacity) {
  if (capacity < GetCount()) throw EListError(Format("List capacity out of bounds (%d)", capacity));
  // reserve never lowers the capacity, so a smaller request first asks the vector to drop its
  // spare room.
  if (static_cast<size_t>(capacity) < entries_.capacity()) entries_.shrink_to_fit();
  entries_.reserve(static_cast<size_t>(capacity));
}

void TScPidlList::SetSorted(bool value) {
  if (value && !sorted_)
    // A stable merge stays within bounds even if a folder's order were not
    // consistent.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return Compare(a.pidl, b.pidl) < 0; });
  sorted_ = value;
}

// Entries are not sorted again here; in a sorted list, call SetSorted(false) and then
// SetSorted(true) so that Find searches in the new order. AddRef comes before Release so that
// passing the current folder again cannot destroy it.
void TScPidlList::SetParentFolder(IShellFolder* folder) {
  if (folder) folder->AddRef();
  if (parentFolder_) parentFolder_->Release();
  parentFolder_ = folder;
}

// Entries are freed by the allocator set at that time, so it must be the one their blocks came
// from.
void TScPidlList::SetAllocator(IMalloc* allocator) {
  if (allocator) allocator->AddRef();
  if (allocator_) allocator_->Release();
  allocator_ = allocator;
}
