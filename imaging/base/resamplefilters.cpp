/*
 * Supplies the filter kernels and turns one into weighted source pixels for each target index of
 * an axis. ResampleFilterEntry picks a kernel with its support, and ComputeContributors samples
 * that kernel around each target's centre. MirroredIndex folds positions beyond the ends back into
 * the source, so consumers can use the stored indices directly.
 */
#include "imaging/base/resamplefilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/base/pixelmath.h"
#include "platform/core/exceptions.h"

namespace {

double TriangleFilter(double x) {
  double a = std::abs(x);
  return a < 1 ? 1 - a : 0;
}

double HermiteFilter(double x) {
  double a = std::abs(x);
  return a < 1 ? (2 * a - 3) * a * a + 1 : 0;
}

double BellFilter(double x) {
  double a = std::abs(x);
  if (a < 0.5) return 0.75 - a * a;
  if (a < 1.5) return 0.5 * (a - 1.5) * (a - 1.5);
  return 0;
}

double BSplineFilter(double x) {
  double a = std::abs(x);
  if (a < 1) return a * a * a / 2 - a * a + 2.0 / 3;
  if (a < 2) return (2 - a) * (2 - a) * (2 - a) / 6;
  return 0;
}

double Sinc(double x) {
  // The quotient below would be 0 / 0 here; 1 is its limit.
  if (x == 0) return 1;
  double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Lanczos3Filter(double x) {
  double a = std::abs(x);
  return a < 3 ? Sinc(a) * Sinc(a / 3) : 0;
}

// The Mitchell-Netravali cubic with B = C = 1/3.
double MitchellFilter(double x) {
  double a = std::abs(x);
  if (a < 1) return (7 * a * a * a - 12 * a * a + 16.0 / 3) / 6;
  if (a < 2) return (-7.0 / 3 * a * a * a + 12 * a * a - 20 * a + 32.0 / 3) / 6;
  return 0;
}

// Indexed by Filter - rfTriangle, so the rows must keep the enumeration's order, and each support
// must cover its kernel's whole nonzero range.
constexpr TResampleFilterEntry kFilters[] = {
    {TriangleFilter, 1.0}, {HermiteFilter, 1.0},  {BellFilter, 1.5},
    {BSplineFilter, 2.0},  {Lanczos3Filter, 3.0}, {MitchellFilter, 2.0},
};

int32_t MirroredIndex(int64_t j, int64_t length) {
  // The two ends differ: for length 5, -1 becomes 1 without repeating pixel 0, but 5 becomes 4,
  // repeating the last pixel.
  if (j < 0) j = -j;
  else if (j >= length) j = 2 * length - 1 - j;
  return static_cast<int32_t>(std::clamp<int64_t>(j, 0, length - 1));  // sources shorter than the kernel
}

}  // namespace

const TResampleFilterEntry& ResampleFilterEntry(TResampleFilter Filter) {
  if (Filter < rfTriangle || Filter > rfMitchell) throw EInvalidOperation("Resampling needs a filter");
  return kFilters[Filter - rfTriangle];
}

// Halving 4 pixels to 2 with the triangle gives width 2 and fscale 2; target 1 has centre 2 and
// takes pixels 1, 2 and 3 with weights 0.25, 0.5 and 0.25.
TContributorLists ComputeContributors(int SourceLength, int TargetLength, const TResampleFilterEntry& Filter) {
  TContributorLists lists;
  if (SourceLength <= 0 || TargetLength <= 0) return lists;
  const double scale = static_cast<double>(TargetLength) / SourceLength;
  const double width = scale >= 1 ? Filter.Support : Filter.Support / scale;
  const double fscale = 1.0 / scale;
  lists.starts_.reserve(static_cast<size_t>(TargetLength) + 1);
  lists.entries_.reserve(static_cast<size_t>(TargetLength) * static_cast<size_t>(2 * width + 1));
  for (int i = 0; i < TargetLength; ++i) {
    const double centre = i / scale;
    const int32_t left = FloorToInt(centre - width);
    const int32_t right = CeilToInt(centre + width);
    for (int64_t j = left; j <= right; ++j) {
      double weight = scale >= 1 ? Filter.Kernel(centre - j) : Filter.Kernel((centre - j) / fscale) / fscale;
      if (weight == 0) continue;
      // Mirroring can put the same pixel into a list more than once; the entries stay separate and
      // their weights add up when applied.
      lists.entries_.push_back({MirroredIndex(j, SourceLength), weight});
    }
    // Marks the end of list i and the start of the next; the leading 0 in starts_ begins the first
    // list.
    lists.starts_.push_back(lists.entries_.size());
  }
  return lists;
}
