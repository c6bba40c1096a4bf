/*
 * Resamples bitmaps by first working out, for each axis separately, which source indices feed each
 * destination index, and then walking the destination rows. The halftone path stores weighted runs
 * in an AreaMap, sums them across each source row and then down the rows, and rounds once at the
 * end. The nearest path stores one source index per destination index in a NearestMap and copies
 * pixels. Clipping happens while the maps are built, so the pixel loops do no bounds checks.
 * Stretching a bitmap onto itself goes through a copy.
 */
#include "platform/graphics/stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/exceptions.h"

namespace {

// With weights adding up to 2^24, a sum across a row is at most 255 * 2^24, which just fits in 32
// bits; the second pass down the rows reaches 255 * 2^48 and needs 64.
constexpr int kWeightBits = 24;
constexpr uint64_t kWeightUnit = uint64_t{1} << kWeightBits;

struct DestSpan {
  int first = 0, count = 0;
};

// The destination indices of a rectangle side that lie inside the bitmap.
DestSpan ClipDest(int D, int DL, int destLength) {
  // The end is computed in 64 bits because D + DL can overflow an int. D = -3 and DL = 10 on a
  // bitmap of length 5 give first 0, count 5.
  int64_t first = std::max<int64_t>(D, 0);
  int64_t last = std::min<int64_t>(int64_t{D} + DL, destLength);
  if (DL <= 0 || first >= last) return {};
  return {static_cast<int>(first), static_cast<int>(last - first)};
}

// The leftmost pixel of a byte sits in its highest bit.
bool BitSet(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

void CheckSourceFormat(const TBitmap& Source) {
  if (Source.PixelFormat() != pf24bit && Source.PixelFormat() != pf1bit)
    throw EInvalidGraphicOperation("Stretching needs a 1-bit or 24-bit source bitmap");
}

// ---------------------------------------------------------------------------
// Halftone: per destination index a run of source indices with fixed-point
// weights that add up to exactly kWeightUnit.

struct AreaMap {
  // Entry i of the vectors belongs to destination index dest.first + i. Its weights lie between
  // runStart[i] and runStart[i + 1], which is why runStart holds one entry more than firstSource.
  DestSpan dest;
  std::vector<int32_t> firstSource;  // per destination index
  std::vector<uint32_t> runStart;    // per destination index, plus the end
  std::vector<uint32_t> weights;

  int Length(int i) const { return static_cast<int>(runStart[i + 1] - runStart[i]); }
  const uint32_t* Weights(int i) const { return weights.data() + runStart[i]; }
  bool SameRun(int i, int j) const {
    return firstSource[i] == firstSource[j] && Length(i) == Length(j) &&
           std::equal(Weights(i), Weights(i) + Length(i), Weights(j));
  }
};

// Source pixel r (relative to S) spans [r * DL, (r + 1) * DL) and destination
// pixel rel spans [rel * SL, (rel + 1) * SL), both in units of 1 / DL source
// pixels; a weight is the overlap, scaled so that the run's weights add up to
// one unit (the part outside the source bitmap does not count).
void AppendAreaWeights(AreaMap& map, int64_t S, int64_t SL, int64_t DL, int64_t rel, int64_t lo, int64_t hi) {
  // Callers pass only source pixels that overlap the destination pixel, so total is above 0.
  // Shrinking 3 pixels to 2, the first destination pixel overlaps its sources by 2 and 1.
  std::vector<int64_t> overlap;
  int64_t total = 0;
  for (int64_t s = lo; s <= hi; ++s) {
    int64_t r = s - S;
    int64_t o = std::min((rel + 1) * SL, (r + 1) * DL) - std::max(rel * SL, r * DL);
    overlap.push_back(o);
    total += o;
  }
  // Cumulative rounding keeps the sum exact.
  int64_t cumulative = 0;
  // Each weight is the difference between two rounded-down running totals, so the last total is
  // exactly one unit. Overlaps 2 and 1 give 11184810 and 5592406, together 2^24; rounding each
  // weight down by itself would lose one.
  uint64_t previous = 0;
  for (int64_t o : overlap) {
    cumulative += o;
    uint64_t scaled = (static_cast<uint64_t>(cumulative) << kWeightBits) / static_cast<uint64_t>(total);
    map.weights.push_back(static_cast<uint32_t>(scaled - previous));
    previous = scaled;
  }
}

AreaMap BuildAreaMap(int S, int SL, int D, int DL, int destLength, int sourceLength) {
  AreaMap map;
  DestSpan clip = ClipDest(D, DL, destLength);
  map.runStart.push_back(0);
  for (int d = clip.first; d < clip.first + clip.count; ++d) {
    int64_t rel = int64_t{d} - D;
    int64_t lo, hi;
    if (DL >= SL) {
      // For SL = 2 and DL = 4 this yields source pixels 0, 0, 1, 1; with equal lengths it yields
      // rel itself.
      lo = hi = S + (2 * rel + 1) * SL / (2 * int64_t{DL});  // the source pixel under the centre
    } else {
      // The - 1 leaves out a source pixel that begins just where the destination pixel ends.
      // Shrinking 4 to 2 gives the runs 0..1 and 2..3.
      lo = S + rel * SL / DL;
      hi = S + ((rel + 1) * SL - 1) / DL;
    }
    // Cutting the run at the bitmap's border happens before the weights are made, so the remaining
    // pixels still share a full unit and borders do not darken.
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, sourceLength - 1);
    if (lo > hi) {
      if (map.firstSource.empty()) continue;  // still left of (or above) the source
      break;                                   // the map is monotone: nothing more inside
    }
    // Skipped indices come only before the first entry or after the last, so dest stays one
    // unbroken range.
    if (map.firstSource.empty()) map.dest.first = d;
    map.firstSource.push_back(static_cast<int32_t>(lo));
    if (DL >= SL) map.weights.push_back(static_cast<uint32_t>(kWeightUnit));
    else AppendAreaWeights(map, S, SL, DL, rel, lo, hi);
    map.runStart.push_back(static_cast<uint32_t>(map.weights.size()));
  }
  map.dest.count = static_cast<int>(map.firstSource.size());
  return map;
}

// Source rows as the target needs them: blue, green, red (3 channels) or
// luminance (1 channel), from column x0 on.
class SourceRows {
public:
  SourceRows(const TBitmap& source, int channels, int x0, int x1)
      : source_(source), channels_(channels), x0_(x0), buffer_(static_cast<size_t>(x1 - x0 + 1) * channels) {}

