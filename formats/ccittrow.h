#pragma once
// Packed bit rows (most significant bit first): finding the next pixel of a
// value and filling ranges, a byte or a word at a time.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

inline int32_t BitRowBytes(int32_t Width) { return static_cast<int32_t>((int64_t{Width} + 7) / 8); }

inline bool BitAt(const uint8_t* Row, int32_t X) { return (Row[X >> 3] >> (7 - (X & 7))) & 1; }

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

// Sets (Value true) or clears bits [From, To).
inline void FillBits(uint8_t* Row, int32_t From, int32_t To, bool Value) {
  if (From >= To) return;
  int32_t first = From >> 3, last = (To - 1) >> 3;
  const uint8_t head = static_cast<uint8_t>(0xFF >> (From & 7));
  const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((To - 1) & 7)));
  if (first == last) {
    const uint8_t mask = head & tail;
    Row[first] = Value ? (Row[first] | mask) : (Row[first] & ~mask);
    return;
  }
  Row[first] = Value ? (Row[first] | head) : (Row[first] & ~head);
  if (last > first + 1) std::memset(Row + first + 1, Value ? 0xFF : 0x00, static_cast<size_t>(last - first - 1));
  Row[last] = Value ? (Row[last] | tail) : (Row[last] & ~tail);
}

// The changing elements b1 and b2 of the two-dimensional codings: b1 is the
// first change of Ref right of A0 to the colour opposite ColourBit, b2 the
// next change. A0 of -1 stands before the row, where an imaginary pixel of
// WhiteBit starts it.
struct TRefChanges {
  int32_t B1, B2;
};
inline TRefChanges FindRefChanges(const uint8_t* Ref, int32_t Width, int32_t A0, bool ColourBit, bool WhiteBit) {
  const int32_t from = A0 < 0 ? 0 : A0 + 1;
  const bool before = from == 0 ? WhiteBit : BitAt(Ref, from - 1);
  // Inside a run of the opposite colour its start lies at or left of A0: skip it.
  const int32_t searchFrom = before == ColourBit ? from : FindBit(Ref, Width, from, ColourBit);
  const int32_t b1 = FindBit(Ref, Width, searchFrom, !ColourBit);
  return {b1, FindBit(Ref, Width, b1, ColourBit)};
}
