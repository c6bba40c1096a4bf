#pragma once
// A list of item lists with a data pointer each, sortable. With a parent
// folder, entries are ordered and matched by its CompareIDs; without, by
// their bytes. With an allocator the list owns the entries' lists and frees
// them with it; without, they stay the caller's.

#include <vector>

#include "platform/core/com.h"
#include "platform/core/stringlist.h"  // TDuplicates
#include "platform/shell/shellfolder.h"

class TScPidlList {
public:
  TScPidlList() = default;
  virtual ~TScPidlList();
  TScPidlList(const TScPidlList&) = delete;
  TScPidlList& operator=(const TScPidlList&) = delete;

  // The list itself is stored, not a copy. Sorted lists insert in order;
  // an equal entry is skipped (dupIgnore, its index is returned), put
  // before the equal ones (dupAccept) or refused with "TScPidlList:
  // Duplicate PIDL" (dupError).
  virtual int Add(PIDL pidl);
  virtual int AddObject(PIDL pidl, void* data);
  // -1 when absent.
  int IndexOf(PCIDL pidl);
  // Binary search of a sorted list: true when an equal entry is there;
  // index is that entry (for dupAccept the first that is not smaller), or
  // where the key would go.
  bool Find(PCIDL key, int& index);
  void Delete(int index);
  void Clear();

  PIDL GetPidl(int index) const;
  void* GetData(int index) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  int GetCapacity() const { return static_cast<int>(entries_.capacity()); }
  void SetCapacity(int capacity);

  bool Sorted() const { return sorted_; }
  // True sorts at once.
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates value) { duplicates_ = value; }
  IShellFolder* ParentFolder() const { return parentFolder_; }
  void SetParentFolder(IShellFolder* folder);
  IMalloc* Allocator() const { return allocator_; }
  void SetAllocator(IMalloc* allocator);

private:
  struct Entry {
    PIDL pidl;
    void* data;
  };
  int Compare(PCIDL entry, PCIDL key) const;
  void CheckIndex(int index) const;
  void FreePidl(PIDL pidl);

  std::vector<Entry> entries_;
  bool sorted_ = false;
  TDuplicates duplicates_ = dupError;
  IShellFolder* parentFolder_ = nullptr;
  IMalloc* allocator_ = nullptr;
};
