#pragma once
// Packed bit rows (most significant bit first): finding the next pixel of a
// value, clearing ranges and listing a row's changes, a byte or a word at a time.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

inline int32_t BitRowBytes(int32_t Width) { return static_cast<int32_t>((int64_t{Width} + 7) / 8); }

// The first X in [From, Width) whose bit is Bit; Width when there is none.
inline int32_t FindBit(const uint8_t* Row, int32_t Width, int32_t From, bool Bit) {
  if (From >= Width) return Width;
  const uint8_t flip = Bit ? 0x00 : 0xFF;  // makes the wanted bits ones
  int32_t i = From >> 3;
  const int32_t bytes = BitRowBytes(Width);
  uint8_t v = static_cast<uint8_t>((Row[i] ^ flip) & (0xFF >> (From & 7)));
  while (v == 0) {
    if (++i >= bytes) return Width;
    if (i + 8 <= bytes) {
      uint64_t w;
      std::memcpy(&w, Row + i, 8);
      if ((w ^ (flip ? ~uint64_t{0} : 0)) == 0) {
        i += 7;
        continue;
      }
    }
    v = static_cast<uint8_t>(Row[i] ^ flip);
  }
  return std::min(Width, i * 8 + std::countl_zero(v));
}

// Clears bits [From, To): the black runs of a row started white.
inline void ClearBits(uint8_t* Row, int32_t From, int32_t To) {
  if (From >= To) return;
  const int32_t first = From >> 3, last = (To - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (From & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((To - 1) & 7)));
  if (first == last) {
    Row[first] &= static_cast<uint8_t>(~(head & tail));
    return;
  }
  Row[first] &= static_cast<uint8_t>(~head);
  if (last > first + 1) std::memset(Row + first + 1, 0, static_cast<size_t>(last - first - 1));
  Row[last] &= static_cast<uint8_t>(~tail);
}

// The changing elements b1 and b2 of the two-dimensional codings: b1 is the
// first change of the reference row right of a0 to the colour opposite the
// current one, b2 the next change. An a0 of -1 stands before the row, which
// an imaginary white pixel starts.
struct TRefChanges {
  int32_t B1, B2;
};

// The changes of a reference row, listed once so that lookups for an a0
// that only moves right cost next to nothing. Changes at even indices turn
// black, at odd ones white; three copies of the width end the list. Rows of
// the widths fax pages have keep the list in place, without a heap block per row.
class TRefChangeList {
public:
  // Bits equal to WhiteBit are white.
  TRefChangeList(const uint8_t* Ref, int32_t Width, bool WhiteBit)
      : heap_(Width + 3 > kInPlace ? new int32_t[static_cast<size_t>(Width) + 3] : nullptr),
        changes_(heap_ ? heap_.get() : inPlace_.data()) {
    // 64 pixels at a time, black as 1: a change is a bit unlike the one
    // before it, and an imaginary white pixel comes before the row.
    const int32_t bytes = BitRowBytes(Width);
    const uint64_t toBlackIsOne = WhiteBit ? ~uint64_t{0} : 0;
    uint64_t before = 0;
    size_t n = 0;
    for (int32_t first = 0; first < bytes; first += 8) {
      uint8_t chunk[8] = {};
      std::memcpy(chunk, Ref + first, static_cast<size_t>(std::min(8, bytes - first)));
      uint64_t w = 0;
      for (uint8_t b : chunk) w = (w << 8) | b;
      w ^= toBlackIsOne;
      uint64_t d = w ^ ((w >> 1) | (before << 63));
      while (d != 0) {
        const int z = std::countl_zero(d);
        if (first * 8 + z >= Width) break;
        changes_[n++] = first * 8 + z;
        d ^= uint64_t{1} << (63 - z);
      }
      before = w & 1;
    }
    std::fill_n(changes_ + n, 3, Width);
  }
  TRefChangeList(const TRefChangeList&) = delete;
  TRefChangeList& operator=(const TRefChangeList&) = delete;
  const int32_t* Data() const { return changes_; }

private:
  static constexpr int32_t kInPlace = 4096 + 3;
  // At most one change a pixel, in place or on the heap.
  std::array<int32_t, kInPlace> inPlace_;
  std::unique_ptr<int32_t[]> heap_;
  int32_t* changes_;
};

// Walks a TRefChangeList.
class TRefCursor {
public:
  explicit TRefCursor(const int32_t* Changes) : changes_(Changes) {}

  TRefChanges Find(int32_t A0, bool White) {
    // After a vertical mode to the left, b1 may be one change back.
    size_t k = next_ > 0 ? next_ - 1 : 0;
    if ((k & 1) != (White ? 0u : 1u)) ++k;
    while (changes_[k] <= A0) k += 2;
    next_ = k;
    return {changes_[k], changes_[k + 1]};
  }

private:
  const int32_t* changes_;
  size_t next_ = 0;
};
