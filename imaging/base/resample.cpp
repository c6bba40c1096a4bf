#include "imaging/base/resample.h"

#include <algorithm>
#include <vector>

#include "imaging/base/resamplepasses.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

// Both passes' steps, counted as they are done and each reported.
class ProgressSteps {
public:
  ProgressSteps(int64_t steps, TObject* sender, const TProgressEvent& onProgress)
      : percentPerStep_(100.0 / (static_cast<double>(steps) + 0.5)), sender_(sender), onProgress_(onProgress) {}
  void Step() {
    ++done_;
    if (onProgress_) onProgress_(sender_, Trunc(static_cast<double>(done_) * percentPerStep_));
  }

private:
  double percentPerStep_;
  int64_t done_ = 0;
  TObject* sender_;
  const TProgressEvent& onProgress_;
};

TFixedAxis FixedAxis(int sourceLength, int targetLength, const TResampleFilterEntry& filter) {
  return MakeFixedAxis(ComputeContributors(sourceLength, targetLength, filter));
}

// The row pass: source rows in order, two at a time, into the work rows at
// Out[y], the next two fetched from memory meanwhile. One step per row.
class RowPass {
public:
  RowPass(const TBitmap& source, const TFixedAxis& axis, const std::vector<uint8_t*>& out, ProgressSteps& progress)
      : source_(source), axis_(axis), out_(out), progress_(progress) {}

  int Done() const { return done_; }

  // Rows up to End - 1 (and the one after when that makes a pair).
  void FilterUpTo(int end) {
    const int height = source_.Height();
    const size_t rowBytes = 3 * static_cast<size_t>(source_.Width());
    for (int& y = done_; y < end && y + 1 < height; y += 2) {
      row_.Load(source_.ScanLine(y), source_.Width());
      next_.Load(source_.ScanLine(y + 1), source_.Width());
      const int last = std::min(y + 3, height - 1);
      const uint8_t* upcoming = y + 2 <= last ? source_.ScanLine(last) : nullptr;
      const size_t upcomingBytes = upcoming ? static_cast<size_t>(source_.ScanLine(y + 2) - upcoming) + rowBytes : 0;
      FilterTwoRows(row_, next_, axis_, Out(y), Out(y + 1), upcoming, upcomingBytes);
      progress_.Step();
      progress_.Step();
    }
    if (done_ < end && done_ + 1 == height) {
      row_.Load(source_.ScanLine(done_), source_.Width());
      FilterRow(row_, axis_, Out(done_++));
      progress_.Step();
    }
  }

private:
  uint8_t* Out(int y) const { return out_[static_cast<size_t>(y)]; }

  const TBitmap& source_;
  const TFixedAxis& axis_;
  const std::vector<uint8_t*>& out_;
  ProgressSteps& progress_;
  TPairedRow row_, next_;
  int done_ = 0;
};

// The column pass: target rows from the work rows at Rows[y], walking target
// rows rather than columns so that memory is read in order; the steps still
// count target columns.
class ColumnPass {
public:
  ColumnPass(TBitmap& target, const TFixedAxis& axis, const std::vector<uint8_t*>& rows, ProgressSteps& progress)
      : target_(target), axis_(axis), rows_(rows.begin(), rows.end()), progress_(progress) {}

  void FilterRow(int y) {
    const size_t bytes = static_cast<size_t>(target_.Width()) * 3;
    FilterColumnsOfRow(rows_.data(), static_cast<int>(rows_.size()), axis_, y, bytes, target_.ScanLine(y));
    for (int64_t done = (y + 1) * int64_t{target_.Width()} / target_.Height(); columnsDone_ < done; ++columnsDone_)
      progress_.Step();
  }

private:
  TBitmap& target_;
  const TFixedAxis& axis_;
  std::vector<const uint8_t*> rows_;
  ProgressSteps& progress_;
  int64_t columnsDone_ = 0;
};

std::vector<uint8_t*> RowsOf(TBitmap& bitmap) {
  std::vector<uint8_t*> rows(static_cast<size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) rows[static_cast<size_t>(y)] = bitmap.ScanLine(y);
  return rows;
}

