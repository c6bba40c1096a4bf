#include "imaging/base/resamplepasses.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Weights take 16 signed bits and sums 32: each list gets as many fractional
// bits as its largest weight and its sum over 255s leave room for. Short
// kernels get 14 or 15 bits, wide ones (strong shrinks) more.
constexpr int kMostBits = 22;

int FittingBits(double largestWeight, double weightTotal) {
  int bits = kMostBits;
  while (bits > 1 && (std::ldexp(largestWeight, bits) > 32766 || std::ldexp(weightTotal, bits) * 255 > 1 << 30))
    --bits;
  return bits;
}

// Remainders are below half a unit of a weight; 14 bits of them keep every
// weight as exact as floating point, fewer where long lists would overflow
// the sums.
int RemainderBits(size_t longest) {
  int bits = 14;
  while (bits > 1 && std::ldexp(static_cast<double>(longest) * 255, bits) > 1 << 30) --bits;
  return bits;
}

uint32_t PairOf(int32_t first, int32_t second) {
  return static_cast<uint16_t>(first) | uint32_t{static_cast<uint16_t>(second)} << 16;
}

// Sum / 2^Bits rounded half to even (adding half less one, plus one when the
// whole part is odd), as Round does, so that sums landing exactly on a half
// come out as they do in floating point. With remainders, the sum is
// Sum + Remainder / 2^RemainderBits: whole units of the remainder move into
// the sum, and what is left breaks a tie upwards.
class Rounding {
public:
  Rounding(int bits, int remainderBits)
      : bits_(bits), shift_(_mm_cvtsi32_si128(bits)), remainderShift_(_mm_cvtsi32_si128(remainderBits)),
        remainderMask_(_mm_set1_epi32((1 << remainderBits) - 1)), bias_(_mm_set1_epi32((1 << (bits - 1)) - 1)),
        mask_(_mm_set1_epi32((1 << bits) - 1)), half_(_mm_set1_epi32(1 << (bits - 1))), one_(_mm_set1_epi32(1)) {}

  __m128i operator()(__m128i sum) const { return Rounded(sum, _mm_and_si128(_mm_sra_epi32(sum, shift_), one_)); }

  // False when the remainders, which can raise a sum by up to Raise and
  // lower it by up to Lower, may carry it across a half.
  bool Safe(__m128i sum, __m128i raise, __m128i lower) const {
    const __m128i offHalf = _mm_sub_epi32(_mm_and_si128(sum, mask_), half_);
    const __m128i clear = _mm_or_si128(_mm_cmplt_epi32(offHalf, _mm_sub_epi32(_mm_setzero_si128(), raise)),
                                       _mm_cmpgt_epi32(offHalf, lower));
    return _mm_movemask_epi8(clear) == 0xFFFF;
  }

  __m128i operator()(__m128i sum, __m128i remainder) const {
    sum = _mm_add_epi32(sum, _mm_sra_epi32(remainder, remainderShift_));
    const __m128i left = _mm_and_si128(remainder, remainderMask_);
    const __m128i odd = _mm_and_si128(_mm_sra_epi32(sum, shift_), one_);
    const __m128i someLeft = _mm_andnot_si128(_mm_cmpeq_epi32(left, _mm_setzero_si128()), one_);
    return Rounded(sum, _mm_or_si128(odd, someLeft));
  }

  uint8_t Byte(int32_t sum) const {
    const int32_t whole = (sum + (1 << (bits_ - 1)) - 1 + ((sum >> bits_) & 1)) >> bits_;
    return static_cast<uint8_t>(std::clamp(whole, 0, 255));
  }

private:
  // Halves go up when Up is 1.
  __m128i Rounded(__m128i sum, __m128i up) const {
    return _mm_sra_epi32(_mm_add_epi32(sum, _mm_add_epi32(bias_, up)), shift_);
  }

  int bits_;
  __m128i shift_, remainderShift_, remainderMask_, bias_, mask_, half_, one_;
};

// Sums += the two rows' bytes at A and B (widened), weighed by Weights.
inline void AddPairOfRows(const uint8_t* a, const uint8_t* b, __m128i weights, __m128i sums[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i low = _mm_unpacklo_epi8(va, vb), high = _mm_unpackhi_epi8(va, vb);
  sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), weights));
  sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), weights));
  sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), weights));
  sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), weights));
}