  // Returns a row whose first pixel is column x0. Colour from a 24-bit source is returned in
  // place; otherwise the pixels are converted into the shared buffer, which the next call
  // overwrites.
  const uint8_t* Row(int y) {
    const uint8_t* row = source_.ScanLine(y);
    bool mono = source_.PixelFormat() == pf1bit;
    if (!mono && channels_ == 3) return row + static_cast<size_t>(x0_) * 3;
    uint8_t* out = buffer_.data();
    int n = static_cast<int>(buffer_.size()) / channels_;
    for (int i = 0; i < n; ++i) {
      int x = x0_ + i;
      if (mono) {
        uint8_t v = BitSet(row, x) ? 255 : 0;
        for (int c = 0; c < channels_; ++c) *out++ = v;
      } else {
        const uint8_t* p = row + static_cast<size_t>(x) * 3;
        // (21 R + 72 G + 7 B) div 100, so white stays white.
        *out++ = static_cast<uint8_t>((21 * p[2] + 72 * p[1] + 7 * p[0]) / 100);
      }
    }
    return buffer_.data();
  }

private:
  const TBitmap& source_;
  int channels_;
  int x0_;
  std::vector<uint8_t> buffer_;
};

// Weighted sums across one source row, one unit of weight per destination pixel.
template <int Channels>
void SumAcross(const uint8_t* row, int x0, const AreaMap& xs, uint32_t* sums) {
  for (int i = 0; i < xs.dest.count; ++i) {
    // The row passed in begins at x0, so source columns are made relative to it.
    const uint8_t* p = row + static_cast<size_t>(xs.firstSource[i] - x0) * Channels;
    const uint32_t* w = xs.Weights(i);
    uint32_t acc[Channels] = {};
    for (int k = 0, n = xs.Length(i); k < n; ++k, p += Channels)
      for (int c = 0; c < Channels; ++c) acc[c] += w[k] * p[c];
    for (int c = 0; c < Channels; ++c) *sums++ = acc[c];
  }
}

// value / 2^bits rounded half to even.
uint8_t RoundShift(uint64_t value, int bits) {
  // Ties go to the even neighbour: with bits = 1, 5 (2.5) becomes 2 and 7 (3.5) becomes 4. bits
  // must be at least 1, and the rounded result must fit in a byte.
  uint64_t whole = value >> bits;
  uint64_t rest = value & ((uint64_t{1} << bits) - 1);
  uint64_t half = uint64_t{1} << (bits - 1);
  if (rest > half || (rest == half && (whole & 1))) ++whole;
  return static_cast<uint8_t>(whole);
}

void WriteHalftoneRow(TBitmap& target, int y, int x0, const std::vector<uint8_t>& values) {
  uint8_t* row = target.ScanLine(y);
  if (target.PixelFormat() == pf24bit) {
    std::memcpy(row + static_cast<size_t>(x0) * 3, values.data(), values.size());
    return;
  }
  // Bits are set or cleared one by one, because the first and last bytes may also hold pixels
  // outside the drawn range.
  for (size_t i = 0; i < values.size(); ++i) {
    int x = x0 + static_cast<int>(i);
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    if (values[i] >= 128) row[x >> 3] |= mask;
    else row[x >> 3] &= static_cast<uint8_t>(~mask);
  }
}

// ---------------------------------------------------------------------------
// Nearest neighbour: per destination index one source index.

struct NearestMap {
  int first = 0;
  std::vector<int32_t> source;
};

NearestMap BuildNearestMap(int S, int SL, int D, int DL, int destLength, int sourceLength) {
  NearestMap map;
  DestSpan clip = ClipDest(D, DL, destLength);
  for (int d = clip.first; d < clip.first + clip.count; ++d) {
    // This takes the source pixel under the left or top edge, not the centre as the halftone map
    // does: 2 pixels stretched to 5 give 0, 0, 0, 1, 1. ClipDest returns nothing for DL <= 0, so
    // the division never sees 0.
    int64_t s = S + (int64_t{d} - D) * SL / DL;
    if (s < 0) continue;
    if (s >= sourceLength) break;  // monotone
    if (map.source.empty()) map.first = d;
    map.source.push_back(static_cast<int32_t>(s));
  }
  return map;
}

template <int BytesPerPixel, bool Mono>
void NearestRows(const TBitmap& source, const NearestMap& xs, const NearestMap& ys, uint8_t* dest, ptrdiff_t pitch) {
  // Rows are placed with signed arithmetic, so a negative pitch works for buffers stored bottom
  // row first.
  const size_t rowBytes = xs.source.size() * BytesPerPixel;
  const uint8_t* previous = nullptr;
  for (size_t i = 0; i < ys.source.size(); ++i) {
    uint8_t* out = dest + (ys.first + static_cast<ptrdiff_t>(i)) * pitch + static_cast<ptrdiff_t>(xs.first) * BytesPerPixel;
    if (previous && ys.source[i] == ys.source[i - 1]) {
      std::memcpy(out, previous, rowBytes);  // a zoomed row repeats the one above
    } else {
      const uint8_t* row = source.ScanLine(ys.source[i]);
      uint8_t* d = out;
      for (int32_t x : xs.source) {
        if constexpr (Mono) {
          uint8_t v = BitSet(row, x) ? 255 : 0;
          d[0] = d[1] = d[2] = v;
        } else {
          const uint8_t* p = row + static_cast<size_t>(x) * 3;
          d[0] = p[0], d[1] = p[1], d[2] = p[2];
        }
        if constexpr (BytesPerPixel == 4) d[3] = 0xFF;
        d += BytesPerPixel;
      }
    }
    previous = out;
  }
}

// Answers whether any pixel was drawn.
bool StretchNearestInto(const TBitmap& Source, int SX, int SY, int SW, int SH, uint8_t* dest, ptrdiff_t pitch,
                        int bytesPerPixel, int destWidth, int destHeight, int DX, int DY, int DW, int DH) {
  // Also keeps the maps monotone, since a negative source length would run them backwards.
  if (SW <= 0 || SH <= 0 || DW <= 0 || DH <= 0) return false;
  NearestMap xs = BuildNearestMap(SX, SW, DX, DW, destWidth, Source.Width());
  NearestMap ys = BuildNearestMap(SY, SH, DY, DH, destHeight, Source.Height());
  if (xs.source.empty() || ys.source.empty()) return false;
  bool mono = Source.PixelFormat() == pf1bit;
  // Format and pixel size are chosen once here, as template arguments, so the pixel loop does not
  // test them.
  if (bytesPerPixel == 4) {
    if (mono) NearestRows<4, true>(Source, xs, ys, dest, pitch);
    else NearestRows<4, false>(Source, xs, ys, dest, pitch);
  } else {
    if (mono) NearestRows<3, true>(Source, xs, ys, dest, pitch);
    else NearestRows<3, false>(Source, xs, ys, dest, pitch);
  }
  return true;
}

}  // namespace

