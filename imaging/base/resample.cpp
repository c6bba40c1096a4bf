#include "imaging/base/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

// Above 255 gives 255, from 0 up rounds half to even, below 0 gives 0.
inline uint8_t ClampSum(double sum) {
  if (sum > 255) return 255;
  if (sum >= 0) return static_cast<uint8_t>(std::nearbyint(sum));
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

// Each source row into the same row of the work bitmap.
void FilterRows(const TBitmap& source, TBitmap& work, const TContributorLists& lists, const ProgressSteps& progress) {
  std::vector<double> row(static_cast<size_t>(source.Width()) * 3);
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* in = source.ScanLine(y);
    std::copy(in, in + row.size(), row.begin());
    uint8_t* out = work.ScanLine(y);
    for (int x = 0; x < lists.Count(); ++x, out += 3) {
      double b = 0, g = 0, r = 0;
      for (const TContributor& c : lists[x]) {
        const double* p = row.data() + static_cast<size_t>(c.Pixel) * 3;
        b += c.Weight * p[0];
        g += c.Weight * p[1];
        r += c.Weight * p[2];
      }
      out[0] = ClampSum(b), out[1] = ClampSum(g), out[2] = ClampSum(r);
    }
    progress.Report(y + 1);
  }
}

// The work bitmap's columns into the target. Walks target rows rather than
// columns so that memory is read in order; every sum keeps the list order, so
// the result is the same, and progress still counts target columns.
void FilterColumns(const TBitmap& work, TBitmap& target, const TContributorLists& lists,
                   const ProgressSteps& progress) {
  std::vector<double> sums(static_cast<size_t>(target.Width()) * 3);
  const int64_t columns = target.Width(), rows = target.Height();
  int64_t columnsReported = 0;
  for (int y = 0; y < rows; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (const TContributor& c : lists[y]) {
      const uint8_t* in = work.ScanLine(c.Pixel);
      const double w = c.Weight;
      for (size_t i = 0; i < sums.size(); ++i) sums[i] += w * in[i];
    }
    uint8_t* out = target.ScanLine(y);
    for (size_t i = 0; i < sums.size(); ++i) out[i] = ClampSum(sums[i]);
    for (int64_t done = (y + 1) * columns / rows; columnsReported < done;)
      progress.Report(work.Height() + ++columnsReported);
  }
}

// Common start of both routines: false when there is nothing to do.
bool PrepareTarget(const TBitmap& source, TBitmap& target, TBitmap& work) {
  if (source.PixelFormat() != pf24bit) return false;
  target.SetPixelFormat(pf24bit);
  if (source.Empty() || target.Empty()) return false;
  work.SetPixelFormat(pf24bit);
  work.SetSize(target.Width(), source.Height());
  return true;
}

}  // namespace

void ResampleBitmapWithProgress(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                                const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  TBitmap work;
  if (!PrepareTarget(Source, Target, work)) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  FilterRows(Source, work, ComputeContributors(Source.Width(), Target.Width(), filter), progress);
  FilterColumns(work, Target, ComputeContributors(Source.Height(), Target.Height(), filter), progress);
}

void ResampleBitmap(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  TBitmap work;
  if (!PrepareTarget(Source, Target, work)) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  if (Target.Width() >= Source.Width())
    FilterRows(Source, work, ComputeContributors(Source.Width(), Target.Width(), filter), progress);
  else
    StretchHalftone(Source, 0, 0, Source.Width(), Source.Height(), work, 0, 0, work.Width(), work.Height());
  if (Target.Height() >= Source.Height())
    FilterColumns(work, Target, ComputeContributors(Source.Height(), Target.Height(), filter), progress);
  else
    StretchHalftone(work, 0, 0, work.Width(), work.Height(), Target, 0, 0, Target.Width(), Target.Height());
}