// How many work rows the column pass needs at once when the row pass runs
// just ahead of it, two rows at a time: for each target row, from the first
// row it or any later one reads to the last row made for it.
int RowsAtOnce(const TFixedAxis& down, int sourceHeight) {
  std::vector<int> firstAfter(static_cast<size_t>(down.Count()) + 1, sourceHeight);
  for (int y = down.Count() - 1; y >= 0; --y)
    firstAfter[static_cast<size_t>(y)] = std::min(firstAfter[static_cast<size_t>(y) + 1], down.First[static_cast<size_t>(y)]);
  int made = 0, most = 1;
  for (int y = 0; y < down.Count(); ++y) {
    made = std::max(made, std::min(RowsReached(down, y, sourceHeight) + 1, sourceHeight));
    most = std::max(most, made - firstAfter[static_cast<size_t>(y)]);
  }
  return std::min(most, sourceHeight);
}

// Both passes filtered: the work rows form a ring just deep enough for the
// column pass's reach, which the row pass fills as target rows need them, so
// that they stay in the cache. Rows no target row reads are never filtered,
// but their steps are still counted. Source and target may be one bitmap:
// target row y is written after the row pass has read source row y (every
// kernel weighs its centre), and later the row pass reads only later rows.
void FilterBothAxes(const TBitmap& source, TBitmap& target, const TResampleFilterEntry& filter,
                    ProgressSteps& progress) {
  const TFixedAxis across = FixedAxis(source.Width(), target.Width(), filter);
  const TFixedAxis down = FixedAxis(source.Height(), target.Height(), filter);
  const size_t depth = static_cast<size_t>(RowsAtOnce(down, source.Height()));
  const size_t rowBytes = 3 * static_cast<size_t>(target.Width());
  std::vector<uint8_t> ring(depth * rowBytes);
  std::vector<uint8_t*> rows(static_cast<size_t>(source.Height()));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = ring.data() + (y % depth) * rowBytes;
  RowPass rowPass(source, across, rows, progress);
  ColumnPass columnPass(target, down, rows, progress);
  for (int y = 0; y < target.Height(); ++y) {
    rowPass.FilterUpTo(RowsReached(down, y, source.Height()));
    columnPass.FilterRow(y);
  }
  for (int y = rowPass.Done(); y < source.Height(); ++y) progress.Step();
}

// Common start of both routines: false when there is nothing to do.
bool PrepareTarget(const TBitmap& source, TBitmap& target) {
  if (source.PixelFormat() != pf24bit) return false;
  target.SetPixelFormat(pf24bit);
  return !source.Empty() && !target.Empty();
}

}  // namespace

void ResampleBitmapWithProgress(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                                const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  if (!PrepareTarget(Source, Target)) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  FilterBothAxes(Source, Target, filter, progress);
}

void ResampleBitmap(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TProgressEvent& OnProgress) {
  if (Source.PixelFormat() != pf24bit) return;
  const TResampleFilterEntry& filter = ResampleFilterEntry(Filter);
  if (!PrepareTarget(Source, Target)) return;
  ProgressSteps progress(int64_t{Target.Width()} + Source.Height(), Sender, OnProgress);
  const bool rowsFiltered = Target.Width() >= Source.Width(), columnsFiltered = Target.Height() >= Source.Height();
  if (rowsFiltered && columnsFiltered) return FilterBothAxes(Source, Target, filter, progress);
  // A stretched axis needs the whole work bitmap; the stretch may leave its
  // edges, so that one starts cleared.
  TBitmap work;
  work.SetPixelFormat(pf24bit);
  if (rowsFiltered) {
    work.SetSizeForWriting(Target.Width(), Source.Height());
    RowPass(Source, FixedAxis(Source.Width(), Target.Width(), filter), RowsOf(work), progress)
        .FilterUpTo(Source.Height());
  } else {
    work.SetSize(Target.Width(), Source.Height());
    StretchHalftone(Source, 0, 0, Source.Width(), Source.Height(), work, 0, 0, work.Width(), work.Height());
  }
  if (columnsFiltered) {
    const TFixedAxis down = FixedAxis(Source.Height(), Target.Height(), filter);
    ColumnPass columns(Target, down, RowsOf(work), progress);
    for (int y = 0; y < Target.Height(); ++y) columns.FilterRow(y);
  } else {
    StretchHalftone(work, 0, 0, work.Width(), work.Height(), Target, 0, 0, Target.Width(), Target.Height());
  }
}