void StretchHalftone(const TBitmap& Source, int SX, int SY, int SW, int SH, TBitmap& Target, int DX, int DY,
                     int DW, int DH) {
  CheckSourceFormat(Source);
  if (Target.PixelFormat() != pf24bit && Target.PixelFormat() != pf1bit)
    throw EInvalidGraphicOperation("Halftone stretching needs a 1-bit or 24-bit target bitmap");
  if (SW <= 0 || SH <= 0 || DW <= 0 || DH <= 0) return;
  // The copy is a different object from Target, so the recursion goes one level deep.
  if (&Source == &Target) {  // rows are written while others are still to be read
    TBitmap copy;
    copy.Assign(Source);
    StretchHalftone(copy, SX, SY, SW, SH, Target, DX, DY, DW, DH);
    return;
  }
  AreaMap xs = BuildAreaMap(SX, SW, DX, DW, Target.Width(), Source.Width());
  AreaMap ys = BuildAreaMap(SY, SH, DY, DH, Target.Height(), Source.Height());
  // Must come before front() and back() below, which need at least one entry.
  if (xs.dest.count == 0 || ys.dest.count == 0) return;

  const int channels = Target.PixelFormat() == pf1bit ? 1 : 3;
  // Runs move only rightwards, so the first run's start and the last run's end bound the columns
  // needed.
  const int x0 = xs.firstSource.front();
  const int x1 = xs.firstSource.back() + xs.Length(xs.dest.count - 1) - 1;
  SourceRows rows(Source, channels, x0, x1);
  const size_t values = static_cast<size_t>(xs.dest.count) * channels;
  std::vector<uint32_t> across(values);
  std::vector<uint64_t> sums(values);
  std::vector<uint8_t> out(values);
  for (int i = 0; i < ys.dest.count; ++i) {
    // When enlarging, neighbouring rows often share a run; out then still holds the finished row
    // and is written again without summing.
    if (i == 0 || !ys.SameRun(i, i - 1)) {
      std::fill(sums.begin(), sums.end(), 0);
      const uint32_t* wy = ys.Weights(i);
      for (int k = 0; k < ys.Length(i); ++k) {
        const uint8_t* row = rows.Row(ys.firstSource[i] + k);
        if (channels == 3) SumAcross<3>(row, x0, xs, across.data());
        else SumAcross<1>(row, x0, xs, across.data());
        for (size_t v = 0; v < values; ++v) sums[v] += uint64_t{wy[k]} * across[v];
      }
      // Both passes scaled by 2^24, so a single shift by 48 bits removes the two factors together.
      for (size_t v = 0; v < values; ++v) out[v] = RoundShift(sums[v], 2 * kWeightBits);
    }
    WriteHalftoneRow(Target, ys.dest.first + i, xs.dest.first, out);
  }
  Target.Changed();
}

