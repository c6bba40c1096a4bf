// Colour quantizers on synthetic photo-like pictures: building a palette with
// the box-split quantizer (up to 256 colours) and the neural one (above), and
// mapping every pixel through ColorIndex.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/quantizer.h"
#include "platform/graphics/bitmap.h"

namespace {

void PaintPhoto(TBitmap& b, int side) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(side, side);
  uint32_t noise = 12345;
  for (int y = 0; y < side; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      const double u = x / 97.0, v = y / 61.0;
      row[3 * x] = static_cast<uint8_t>(127 + 100 * std::sin(u + v) + (noise >> 28));
      row[3 * x + 1] = static_cast<uint8_t>(127 + 100 * std::sin(u * 1.7 - v));
      row[3 * x + 2] = static_cast<uint8_t>(127 + 100 * std::cos(v * 1.3 + u * 0.4));
    }
  }
}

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

void BM_MapPixels(benchmark::State& state) {
  TBitmap b;
  const int side = 1024;
  PaintPhoto(b, side);
  std::vector<TRsRGB> map;
  TRsQuantizer q(b, map, static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int y = 0; y < side; ++y) {
      const uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < side; ++x, p += 3) sum += q.ColorIndex(p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_MapPixels)->Arg(256)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
