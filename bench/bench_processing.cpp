// The processing operations on a 24-megapixel photo, each beside
// ImageMagick's nearest equivalent run as a single-threaded process. Ours is
// timed in this process on a fresh copy of the picture (the copy not
// counted); ImageMagick's time includes reading and writing a 72 MB PPM
// file, so a bare read and write is measured too ("read+write" in the table)
// to show how much of each of its runs that is.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterproc.h"
#include "platform/graphics/bitmap.h"

namespace {

// Each operation in one table becomes two benchmarks, one that runs it in this process on a copy
// of the shared photo and one that hands the matching options to ImageMagick's convert. Both
// report under the same work name, which is what pairs them in the results. Registration happens
// while static objects are initialised, so the list is complete before the main function at the
// end runs it. The photo and its PPM file are shared by the runs, so neither may be changed by an
// operation.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kRight = kWidth - 1, kBottom = kHeight - 1;

const TBitmap& Photo() { return bench::CachedPicture(bench::kPhoto, kWidth, kHeight); }

// The photo as a PPM file for ImageMagick, written once.
const std::string& PhotoFile() {
  // The static's initialiser runs on the first call only; later calls return the stored path.
  static const std::string path = [] {
    const std::string file = bench::ScratchFolder() + "/photo.ppm";
    // The file closes as the lambda returns, so buffered rows are flushed before a caller gets the
    // path and starts convert on it.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
    if (!out) std::abort();
    std::fprintf(out.get(), "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<uint8_t> rgb(size_t{3} * kWidth);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* p = Photo().ScanLine(y);
      // The bitmap holds blue first and PPM wants red first, so the outer bytes swap: for x = 1,
      // rgb[3] comes from p[5] and rgb[5] from p[3].
      for (size_t x = 0; x < size_t{kWidth}; ++x)
        rgb[3 * x] = p[3 * x + 2], rgb[3 * x + 1] = p[3 * x + 1], rgb[3 * x + 2] = p[3 * x];
      std::fwrite(rgb.data(), 1, rgb.size(), out.get());
    }
    return file;
  }();
  return path;
}

struct Operation {
  std::string work;
  std::function<void(TBitmap&)> ours;
  std::string imageMagick;  // the options between the input and output file
};

// The weights add up to 8 - 8 = 0, so an even area cancels out and differences remain. The same
// nine weights stand in the Convolve option below.
const TUserFilter kEdges{{1, 1, 1, 1, -8, 1, 1, 1, 1}, 1};

std::vector<Operation> Operations() {
  // Adapts a TRasterProc call to the signature of Operation::ours. The call is captured by value
  // because the closure outlives proc, and setting up a new TRasterProc counts towards the time of
  // each run.
  auto proc = [](auto member) {
    return [member](TBitmap& b) {
      TOwnedPtr<TRasterProc> p(new TRasterProc(nullptr));
      p->SetAutoUndo(false);
      p->AttachBitmap(&b);
      member(*p);
    };
  };
  // Options are converted to ImageMagick's scales. Its modulate takes brightness, saturation and
  // hue with 100 as no change and 180 degrees per 100, so 30 -10 5 becomes 105, 90 and 100 + 30 /
  // 1.8 = 116.67. Levels are shares of 255: 10 is 3.92% and 240 is 94.12%. Operations that only
  // measure pass their result to DoNotOptimize, or the compiler could drop the work.
  return {
      {"negative", proc([](TRasterProc& p) { p.Negative(); }), "-negate"},
      {"greyscale", proc([](TRasterProc& p) { p.ConvertToGray(); }), "-colorspace Gray"},
      {"reduce to 256 colours", proc([](TRasterProc& p) { p.ReduceColors(256); }), "+dither -colors 256"},
      {"reduce to 2 colours (dither)", proc([](TRasterProc& p) { p.ReduceColors(2); }), "-ordered-dither o8x8"},
      {"colour count", proc([](TRasterProc& p) { benchmark::DoNotOptimize(p.CountColors()); }), "-format %k -write info:/dev/null"},
      {"histogram", proc([](TRasterProc& p) { THistogramArray h; p.ComputeHistogram(h); benchmark::DoNotOptimize(h); }),
       "-define histogram:unique-colors=false -write histogram:" + bench::ScratchFolder() + "/histogram.miff"},
      {"average colour",
       [](TBitmap& b) { int32_t r, g, bl; AverageColor(b, r, g, bl); benchmark::DoNotOptimize(r + g + bl); },
       "-format %[fx:mean] -write info:/dev/null"},
      {"contrast 40", [](TBitmap& b) { AdjustContrast(b, 0, 0, kRight, kBottom, 40, 128, 128, 128, NullProgress); },
       "-brightness-contrast 0x40"},
      {"hsv 30 -10 5", [](TBitmap& b) { AdjustHSV(b, 0, 0, kRight, kBottom, 30, -10, 5, NullProgress); },
       "-modulate 105,90,116.67"},
      {"hsl 30 -10 5", [](TBitmap& b) { AdjustHSL(b, 0, 0, kRight, kBottom, 30, -10, 5, NullProgress); },
       "-modulate 105,90,116.67"},
      {"rgb 10 -10 5", [](TBitmap& b) { AdjustRGB(b, 0, 0, kRight, kBottom, 10, -10, 5, NullProgress); },
       "-channel R -evaluate add 10 -channel G -evaluate subtract 10 -channel B -evaluate add 5 +channel"},
      {"threshold 64 192",
       [](TBitmap& b) { ApplyThreshold(b, 0, 0, kRight, kBottom, 0x404040, 0xC0C0C0, 0, 0xFFFFFF, NullProgress); },
       "-black-threshold 25% -white-threshold 75%"},
      {"levels 10 240",
       [](TBitmap& b) { StretchLevels(b, 0, 0, kRight, kBottom, 0x0A0A0A, 0xF0F0F0, NullProgress); },
       "-level 3.92%,94.12%"},
      {"equalise", [](TBitmap& b) { EqualizeHistogram(b, 0, 0, kRight, kBottom, NullProgress); }, "-equalize"},
      {"user filter (edges)", [](TBitmap& b) { ApplyUserFilter(b, kEdges, 0, 0, kRight, kBottom, NullProgress); },
       "-morphology Convolve '3x3: 1,1,1 1,-8,1 1,1,1'"},
      {"bump map",
       [](TBitmap& b) {
         // 3000 and 2000 are half of kWidth and kHeight written out, so they don't follow a change
         // of those constants; the lens entry repeats them.
         BumpMapEffect(b, 3000, 2000, 0, 0, kRight, kBottom, 0xFFFFFF, 30, 3000, 3000, NullProgress);
       },
       "-shade 120x45"},
      {"lens", [](TBitmap& b) { LensEffect(b, 3000, 2000, 3000, 3000, 1.7, NullProgress); }, "-implode -0.5"},
      {"wave", [](TBitmap& b) { WaveEffect(b, 10, 20, 0, false, NullProgress); }, "-wave 10x40"},
  };
}

void Ours(benchmark::State& state, const Operation& op) {
  TBitmap work;
  bench::IterationTimes times;
  ReleaseSparePixelBlock();
  // Read while work is still empty, so the memory reported at the end includes the working copy as
  // well as what the operation allocates.
  const double resting = bench::ResidentMemoryMB();
  bench::ResetPeakMemory();
  for (auto _ : state) {
    state.PauseTiming();
    // Operations change the bitmap in place; without a new copy the second run of "negative" would
    // start from the first one's result.
    CopyBitmap(Photo(), work);
    state.ResumeTiming();
    // A second clock beside the library's, started after the copy, supplies the median for the
    // table.
    const double start = bench::CpuSeconds();
    op.ours(work);
    times.Add(bench::CpuSeconds() - start);
  }
  state.counters["median_ms"] = times.Median() * 1e3;
  bench::RecordForTable(op.work, bench::Side::Ours, "ours", times.Median(), bench::PeakMemoryMB() - resting);
}

void ImageMagick(benchmark::State& state, const std::string& work, const std::string& options) {
  // PhotoFile() is called here, before TimeProcess, so writing the PPM on first use stays out of
  // the measured time. Empty options leave a plain read and write.
  const std::string command = "/usr/bin/convert -limit thread 1 " + PhotoFile() + " " + options + " " +
                              bench::ScratchFolder() + "/out.ppm";
  bench::TimeProcess(state, work, bench::Side::Peer, "ImageMagick", command);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("ImageMagick/read+write", ImageMagick, std::string("read+write"), std::string(""))
      ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
  for (const Operation& op : Operations()) {
    // RegisterBenchmark keeps its own copies of the arguments, so they outlast the temporary
    // vector this loop walks.
    benchmark::RegisterBenchmark(("Ours/" + op.work).c_str(), Ours, op)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ImageMagick/" + op.work).c_str(), ImageMagick, op.work, op.imageMagick)
        ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