void StretchNearest(const TBitmap& Source, int SX, int SY, int SW, int SH, TBitmap& Target, int DX, int DY, int DW,
                    int DH) {
  CheckSourceFormat(Source);
  if (Target.PixelFormat() != pf24bit && Target.PixelFormat() != pf32bit)
    throw EInvalidGraphicOperation("Nearest-neighbour stretching needs a 24-bit or 32-bit target bitmap");
  // An empty target has no row 0 to take the address of below.
  if (Target.Empty()) return;
  if (&Source == &Target) {
    TBitmap copy;
    copy.Assign(Source);
    StretchNearest(copy, SX, SY, SW, SH, Target, DX, DY, DW, DH);
    return;
  }
  // The target is marked as changed only if at least one pixel was drawn.
  if (StretchNearestInto(Source, SX, SY, SW, SH, Target.ScanLine(0), Target.Pitch(), Target.BitsPerPixel() / 8,
                         Target.Width(), Target.Height(), DX, DY, DW, DH))
    Target.Changed();
}

void StretchNearest(const TBitmap& Source, int SX, int SY, int SW, int SH, uint8_t* Dest, ptrdiff_t DestPitch,
                    int DestWidth, int DestHeight, int DX, int DY, int DW, int DH) {
  CheckSourceFormat(Source);
  if (DestWidth <= 0 || DestHeight <= 0) return;
  // The pitch may be negative, so its size is what must hold 4 bytes per pixel. Dest is then still
  // the top row, with later rows at lower addresses.
  if (!Dest || (DestPitch < 0 ? -DestPitch : DestPitch) < int64_t{DestWidth} * 4)
    throw EInvalidGraphicOperation("The destination buffer is smaller than its rows");
  StretchNearestInto(Source, SX, SY, SW, SH, Dest, DestPitch, 4, DestWidth, DestHeight, DX, DY, DW, DH);
}