// Pixels p .. p + 3 of a 3-byte row as four 4-byte pixels, the fourth byte
// 0; reads 16 bytes.
inline __m128i FourPixels(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i low = _mm_set_epi32(0, 0, 0, 0xFFFFFF), second = _mm_set_epi32(0, 0, 0xFFFFFF, 0);
  const __m128i third = _mm_set_epi32(0, 0xFFFFFF, 0, 0), fourth = _mm_set_epi32(0xFFFFFF, 0, 0, 0);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(v, low), _mm_and_si128(_mm_slli_si128(v, 1), second)),
                      _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), third), _mm_and_si128(_mm_slli_si128(v, 3), fourth)));
}

// Pairs j .. j + 3 (J a multiple of 4) from pixels j .. j + 3 (Here) and the
// four after them (Next): j and j + 2 to entry j / 2 of Even, j + 1 and
// j + 3 to the same entry of Odd.
inline void StorePairs(__m128i here, __m128i next, uint8_t* even, uint8_t* odd) {
  const __m128i following = _mm_or_si128(_mm_srli_si128(here, 4), _mm_slli_si128(next, 12));
  const __m128i first = _mm_unpacklo_epi8(here, following), second = _mm_unpackhi_epi8(here, following);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(even), _mm_unpacklo_epi64(first, second));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(odd), _mm_unpackhi_epi64(first, second));
}

// The remainders' sum for one row and list, from the list's first pair.
inline __m128i RemainderSum(const uint8_t* pairs, const uint32_t* rests, size_t count) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sum = zero;
  for (size_t e = 0; e < count; e += 2, pairs += 16) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rests + e));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), _mm_shuffle_epi32(weights, 0x00)));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), _mm_shuffle_epi32(weights, 0x55)));
  }
  return sum;
}

// N rows at once, sharing the weights. Four contributors per row at a time:
// two pairs of the row, widened, each against its two weights. Only sums
// that lie so close to a half that the weights' remainders could tip them
// take the remainders in.
template <int N>
void FilterRowsOf(const TPairedRow* const (&in)[N], const TFixedAxis& axis, uint8_t* const (&out)[N],
                  const uint8_t* upcoming, size_t upcomingBytes) {
  const __m128i zero = _mm_setzero_si128();
  const size_t count = static_cast<size_t>(axis.Count());
  const size_t fetchPerPixel = (upcomingBytes / 64 + count) / std::max<size_t>(count, 1) * 64;
  size_t fetched = 0;
  for (size_t x = 0; x < count; ++x) {
    for (const size_t until = std::min(fetched + fetchPerPixel, upcomingBytes); fetched < until; fetched += 64)
      _mm_prefetch(reinterpret_cast<const char*>(upcoming + fetched), _MM_HINT_T0);
    const uint8_t* pairs[N];
    __m128i sums[N];
#pragma GCC unroll 2
    for (int n = 0; n < N; ++n) pairs[n] = in[n]->PairsFrom(axis.First[x]), sums[n] = zero;
    const size_t begin = axis.Starts[x], end = axis.Starts[x + 1];
    for (size_t e = begin, offset = 0; e < end; e += 2, offset += 16) {
      const __m128i weights = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(axis.Pairs.data() + e));
      const __m128i first = _mm_shuffle_epi32(weights, 0x00), second = _mm_shuffle_epi32(weights, 0x55);
#pragma GCC unroll 2
      for (int n = 0; n < N; ++n) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs[n] + offset));
        sums[n] = _mm_add_epi32(sums[n], _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pixels, zero), first),
                                                       _mm_madd_epi16(_mm_unpackhi_epi8(pixels, zero), second)));
      }
    }
    const Rounding round(axis.Bits[x], axis.RemainderBits);
    const __m128i raise = _mm_set1_epi32(axis.Raise[x]), lower = _mm_set1_epi32(axis.Lower[x]);
#pragma GCC unroll 2
    for (int n = 0; n < N; ++n) {
      const __m128i rounded =
          round.Safe(sums[n], raise, lower)
              ? round(sums[n])
              : round(sums[n], RemainderSum(pairs[n], axis.Remainders.data() + begin, end - begin));
      const uint32_t bgr =
          static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(rounded, rounded), zero)));
      std::memcpy(out[n] + 3 * x, &bgr, 3);
    }
  }
}

}  // namespace

