#include "formats/gifsubblocks.h"

#include <algorithm>

#include "platform/core/streams.h"

namespace {

// Reads start small, for the short chains of extensions and small frames,
// and grow to the buffer's size.
constexpr int64_t kFirstRead = int64_t{4} << 10;
constexpr int64_t kBlockBytes = int64_t{64} << 10;

}  // namespace

TGifDataReader::TGifDataReader(TStream& Stream)
    : stream_(Stream), remaining_(std::max<int64_t>(Stream.Size() - Stream.Position(), 0)), read_(kFirstRead) {}

bool TGifDataReader::Refill() {
  if (remaining_ <= 0) return false;
  if (!buffer_) buffer_.reset(new uint8_t[kBlockBytes]);
  const int64_t got = stream_.Read(buffer_.get(), std::min(read_, remaining_));
  read_ = std::min(4 * read_, kBlockBytes);
  if (got <= 0) return false;
  remaining_ -= got;
  at_ = 0;
  end_ = got;
  return true;
}

std::span<const uint8_t> TGifDataReader::Next() {
  while (!done_) {
    if (at_ == end_ && !Refill()) {
      done_ = true;
      break;
    }
    if (blockLeft_ == 0) {
      blockLeft_ = buffer_[static_cast<size_t>(at_++)];
      if (blockLeft_ == 0) {
        terminated_ = done_ = true;
        // What was read past the terminator belongs to the blocks after it.
        stream_.Seek(at_ - end_, TSeekOrigin::soCurrent);
      }
      continue;
    }
    const int64_t n = std::min(blockLeft_, end_ - at_);
    const uint8_t* data = buffer_.get() + at_;
    at_ += n;
    blockLeft_ -= n;
    return {data, static_cast<size_t>(n)};
  }
  return {};
}

void TGifDataReader::Finish() {
  while (!Next().empty()) {
  }
}

void SkipGifSubBlocks(TStream& Stream) { TGifDataReader(Stream).Finish(); }
