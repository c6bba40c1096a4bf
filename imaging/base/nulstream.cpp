/*
 * Reads and writes both count through Advance, and position changes end in MoveTo, which keeps
 * position_ at 0 or above and never lets size_ shrink.
 */
#include "imaging/base/nulstream.h"

#include <algorithm>
#include <limits>

int64_t TNulStream::MoveTo(int64_t NewPosition, bool RaisesSize) {
  position_ = std::max<int64_t>(NewPosition, 0);
  if (RaisesSize) size_ = std::max(size_, position_);
  return position_;
}

int64_t TNulStream::Advance(int64_t Count) {
  if (Count <= 0) return 0;
  // The sum would overflow, so the call reports 0 bytes and leaves position and size unchanged.
  if (Count > std::numeric_limits<int64_t>::max() - position_) return 0;
  MoveTo(position_ + Count, true);
  return Count;
}

int64_t TNulStream::Read(void*, int64_t Count) { return Advance(Count); }

int64_t TNulStream::Write(const void*, int64_t Count) { return Advance(Count); }

int64_t TNulStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: return MoveTo(Offset, true);
    case TSeekOrigin::soCurrent: return MoveTo(position_ + Offset, true);
    // With size 10, an Offset of 5 gives position 15 and size 10; a following one-byte write makes
    // both 16.
    case TSeekOrigin::soEnd: return MoveTo(size_ + Offset, false);
  }
  return position_;
}
