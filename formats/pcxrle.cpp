#include "formats/pcxrle.h"

#include <algorithm>

namespace {
constexpr uint8_t kCountFlag = 0xC0;
constexpr uint32_t kMaxRun = 63;
}  // namespace

bool TPcxLineDecoder::Decode(std::span<uint8_t> Line) {
  size_t done = 0;
  if (!coded_) {
    done = std::min(Line.size(), data_.size() - pos_);
    std::copy_n(data_.begin() + static_cast<ptrdiff_t>(pos_), done, Line.begin());
    pos_ += done;
  } else {
    while (done < Line.size()) {
      if (runCount_ == 0) {
        if (pos_ >= data_.size()) break;
        uint8_t code = data_[pos_++];
        if ((code & kCountFlag) != kCountFlag) {
          Line[done++] = code;
          continue;
        }
        if (pos_ >= data_.size()) break;
        runCount_ = code & ~kCountFlag;
        runValue_ = data_[pos_++];
      }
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
    while (i + run < Line.size() && run < kMaxRun && Line[i + run] == value) ++run;
    if (run > 1 || (value & kCountFlag) == kCountFlag) {
      Out.push_back(static_cast<uint8_t>(kCountFlag | run));
      Out.push_back(value);
    } else {
      Out.push_back(value);
    }
    i += run;
  }
}
