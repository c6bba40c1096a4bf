#include "imaging/base/resample.h"

#include <algorithm>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

// Above 255 gives 255, from 0 up rounds half to even, below 0 gives 0. Adding
// and taking away 1.5 x 2^23 leaves a float rounded to a whole number in the
// default rounding mode, half to even, with no library call, so the loops
// around it stay vectorisable.
inline uint8_t ClampSum(float sum) {
  constexpr float kRounder = 12582912.0f;
  if (sum > 255) return 255;
  if (sum >= 0) return static_cast<uint8_t>((sum + kRounder) - kRounder);
  return 0;
}

class ProgressSteps {
public:
  ProgressSteps(int64_t steps, TObject* sender, const TProgressEvent& onProgress)
      : percentPerStep_(100.0 / (static_cast<double>(steps) + 0.5)), sender_(sender), onProgress_(onProgress) {}
  void Report(int64_t step) const {
    if (onProgress_) onProgress_(sender_, Trunc(static_cast<double>(step) * percentPerStep_));
  }

private:
  double percentPerStep_;
  TObject* sender_;
  const TProgressEvent& onProgress_;
};

// An axis's contributor lists as single-precision weights, made once for all
// rows or columns: list i is entries starts[i] to starts[i + 1] - 1.
struct AxisWeights {
  std::vector<size_t> starts;
  std::vector<int32_t> pixels;
  std::vector<float> weights;
  int Count() const { return static_cast<int>(starts.size()) - 1; }
};

AxisWeights MakeAxisWeights(int sourceLength, int targetLength, const TResampleFilterEntry& filter) {
  const TContributorLists lists = ComputeContributors(sourceLength, targetLength, filter);
  AxisWeights axis;
  axis.starts.reserve(static_cast<size_t>(lists.Count()) + 1);
  axis.starts.push_back(0);
  for (int i = 0; i < lists.Count(); ++i) {
    for (const TContributor& c : lists[i]) {
      axis.pixels.push_back(c.Pixel);
      axis.weights.push_back(static_cast<float>(c.Weight));
    }
    axis.starts.push_back(axis.pixels.size());
  }
  return axis;
}

// Pixels of a row widened to four floats (blue, green, red, 0), so that one
// contributor is one four-lane multiply-add.
constexpr size_t kLanes = 4;

// Each source row into the same row of the work bitmap.
void FilterRows(const TBitmap& source, TBitmap& work, const AxisWeights& axis, const ProgressSteps& progress) {
  const size_t width = static_cast<size_t>(source.Width());
  std::vector<float> row(width * kLanes, 0.0f);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.ScanLine(y);
    for (size_t x = 0; x < width; ++x)
      for (size_t k = 0; k < 3; ++k) row[x * kLanes + k] = in[3 * x + k];
    uint8_t* out = work.ScanLine(y);
    for (int x = 0; x < axis.Count(); ++x, out += 3) {
      float sum[kLanes] = {};
      for (size_t e = axis.starts[x]; e < axis.starts[x + 1]; ++e) {
        const float w = axis.weights[e];
        const float* p = row.data() + static_cast<size_t>(axis.pixels[e]) * kLanes;
        for (size_t k = 0; k < kLanes; ++k) sum[k] += w * p[k];
      }
      out[0] = ClampSum(sum[0]), out[1] = ClampSum(sum[1]), out[2] = ClampSum(sum[2]);
    }
    progress.Report(y + 1);
  }
}

// Sums += Weight x In over N bytes; blocks of a fixed length the compiler
// turns into vector code, then the rest one by one.
void AddWeightedRow(float* __restrict sums, const uint8_t* __restrict in, float weight, size_t n) {
  constexpr size_t kBlock = 16;
  size_t i = 0;
  for (; i + kBlock <= n; i += kBlock)
    for (size_t k = 0; k < kBlock; ++k) sums[i + k] += weight * in[i + k];
  for (; i < n; ++i) sums[i] += weight * in[i];
}

// The work bitmap's columns into the target. Walks target rows rather than
// columns so that memory is read in order; every sum keeps the list order, so
// the result is the same, and progress still counts target columns.
void FilterColumns(const TBitmap& work, TBitmap& target, const AxisWeights& axis, const ProgressSteps& progress) {
  const size_t n = static_cast<size_t>(target.Width()) * 3;
  std::vector<float> sums(n);
  const int64_t columns = target.Width(), rows = target.Height();
  int64_t columnsReported = 0;
  for (int y = 0; y < rows; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (size_t e = axis.starts[y]; e < axis.starts[y + 1]; ++e)
      AddWeightedRow(sums.data(), work.ScanLine(axis.pixels[e]), axis.weights[e], n);
    uint8_t* out = target.ScanLine(y);
    for (size_t i = 0; i < n; ++i) out[i] = ClampSum(sums[i]);
    for (int64_t done = (y + 1) * columns / rows; columnsReported < done;)
      progress.Report(work.Height() + ++columnsReported);
  }
}

// Common start of both routines: false when there is nothing to do.
// The filtered pass writes every work pixel, so only the stretch (which may
// leave edges) needs a cleared work bitmap.
bool PrepareTarget(const TBitmap& source, TBitmap& target, TBitmap& work, bool rowsFiltered) {
  if (source.PixelFormat() != pf24bit) return false;
  target.SetPixelFormat(pf24bit);
  if (source.Empty() || target.Empty()) return false;
  work.SetPixelFormat(pf24bit);
  if (rowsFiltered) work.SetSizeForWriting(target.Width(), source.Height());
  else work.SetSize(target.Width(), source.Height());
  return true;
}

}  // namespace

void ResampleBitmapWithProgress(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                                const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  TBitmap work;
  if (!PrepareTarget(Source, Target, work, true)) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  FilterRows(Source, work, MakeAxisWeights(Source.Width(), Target.Width(), filter), progress);
  FilterColumns(work, Target, MakeAxisWeights(Source.Height(), Target.Height(), filter), progress);
}

void ResampleBitmap(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  TBitmap work;
  if (!PrepareTarget(Source, Target, work, Target.Width() >= Source.Width())) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  if (Target.Width() >= Source.Width())
    FilterRows(Source, work, MakeAxisWeights(Source.Width(), Target.Width(), filter), progress);
  else
    StretchHalftone(Source, 0, 0, Source.Width(), Source.Height(), work, 0, 0, work.Width(), work.Height());
  if (Target.Height() >= Source.Height())
    FilterColumns(work, Target, MakeAxisWeights(Source.Height(), Target.Height(), filter), progress);
  else
    StretchHalftone(work, 0, 0, work.Width(), work.Height(), Target, 0, 0, Target.Width(), Target.Height());
}
