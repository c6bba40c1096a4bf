// Colour quantizers on synthetic photo-like pictures: building a palette with
// the box-split quantizer (up to 256 colours) and the neural one (above), and
// mapping every pixel through ColorIndex.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/quantizer.h"
#include "platform/graphics/bitmap.h"

namespace {

void PaintPhoto(TBitmap& b, int side) { bench::PaintPicture(b, bench::kPhoto, side, side); }

// Args: side, colours.
void BM_BuildPalette(benchmark::State& state) {
  TBitmap b;
  PaintPhoto(b, static_cast<int>(state.range(0)));
  std::vector<TRsRGB> map;
  for (auto _ : state) {
    TRsQuantizer q(b, map, static_cast<int32_t>(state.range(1)));
    benchmark::DoNotOptimize(map.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildPalette)->Args({512, 16})->Args({512, 256})->Args({2048, 256})->Args({1000, 300})
    ->Args({2048, 300})->Unit(benchmark::kMillisecond);

int64_t MapAll(const TBitmap& b, const TRsQuantizer& q) {
  int64_t sum = 0;
  const int width = b.Width(), height = b.Height();
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 3) sum += q.ColorIndex(p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16));
  }
  return sum;
}

// Args: colours. Every pixel of one picture, many times over one palette;
// above 256 colours x256 is the time over that of 256 (the box split's table).
void BM_MapPixels(benchmark::State& state) {
  static double boxSplitSeconds = 0;
  TBitmap b;
  const int side = 1024;
  PaintPhoto(b, side);
  std::vector<TRsRGB> map;
  const auto colours = static_cast<int32_t>(state.range(0));
  TRsQuantizer q(b, map, colours);
  const double start = bench::CpuSeconds();
  for (auto _ : state) benchmark::DoNotOptimize(MapAll(b, q));
  const double seconds = (bench::CpuSeconds() - start) / static_cast<double>(state.iterations());
  if (colours <= 256) boxSplitSeconds = seconds;
  else if (boxSplitSeconds > 0) state.counters["x256"] = seconds / boxSplitSeconds;
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MapPixels)->Arg(256)->Arg(300)->Unit(benchmark::kMillisecond);

// The same once per palette, as a writer does: the look-up's first answers
// for each colour are in it.
void BM_MapPixelsOnce(benchmark::State& state) {
  TBitmap b;
  const int side = 1024;
  PaintPhoto(b, side);
  std::vector<TRsRGB> map;
  for (auto _ : state) {
    state.PauseTiming();
    auto q = std::make_unique<TRsQuantizer>(b, map, static_cast<int32_t>(state.range(0)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(MapAll(b, *q));
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MapPixelsOnce)->Arg(256)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
