#pragma once
// The two passes of the resampler on 24-bit rows, in fixed point: each
// contributor list becomes a run of adjacent source pixels with 16-bit
// weights, so that one SSE2 multiply-add takes two contributors at once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/base/resamplefilters.h"

// The lists of one axis. List i covers the source pixels First[i] onwards,
// two per entry of Pairs[Starts[i]] .. Pairs[Starts[i + 1] - 1], an even
// number of entries: the low 16 bits weigh the first pixel of the pair, the
// high 16 bits the second. Contributors that share a pixel (mirrored at an
// edge) are added up, and pixels of the run without a contributor, or past
// its end, weigh 0. A weight is the list's weight times 2^Bits[i], rounded;
// what that leaves out, times 2^RemainderBits, is in Remainders, laid out as
// Pairs. Raise[i] and Lower[i] are the most the remainders can add to or take
// from a sum of bytes, in units of the weights.
struct TFixedAxis {
  int RemainderBits = 0;
  std::vector<int> Bits;
  std::vector<int32_t> First, Raise, Lower;
  std::vector<size_t> Starts;
  std::vector<uint32_t> Pairs, Remainders;
  int Count() const { return static_cast<int>(First.size()); }
};

TFixedAxis MakeFixedAxis(const TContributorLists& Lists);

// One row of Width 3-byte pixels, padded and laid out for FilterRow.
class TPairedRow {
public:
  void Load(const uint8_t* Pixels, int Width);
  // Pairs j, j + 2, j + 4 ... side by side, 8 bytes each.
  const uint8_t* PairsFrom(int32_t j) const {
    return pairs_.data() + (j % 2 ? half_ : 0) + size_t{8} * static_cast<size_t>(j / 2);
  }

private:
  size_t half_ = 0;
  std::vector<uint8_t> tail_;
  std::vector<uint8_t> pairs_;
};

// Out (Axis.Count() 3-byte pixels) from one source row: each channel the
// weighted sum, rounded half to even and clamped into 0..255.
void FilterRow(const TPairedRow& In, const TFixedAxis& Axis, uint8_t* Out);
// The same for two rows at once, which shares the weights' loads; the
// UpcomingBytes from Upcoming (the rows to load next, or none) are fetched
// into the cache meanwhile, a little after each pixel.
void FilterTwoRows(const TPairedRow& First, const TPairedRow& Second, const TFixedAxis& Axis, uint8_t* FirstOut,
                   uint8_t* SecondOut, const uint8_t* Upcoming, size_t UpcomingBytes);

// One past the last of the RowCount source rows that list Index reads.
int RowsReached(const TFixedAxis& Axis, int Index, int RowCount);

// Out (Bytes bytes) from the source rows of target row Index of Axis;
// Rows[j] is the address of source row j, which need only be ready for
// j = Axis.First[Index] .. RowsReached(Axis, Index, RowCount) - 1.
void FilterColumnsOfRow(const uint8_t* const* Rows, int RowCount, const TFixedAxis& Axis, int Index, size_t Bytes,
                        uint8_t* Out);
