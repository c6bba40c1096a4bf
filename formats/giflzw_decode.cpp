#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "formats/giflzw.h"
#include "formats/giflzw_rows.h"
#include "formats/gifsubblocks.h"
#include "platform/core/exceptions.h"
#include "platform/core/scopeexit.h"
#include "platform/core/streams.h"
#include "platform/graphics/pixelblock.h"

namespace {

constexpr int kMaxCodes = 1 << kMaxCodeWidth;

// Codes least significant bit first from the data sub-blocks.
class CodeReader {
public:
  explicit CodeReader(TGifDataReader& Source) : source_(Source) {}

  // False when fewer than Width bits are left.
  bool Next(int Width, int& Code) {
    if (bits_ < Width) {
      if (pos_ + 8 <= data_.size()) {
        // Whole bytes up to 56 or more bits, from one unaligned load.
        const size_t take = static_cast<size_t>(63 - bits_) >> 3;
        uint64_t word;
        std::memcpy(&word, data_.data() + pos_, 8);
        acc_ |= (word & (~uint64_t{0} >> (64 - 8 * take))) << bits_;
        pos_ += take;
        bits_ += static_cast<int>(8 * take);
      } else if (!RefillSlowly(Width)) {
        return false;
      }
    }
    Code = static_cast<int>(acc_ & ((uint64_t{1} << Width) - 1));
    acc_ >>= Width;
    bits_ -= Width;
    return true;
  }

private:
  // Byte by byte across the end of a sub-block.
  bool RefillSlowly(int Width) {
    while (bits_ < Width) {
      while (bits_ <= 56 && pos_ < data_.size()) {
        acc_ |= static_cast<uint64_t>(data_[pos_++]) << bits_;
        bits_ += 8;
      }
      if (bits_ >= Width) break;
      data_ = source_.Next();
      pos_ = 0;
      if (data_.empty()) return false;
    }
    return true;
  }

  TGifDataReader& source_;
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  uint64_t acc_ = 0;
  int bits_ = 0;
};

// Copies Count bytes to To from From, which ends at or before To. Most
// strings are a few pixels long: they are moved in one or two loads and
// stores, without a call.
inline void CopyString(uint8_t* To, const uint8_t* From, int64_t Count) {
  auto move = [&](auto word) {
    constexpr int64_t n = sizeof(word);
    std::memcpy(&word, From, n);
    std::memcpy(To, &word, n);
    std::memcpy(&word, From + Count - n, n);
    std::memcpy(To + Count - n, &word, n);
  };
  if (Count >= 16) {
    std::memcpy(To, From, static_cast<size_t>(Count));
  } else if (Count >= 8) {
    move(uint64_t{});
  } else if (Count >= 4) {
    move(uint32_t{});
  } else if (Count >= 2) {
    move(uint16_t{});
  } else {
    To[0] = From[0];
  }
}

// Decodes into Out, one index a byte in stored order, and returns the number of
// pixels produced. A table entry is the place in Out where its string was
// written first, so a code's string is copied from there: every entry lies in
// pixels already written, and the table can neither loop nor overflow.
int64_t DecodeCodes(TGifDataReader& Data, int MinCodeSize, uint8_t* Out, int64_t Total) {
  const int clearCode = 1 << MinCodeSize;
  const int endCode = clearCode + 1;
  struct Entry {
    int64_t start;
    int32_t length;
  };
  std::array<Entry, kMaxCodes> table;

  int width = 0, limit = 0, nextFree = 0;
  bool full = false;
  auto reset = [&] {
    width = MinCodeSize + 1;
    limit = 1 << width;
    nextFree = endCode + 1;
    full = false;
  };
  reset();
  // Data that does not begin with a clear code is read as if it did.
  bool afterClear = true;
  int64_t prevStart = 0;
  int32_t prevLength = 0;
  int64_t pos = 0;
  CodeReader reader(Data);
  int code = 0;
  while (pos < Total && reader.Next(width, code)) {
    if (code == clearCode) {
      reset();
      afterClear = true;
      continue;
    }
    if (code == endCode) {
      if (afterClear) throw EInvalidGraphic(kCorruptedGif);
      break;
    }
    if (afterClear || code < clearCode) {
      // A single pixel; right after a clear any code above the literals stands for 0.
      Out[pos] = static_cast<uint8_t>(code < clearCode ? code : 0);
      if (afterClear) {
        afterClear = false;
      } else if (!full) {
        table[static_cast<size_t>(nextFree)] = {prevStart, prevLength + 1};
        ++nextFree;
      }
      prevStart = pos;
      prevLength = 1;
      ++pos;
    } else {
      Entry string;
      if (code < nextFree) {
        string = table[static_cast<size_t>(code)];
      } else if (code == nextFree && !full) {
        // The previous string followed by its own first pixel.
        string = {prevStart, prevLength + 1};
      } else {
        throw EInvalidGraphic(kCorruptedGif);
      }
      const int64_t count = std::min<int64_t>(string.length, Total - pos);
      const uint8_t* from = Out + string.start;
      uint8_t* to = Out + pos;
      if (string.start + count <= pos) {
        CopyString(to, from, count);
      } else {
        for (int64_t i = 0; i < count; ++i) to[i] = from[i];
      }
      if (!full) {
        table[static_cast<size_t>(nextFree)] = {prevStart, prevLength + 1};
        ++nextFree;
      }
      prevStart = pos;
      prevLength = string.length;
      pos += count;
    }
    // A full table stays as it is until a clear code comes; encoders may defer it.
    if (!full && nextFree == limit) {
      if (width < kMaxCodeWidth) {
        ++width;
        limit <<= 1;
      } else {
        full = true;
      }
    }
  }
  return pos;
}

// The codes of a table filling from its first entry to its last, at the
// narrowest widths (minimum code size 1): each adds one entry, one longer at
// most than the string before, so the k-th code after a clear stands for at
// most k + 1 pixels. Returns the pixels; Bits is what the codes leave.
int64_t PixelsWhileFilling(int64_t& Bits) {
  int width = 2, limit = 4, nextFree = 4;
  int64_t pixels = 0;
  for (int64_t k = 0; nextFree < kMaxCodes; ++k) {
    if (Bits < width) return pixels;
    Bits -= width;
    pixels += k + 1;
    if (k == 0) continue;  // the code after a clear adds no entry
    if (++nextFree >= limit && width < kMaxCodeWidth) {
      ++width;
      limit <<= 1;
    }
  }
  return pixels;
}

}  // namespace

