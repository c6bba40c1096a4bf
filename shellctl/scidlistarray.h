#pragma once
// An absolute item list seen as an array of its items. The array neither
// copies nor frees the list; the list it hands out for its latest GetItem or
// GetAncestor is its own until its next such call or its end, so callers
// copy what they keep.

#include <cstddef>

#include "platform/shell/shelltypes.h"

class TScIdListArray {
public:
  explicit TScIdListArray(PCIDL absolute) : pidl_(absolute) {}
  // A list from outside, in a buffer of size bytes: it is checked first, and
  // one whose item sizes run past the buffer or that is not a list of this
  // namespace raises EOleSysError (E_INVALIDARG).
  TScIdListArray(const void* bytes, size_t size);
  ~TScIdListArray();
  TScIdListArray(const TScIdListArray&) = delete;
  TScIdListArray& operator=(const TScIdListArray&) = delete;

  // Items of the list; 0 without one.
  int GetCount() const;
  // A one-item list of the index's item. Raises "TScIdListArray - index %d
  // out of range" without a list, for a negative index, or an index at or
  // past Count while Count > 0; on an empty list index 0 gives an empty
  // list and larger ones nil.
  PCIDL GetItem(int index);
  // The first Count - n items: n = 0 the whole list, n = Count the Desktop
  // (an empty list); nil without a list, for n < 0 or n > Count.
  PCIDL GetAncestor(int n);

private:
  void KeepResult(PIDL result);

  PCIDL pidl_;
  PIDL last_ = nullptr;
};
