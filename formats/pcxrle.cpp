/*
 * Expands PCX lines from a block of a stream and codes lines for writing. The decoder keeps its
 * buffer position and any unfinished run between calls, so lines must be requested in file order;
 * the encoder keeps nothing, and so never lets a run cross two lines.
 */
#include "formats/pcxrle.h"

#include <algorithm>

#include "platform/core/streams.h"

namespace {
constexpr uint8_t kCountFlag = 0xC0;
constexpr uint32_t kPcxMaxRun = 63;
constexpr int64_t kPcxBufferBytes = 64 * 1024;
}  // namespace

TPcxLineDecoder::TPcxLineDecoder(TStream& Stream, int64_t Size, bool Coded)
    : stream_(Stream), left_(std::max<int64_t>(Size, 0)), coded_(Coded),
      buffer_(static_cast<size_t>(std::min(left_, kPcxBufferBytes))) {}

// Overwrites the buffer, so it may be called only once pos_ has reached end_.
bool TPcxLineDecoder::Refill() {
  if (left_ <= 0) return false;
  const int64_t got = stream_.Read(buffer_.data(), std::min<int64_t>(left_, static_cast<int64_t>(buffer_.size())));
  // A stream that ends early ends the data.
  left_ = got > 0 ? left_ - got : 0;
  pos_ = 0;
  end_ = static_cast<size_t>(std::max<int64_t>(got, 0));
  return end_ > 0;
}

bool TPcxLineDecoder::Decode(std::span<uint8_t> Line) {
  size_t done = 0;
  if (!coded_) {
    while (done < Line.size() && (pos_ < end_ || Refill())) {
      const size_t n = std::min(Line.size() - done, end_ - pos_);
      std::copy_n(buffer_.begin() + static_cast<ptrdiff_t>(pos_), n, Line.begin() + static_cast<ptrdiff_t>(done));
      pos_ += n;
      done += n;
    }
  } else {
    while (done < Line.size()) {
      if (runCount_ == 0) {
        uint8_t code = 0;
        if (!NextByte(code)) break;
        if ((code & kCountFlag) != kCountFlag) {
          Line[done++] = code;
          continue;
        }
        if (!NextByte(runValue_)) break;
        // 0xC5 leaves a count of 5; 0xC0 leaves 0, so its value byte is consumed and nothing is
        // written.
        runCount_ = code & ~kCountFlag;
      }
      // With a run of 5 and 3 bytes of line left, 3 are written and 2 wait for the next call.
      size_t n = std::min<size_t>(runCount_, Line.size() - done);
      std::fill_n(Line.begin() + static_cast<ptrdiff_t>(done), n, runValue_);
      done += n;
      runCount_ -= static_cast<uint32_t>(n);
    }
  }
  std::fill(Line.begin() + static_cast<ptrdiff_t>(done), Line.end(), uint8_t{0});
  return done == Line.size();
}

void PcxEncodeLine(std::span<const uint8_t> Line, std::vector<uint8_t>& Out) {
  size_t i = 0;
  while (i < Line.size()) {
    const uint8_t value = Line[i];
    uint32_t run = 1;
    while (i + run < Line.size() && run < kPcxMaxRun && Line[i + run] == value) ++run;
    // A lone 0xC1 must go out as 0xC1 0xC1, since by itself it would be read as a count.
    if (run > 1 || (value & kCountFlag) == kCountFlag) {
      Out.push_back(static_cast<uint8_t>(kCountFlag | run));
      Out.push_back(value);
    } else {
      Out.push_back(value);
    }
    i += run;
  }
}