TFixedAxis MakeFixedAxis(const TContributorLists& Lists) {
  // The runs in double first.
  std::vector<double> runs;
  std::vector<size_t> runStarts{0};
  TFixedAxis axis;
  size_t longest = 0;
  for (int i = 0; i < Lists.Count(); ++i) {
    int32_t low = 0, high = -1;
    if (!Lists[i].empty()) {
      auto [lo, hi] = std::minmax_element(Lists[i].begin(), Lists[i].end(),
                                          [](const TContributor& a, const TContributor& b) { return a.Pixel < b.Pixel; });
      low = lo->Pixel, high = hi->Pixel;
    }
    const size_t start = runs.size();
    runs.resize(start + static_cast<size_t>(high - low + 1), 0.0);
    for (const TContributor& c : Lists[i]) runs[start + static_cast<size_t>(c.Pixel - low)] += c.Weight;
    axis.First.push_back(low);
    runStarts.push_back(runs.size());
    longest = std::max(longest, runs.size() - start);
  }
  axis.RemainderBits = RemainderBits(longest);
  axis.Starts.reserve(runStarts.size());
  axis.Starts.push_back(0);
  for (size_t i = 0; i + 1 < runStarts.size(); ++i) {
    const auto begin = runs.begin() + static_cast<ptrdiff_t>(runStarts[i]);
    const auto end = runs.begin() + static_cast<ptrdiff_t>(runStarts[i + 1]);
    double largest = 0, total = 0;
    for (auto w = begin; w != end; ++w) largest = std::max(largest, std::abs(*w)), total += std::abs(*w);
    const int bits = FittingBits(largest, total);
    // What rounding leaves out of each weight is its remainder. Over bytes
    // (never negative) the positive remainders can only raise a sum and the
    // negative ones only lower it.
    int64_t raising = 0, lowering = 0;
    std::vector<int32_t> fixed, remainders;
    for (auto w = begin; w != end; ++w) {
      const double weight = std::ldexp(*w, bits);
      fixed.push_back(static_cast<int32_t>(std::nearbyint(weight)));
      remainders.push_back(static_cast<int32_t>(std::nearbyint(std::ldexp(weight - fixed.back(), axis.RemainderBits))));
      (remainders.back() > 0 ? raising : lowering) += std::abs(remainders.back());
    }
    fixed.resize((fixed.size() + 3) / 4 * 4, 0);
    remainders.resize(fixed.size(), 0);
    for (size_t k = 0; k < fixed.size(); k += 2) {
      axis.Pairs.push_back(PairOf(fixed[k], fixed[k + 1]));
      axis.Remainders.push_back(PairOf(remainders[k], remainders[k + 1]));
    }
    axis.Starts.push_back(axis.Pairs.size());
    axis.Bits.push_back(bits);
    // The most the remainders can move a sum of bytes either way, in units of
    // the weights. Exact weights (a Triangle's halves) leave nothing in doubt,
    // not even a sum right on a half: a Raise below minus one unit says so.
    const bool exact = raising == 0 && lowering == 0;
    axis.Raise.push_back(exact ? -(1 << bits) : static_cast<int32_t>((raising * 255 >> axis.RemainderBits) + 2));
    axis.Lower.push_back(static_cast<int32_t>((lowering * 255 >> axis.RemainderBits) + 2));
  }
  return axis;
}

// Pair j is pixels j and j + 1 with their channels side by side (blue j,
// blue j + 1, green j, green j + 1, red j, red j + 1, 0, 0), the pixel after
// the last being 0. Even pairs go to the first half of the buffer, odd ones
// to the second, so that a list's pairs (every other one) lie side by side.
// Four pixels at a time while 16-byte reads stay inside the row; the rest
// through a padded copy.
void TPairedRow::Load(const uint8_t* Pixels, int Width) {
  const size_t width = static_cast<size_t>(Width);
  half_ = 8 * (width / 2 + 4);
  pairs_.resize(2 * half_);
  uint8_t* even = pairs_.data();
  uint8_t* odd = even + half_;
  size_t j = 0;
  if (width >= 10) {
    __m128i here = FourPixels(Pixels);
    for (; 3 * (j + 4) + 16 <= 3 * width; j += 4) {
      const __m128i next = FourPixels(Pixels + 3 * (j + 4));
      StorePairs(here, next, even + 4 * j, odd + 4 * j);
      here = next;
    }
  }
  const size_t rest = width - j;
  tail_.assign(3 * rest + 32, 0);
  std::memcpy(tail_.data(), Pixels + 3 * j, 3 * rest);
  for (size_t k = 0; k < rest; k += 4)
    StorePairs(FourPixels(tail_.data() + 3 * k), FourPixels(tail_.data() + 3 * (k + 4)), even + 4 * (j + k),
               odd + 4 * (j + k));
}

