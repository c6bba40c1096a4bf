#pragma once
// The inverse transforms that turn an 8 x 8 block of coefficients into 1 x 1
// or 2 x 2 pixels, with the fixed-point arithmetic and the range limiting of
// the codec's own scaled decoding, so that pixels made with them are the ones
// the codec gives at an eighth. Inline: the DC reader runs them once a block.

#include <array>
#include <cstddef>
#include <cstdint>

// The dequantized coefficients a 2 x 2 transform reads: rows and columns 0,
// 1, 3, 5 and 7, row by row. Each output pixel is the mean of a 4 x 4 quarter
// of the block, to which the even frequencies above 0 add nothing.
using TQuarterCoefficients = std::array<int32_t, 25>;

namespace jpegreduced {

// 13-bit fixed point, two more bits carried between the passes.
inline constexpr int kConstBits = 13, kPassBits = 2;

// sqrt(2) times the sum of cos((2x + 1) u pi / 16) over the four x of a half
// block, for u = 1, 3, 5, 7: what an odd frequency adds to the half's mean.
inline constexpr int64_t kOdd1 = 29692;   // 3.624509785
inline constexpr int64_t kOdd3 = -10426;  // -1.272758580
inline constexpr int64_t kOdd5 = 6967;    // 0.850430095
inline constexpr int64_t kOdd7 = -5906;   // -0.720959822

inline int64_t Descale(int64_t x, int n) { return (x + (int64_t{1} << (n - 1))) >> n; }

// The codec's limit after a transform, by the sum modulo 1024: -128..127
// become 0..255, larger sums 255 and smaller 0, up to a wrap at +-512 that
// only damaged data reaches, where the codec's pixels are kept too.
inline constexpr std::array<uint8_t, 1024> kRangeLimit = [] {
  std::array<uint8_t, 1024> t{};
  for (int i = 0; i < 1024; ++i)
    t[static_cast<size_t>(i)] = static_cast<uint8_t>(i < 128 ? i + 128 : i < 512 ? 255 : i < 896 ? 0 : i - 896);
  return t;
}();

inline uint8_t RangeLimit(int64_t centred) { return kRangeLimit[static_cast<size_t>(centred & 1023)]; }

// The two half-means along one axis from the 0, 1, 3, 5, 7 entries.
struct THalves {
  int64_t even, odd;
};
inline THalves Halves(int64_t f0, int64_t f1, int64_t f3, int64_t f5, int64_t f7) {
  return {f0 << (kConstBits + 2), kOdd1 * f1 + kOdd3 * f3 + kOdd5 * f5 + kOdd7 * f7};
}

}  // namespace jpegreduced

// The place in TQuarterCoefficients of the coefficient at zigzag index K
// (0..63), or -1 when a 2 x 2 transform does not read it.
int QuarterSlotOfZigzag(int K);

// A block's one pixel from its dequantized DC coefficient.
inline uint8_t JpegDcLevel(int32_t Dequantized) {
  return jpegreduced::RangeLimit(jpegreduced::Descale(Dequantized, 3));
}

// A block's 2 x 2 pixels: top left, top right, bottom left, bottom right.
// Straight through, without tests for zero terms: the multiplications cost
// less than the branches a chroma block's few terms would mispredict.
inline std::array<uint8_t, 4> JpegQuarterPixels(const TQuarterCoefficients& c) {
  using namespace jpegreduced;
  // Columns first, into the top and bottom halves' rows.
  std::array<int64_t, 5> top{}, bottom{};
  for (size_t j = 0; j < 5; ++j) {
    const THalves h = Halves(c[j], c[5 + j], c[10 + j], c[15 + j], c[20 + j]);
    top[j] = static_cast<int32_t>(Descale(h.even + h.odd, kConstBits - kPassBits + 2));
    bottom[j] = static_cast<int32_t>(Descale(h.even - h.odd, kConstBits - kPassBits + 2));
  }
  std::array<uint8_t, 4> out{};
  constexpr int kLast = kConstBits + kPassBits + 3 + 2;
  for (size_t r = 0; r < 2; ++r) {
    const std::array<int64_t, 5>& w = r == 0 ? top : bottom;
    const THalves h = Halves(w[0], w[1], w[2], w[3], w[4]);
    out[2 * r] = RangeLimit(Descale(h.even + h.odd, kLast));
    out[2 * r + 1] = RangeLimit(Descale(h.even - h.odd, kLast));
  }
  return out;
}