int64_t GifLzwMostPixels(int64_t Bytes) {
  static const auto kFill = [] {
    int64_t bits = std::numeric_limits<int64_t>::max();
    const int64_t pixels = PixelsWhileFilling(bits);
    return std::pair{std::numeric_limits<int64_t>::max() - bits, pixels};
  }();
  // Far more than any file holds, and no product overflows below it.
  constexpr int64_t kMostBytes = int64_t{1} << 40;
  int64_t bits = std::clamp<int64_t>(Bytes, 0, kMostBytes) * 8;
  if (bits < kFill.first) return PixelsWhileFilling(bits);
  // A full table: every code is as wide as codes get and no string is longer than the table.
  return kFill.second + (bits - kFill.first) / kMaxCodeWidth * kMaxCodes;
}

void GifLzwDecode(TStream& Stream, int Height, int Width, bool Interlaced, uint8_t* Buffer) {
  uint8_t minCodeSize = 0;
  if (Stream.Read(&minCodeSize, 1) != 1 || minCodeSize < 2 || minCodeSize > 9)
    throw EInvalidGraphic(kCorruptedGif);
  TGifDataReader data(Stream);
  TScopeExit finish{[&] { data.Finish(); }};
  if (Height <= 0 || Width <= 0) return;

  const int64_t total = int64_t{Height} * Width;
  if (!Interlaced) {
    DecodeCodes(data, minCodeSize, Buffer, total);
    return;
  }
  // Only what the codes produce is copied out, so the rows in stored order need no clearing.
  const TPixelBlock stored = AllocatePixelBlock(static_cast<size_t>(total), false);
  if (!stored) throw EInvalidGraphic(kCorruptedGif);
  const int64_t produced = DecodeCodes(data, minCodeSize, stored.get(), total);
  const std::vector<int32_t> rows = GifStoredRowOrder(Height, true);
  for (int64_t i = 0; i * Width < produced; ++i) {
    const int64_t count = std::min<int64_t>(Width, produced - i * Width);
    std::memcpy(Buffer + int64_t{rows[static_cast<size_t>(i)]} * Width, stored.get() + i * Width,
                static_cast<size_t>(count));
  }
}
