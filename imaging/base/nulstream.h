#pragma once
// A stream that stores nothing and only counts: saving into it tells the size
// a file would have.

#include <cstdint>

#include "platform/core/streams.h"

class TNulStream : public TStream {
public:
  // Move the position by Count, raise the size when passed, return Count.
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // From the end the position is size + Offset; seeking never changes the size
  // from there, and a position before the start becomes 0.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
  int64_t Advance(int64_t Count);
  int64_t MoveTo(int64_t NewPosition, bool RaisesSize);

  int64_t position_ = 0;
  int64_t size_ = 0;
};
