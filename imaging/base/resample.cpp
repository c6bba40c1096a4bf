#include "imaging/base/resample.h"

#include <algorithm>
#include <vector>

#include "imaging/base/resamplepasses.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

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

TFixedAxis FixedAxis(int sourceLength, int targetLength, const TResampleFilterEntry& filter) {
  return MakeFixedAxis(ComputeContributors(sourceLength, targetLength, filter));
}

// Each source row into the same row of the work bitmap, two at a time, the
// next two fetched from memory meanwhile.
void FilterRows(const TBitmap& source, TBitmap& work, const TFixedAxis& axis, const ProgressSteps& progress) {
  const int height = source.Height();
  const size_t rowBytes = 3 * static_cast<size_t>(source.Width());
  TPairedRow row, next;
  int y = 0;
  for (; y + 1 < height; y += 2) {
    row.Load(source.ScanLine(y), source.Width());
    next.Load(source.ScanLine(y + 1), source.Width());
    const int last = std::min(y + 3, height - 1);
    const uint8_t* upcoming = y + 2 <= last ? source.ScanLine(last) : nullptr;
    const size_t upcomingBytes = upcoming ? static_cast<size_t>(source.ScanLine(y + 2) - upcoming) + rowBytes : 0;
    FilterTwoRows(row, next, axis, work.ScanLine(y), work.ScanLine(y + 1), upcoming, upcomingBytes);
    progress.Report(y + 1);
    progress.Report(y + 2);
  }
  if (y < height) {
    row.Load(source.ScanLine(y), source.Width());
    FilterRow(row, axis, work.ScanLine(y));
    progress.Report(y + 1);
  }
}

// The work bitmap's columns into the target. Walks target rows rather than
// columns so that memory is read in order; progress still counts target
// columns.
void FilterColumns(const TBitmap& work, TBitmap& target, const TFixedAxis& axis, const ProgressSteps& progress) {
  std::vector<const uint8_t*> rows(static_cast<size_t>(work.Height()));
  for (int y = 0; y < work.Height(); ++y) rows[static_cast<size_t>(y)] = work.ScanLine(y);
  const size_t bytes = static_cast<size_t>(target.Width()) * 3;
  const int64_t columns = target.Width(), targetRows = target.Height();
  int64_t columnsReported = 0;
  for (int y = 0; y < targetRows; ++y) {
    FilterColumnsOfRow(rows.data(), work.Height(), axis, y, bytes, target.ScanLine(y));
    for (int64_t done = (y + 1) * columns / targetRows; columnsReported < done;)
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
  FilterRows(Source, work, FixedAxis(Source.Width(), Target.Width(), filter), progress);
  FilterColumns(work, Target, FixedAxis(Source.Height(), Target.Height(), filter), progress);
}

void ResampleBitmap(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  TBitmap work;
  if (!PrepareTarget(Source, Target, work, Target.Width() >= Source.Width())) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  if (Target.Width() >= Source.Width())
    FilterRows(Source, work, FixedAxis(Source.Width(), Target.Width(), filter), progress);
  else
    StretchHalftone(Source, 0, 0, Source.Width(), Source.Height(), work, 0, 0, work.Width(), work.Height());
  if (Target.Height() >= Source.Height())
    FilterColumns(work, Target, FixedAxis(Source.Height(), Target.Height(), filter), progress);
  else
    StretchHalftone(work, 0, 0, work.Width(), work.Height(), Target, 0, 0, Target.Width(), Target.Height());
}