void FilterRow(const TPairedRow& In, const TFixedAxis& Axis, uint8_t* Out) {
  const TPairedRow* in[] = {&In};
  uint8_t* out[] = {Out};
  FilterRowsOf<1>(in, Axis, out, nullptr, 0);
}

void FilterTwoRows(const TPairedRow& First, const TPairedRow& Second, const TFixedAxis& Axis, uint8_t* FirstOut,
                   uint8_t* SecondOut, const uint8_t* Upcoming, size_t UpcomingBytes) {
  const TPairedRow* in[] = {&First, &Second};
  uint8_t* out[] = {FirstOut, SecondOut};
  FilterRowsOf<2>(in, Axis, out, Upcoming, UpcomingBytes);
}

namespace {

// The pairs of list Index without the zero padding the row pass needs.
size_t UsedPairs(const TFixedAxis& axis, int index) {
  const size_t begin = axis.Starts[static_cast<size_t>(index)];
  size_t pairs = axis.Starts[static_cast<size_t>(index) + 1] - begin;
  while (pairs > 0 && axis.Pairs[begin + pairs - 1] == 0) --pairs;
  return pairs;
}

}  // namespace

int RowsReached(const TFixedAxis& Axis, int Index, int RowCount) {
  const size_t end = static_cast<size_t>(Axis.First[static_cast<size_t>(Index)]) + 2 * UsedPairs(Axis, Index);
  return static_cast<int>(std::min(end, static_cast<size_t>(RowCount)));
}

// The remainders stay out here: these sums are the final bytes, which an
// error of their own moves by one at most.
void FilterColumnsOfRow(const uint8_t* const* Rows, int RowCount, const TFixedAxis& Axis, int Index, size_t Bytes,
                        uint8_t* Out) {
  const Rounding round(Axis.Bits[static_cast<size_t>(Index)], 0);
  const size_t begin = Axis.Starts[static_cast<size_t>(Index)];
  const uint32_t* weights = Axis.Pairs.data() + begin;
  const size_t pairs = UsedPairs(Axis, Index);
  const size_t first = static_cast<size_t>(Axis.First[static_cast<size_t>(Index)]);
  const uint8_t* const* rows = Rows + first;
  // The second row of the last pair may lie past the source, with weight 0.
  const bool lastAlone = pairs > 0 && first + 2 * pairs > static_cast<size_t>(RowCount);
  auto secondRow = [&](size_t k) { return lastAlone && k + 1 == pairs ? rows[2 * k] : rows[2 * k + 1]; };
  if (Bytes < 16) {
    for (size_t i = 0; i < Bytes; ++i) {
      int32_t sum = 0;
      for (size_t k = 0; k < pairs; ++k)
        sum += rows[2 * k][i] * static_cast<int16_t>(weights[k]) + secondRow(k)[i] * static_cast<int16_t>(weights[k] >> 16);
      Out[i] = round.Byte(sum);
    }
    return;
  }
  // Blocks of 16 bytes; the last one ends at the row's end, overlapping the
  // one before it with the same results.
  for (size_t offset = 0; offset < Bytes; offset += 16) {
    const size_t at = std::min(offset, Bytes - 16);
    __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    const size_t whole = pairs - lastAlone;
    for (size_t k = 0; k < whole; ++k)
      AddPairOfRows(rows[2 * k] + at, rows[2 * k + 1] + at, _mm_set1_epi32(static_cast<int32_t>(weights[k])), sums);
    if (lastAlone)
      AddPairOfRows(rows[2 * whole] + at, rows[2 * whole] + at, _mm_set1_epi32(static_cast<int32_t>(weights[whole])), sums);
    const __m128i low = _mm_packs_epi32(round(sums[0]), round(sums[1]));
    const __m128i high = _mm_packs_epi32(round(sums[2]), round(sums[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + at), _mm_packus_epi16(low, high));
  }
}
