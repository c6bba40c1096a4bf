#include "formats/gifsubblocks.h"

#include <algorithm>
#include <cstring>

#include "platform/core/streams.h"

namespace {

// Reads start small, for the short chains of extensions and small frames,
// and grow to the buffer's size.
constexpr int64_t kFirstRead = int64_t{4} << 10;
constexpr int64_t kBlockBytes = int64_t{64} << 10;

}  // namespace

TGifDataReader::TGifDataReader(TStream& Stream)
    : stream_(Stream), remaining_(std::max<int64_t>(Stream.Size() - Stream.Position(), 0)), read_(kFirstRead) {}

std::span<const uint8_t> TGifDataReader::Next() {
  while (!done_) {
    if (remaining_ <= 0) {
      done_ = true;
      break;
    }
    if (!buffer_) buffer_.reset(new uint8_t[kBlockBytes]);
    uint8_t* raw = buffer_.get();
    const int64_t got = stream_.Read(raw, std::min(read_, remaining_));
    read_ = std::min(4 * read_, kBlockBytes);
    if (got <= 0) {
      done_ = true;
      break;
    }
    remaining_ -= got;
    // The length bytes are dropped in place: data only ever moves towards the front.
    int64_t in = 0;
    uint8_t* out = raw;
    while (in < got) {
      if (blockLeft_ == 0) {
        blockLeft_ = raw[in++];
        if (blockLeft_ == 0) {
          terminated_ = done_ = true;
          stream_.Seek(in - got, TSeekOrigin::soCurrent);
          break;
        }
        continue;
      }
      const int64_t n = std::min(blockLeft_, got - in);
      if (out != raw + in) std::memmove(out, raw + in, static_cast<size_t>(n));
      out += n;
      in += n;
      blockLeft_ -= n;
    }
    if (out > raw) return {raw, static_cast<size_t>(out - raw)};
  }
  return {};
}

void TGifDataReader::Finish() {
  while (!Next().empty()) {
  }
}

void SkipGifSubBlocks(TStream& Stream) { TGifDataReader(Stream).Finish(); }
