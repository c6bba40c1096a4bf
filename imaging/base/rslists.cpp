/*
 * Stores a list as one byte block of item count times item size, so growing, deleting and copying
 * all work on raw bytes.
 */
#include "imaging/base/rslists.h"

#include <new>

#include "platform/core/exceptions.h"

TRsList::TRsList(int32_t ItemSize) : itemSize_(ItemSize) {}

void TRsList::Resize(int32_t NewCount) {
  try {
    data_.resize(static_cast<size_t>(NewCount) * static_cast<size_t>(itemSize_));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  // Set last, so a failed allocation leaves the old count.
  count_ = NewCount;
}

void TRsList::SetCount(int32_t NewCount) {
  if (NewCount < 0) throw ERangeError(SysConst::SRangeError);
  Resize(NewCount);
  changed_ |= 1;
}

void TRsList::Delete(int32_t Index) {
  if (Index < 0 || Index >= count_) return;
  auto size = static_cast<size_t>(itemSize_);
  // With 4-byte items, deleting index 2 erases bytes 8 to 11.
  auto at = data_.begin() + static_cast<ptrdiff_t>(Index * size);
  data_.erase(at, at + static_cast<ptrdiff_t>(size));
  --count_;
  changed_ |= 1;
}

void TRsList::Clear() {
  count_ = 0;
  changed_ = 0;
  data_ = {};
}

void TRsList::Assign(const TRsList& Source) {
  if (&Source == this) return;
  count_ = Source.count_;
  itemSize_ = Source.itemSize_;
  changed_ = Source.changed_;
  data_ = Source.data_;
}
