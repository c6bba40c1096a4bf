#pragma once
// The reconstruction filters of the resampler and the contributor lists that
// say which source pixels make up each target pixel of one axis.

#include <cstdint>
#include <span>
#include <vector>

enum TResampleFilter { rfNone, rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell };

struct TResampleFilterEntry {
  double (*Kernel)(double x);
  double Support;  // the kernel is 0 outside -Support..Support
};

// The table entry of rfTriangle..rfMitchell. rfNone has none: callers handle
// it before; it and unknown values raise EInvalidOperation.
const TResampleFilterEntry& ResampleFilterEntry(TResampleFilter Filter);

struct TContributor {
  int32_t Pixel;  // source index, always inside the source
  double Weight;
};

// One list of contributors per target index of an axis.
class TContributorLists {
public:
  int Count() const { return static_cast<int>(starts_.size()) - 1; }
  std::span<const TContributor> operator[](int i) const {
    return {entries_.data() + starts_[i], entries_.data() + starts_[i + 1]};
  }

private:
  friend TContributorLists ComputeContributors(int, int, const TResampleFilterEntry&);
  std::vector<size_t> starts_{0};
  std::vector<TContributor> entries_;
};

// The lists for SourceLength -> TargetLength (both > 0). Target index i is
// centred on source position i / scale, with no half-pixel offset; a shrinking
// axis widens the kernel by 1 / scale and scales its weights down. Weights are
// not normalised and zero weights are left out. Indices outside the source are
// mirrored (-j, 2 S - 1 - j), then clamped for sources shorter than the kernel.
TContributorLists ComputeContributors(int SourceLength, int TargetLength, const TResampleFilterEntry& Filter);
