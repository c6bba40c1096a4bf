#include "formats/jpegscanbits.h"

#include <algorithm>

#include "platform/core/streams.h"

namespace {

constexpr size_t kBufferBytes = size_t{1} << 16;
constexpr size_t kPad = 8;  // zero bytes after a finished segment, for the last loads

}  // namespace

TByteSource::TByteSource(TStream& stream) : stream_(stream), buffer_(kBufferBytes) {}

bool TByteSource::Fill() {
  const int64_t got = stream_.Read(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  if (got <= 0) return false;
  at_ = 0;
  end_ = static_cast<size_t>(got);
  return true;
}

bool TByteSource::Read(uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!Next(out[i])) return false;
  return true;
}

bool TByteSource::Skip(size_t count) {
  while (count > 0) {
    if (at_ == end_ && !Fill()) return false;
    const size_t step = std::min(count, end_ - at_);
    at_ += step;
    count -= step;
  }
  return true;
}

size_t TByteSource::CopyBeforeFF(uint8_t* out, size_t limit) {
  if (at_ == end_ && !Fill()) return 0;
  const uint8_t* from = &buffer_[at_];
  const size_t available = std::min(limit, end_ - at_);
  const void* ff = std::memchr(from, 0xFF, available);
  const size_t run = ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - from) : available;
  std::memcpy(out, from, run);
  at_ += run;
  return run;
}

TScanSegments::TScanSegments(TByteSource& source) : source_(source), clean_(kBufferBytes + kPad) {}

TBitState TScanSegments::Start() {
  finished_ = false;
  marker_ = -1;
  padding_ = 0;
  return TBitState{0, 0, clean_.data(), clean_.data()};
}

void TScanSegments::LoadMore(TBitState& s) {
  // The few bytes not loaded yet go to the front; the segment follows them.
  const auto left = static_cast<size_t>(s.end - s.at);
  std::memmove(clean_.data(), s.at, left);
  size_t filled = left;
  const size_t capacity = clean_.size() - kPad;
  while (!finished_ && filled < capacity) {
    const size_t run = source_.CopyBeforeFF(&clean_[filled], capacity - filled);
    filled += run;
    if (run > 0) continue;
    uint8_t b = 0;
    if (!source_.Next(b)) {  // the data's end
      finished_ = true;
      break;
    }
    // An 0xFF: a stuffed zero follows, or fill bytes and a marker.
    if (!source_.Next(b)) {
      finished_ = true;
      break;
    }
    if (b == 0) {
      clean_[filled++] = 0xFF;
      continue;
    }
    while (b == 0xFF && source_.Next(b)) {
    }
    finished_ = true;
    marker_ = b == 0xFF ? -1 : b;
  }
  if (finished_) std::fill_n(clean_.begin() + static_cast<ptrdiff_t>(filled), kPad, 0);
  s.at = clean_.data();
  s.end = clean_.data() + filled;
}

TBitState TScanSegments::More(TBitState s) {
  if (!finished_) LoadMore(s);
  // The zeros after a finished segment's end make every load whole.
  s.bits |= LoadBigEndian64(s.at) >> s.count;
  const uint8_t* next = s.at + ((63 - s.count) >> 3);
  s.count |= 56;
  if (next > s.end) {
    padding_ += next - s.end;
    next = s.end;
  }
  s.at = next;
  return s;
}

std::optional<TBitState> TScanSegments::Restart(TBitState s, int expected) {
  if (!finished_) LoadMore(s);  // the marker may come right after the bytes loaded
  const int64_t left = 8 * (s.end - s.at) + s.count - 8 * padding_;
  if (!finished_ || marker_ != 0xD0 + expected || left < 0 || left >= 8) return std::nullopt;
  return Start();
}
