// Colour quantizers: building a palette with the box-split quantizer (up to
// 256 colours) and the neural one (above), and mapping every pixel through
// ColorIndex. The map at 300 colours is set beside the map at 256 (the box
// split's one table read) on the synthetic photo, whose noisy blue makes
// nearly every pixel a colour of its own, and on two pictures ImageMagick
// makes: its wizard, few colours, and a blurred plasma fractal, a photo of
// many.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/pngcodec.h"
#include "formats/quantizer.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kSide = 1024;

enum Picture { kSynthetic, kWizard, kPlasma };
const char* const kPictureNames[] = {"synthetic photo", "ImageMagick wizard", "ImageMagick plasma"};
const char* const kMakeOptions[] = {"", "wizard: -resize 1024x1024!", "-size 1024x1024 -seed 7 plasma:fractal -blur 0x1"};

// The picture, made once: painted, or written by ImageMagick as PNG and read back.
const TBitmap& PictureOf(Picture which) {
  static std::unique_ptr<TBitmap> pictures[3];
  std::unique_ptr<TBitmap>& picture = pictures[which];
  if (picture) return *picture;
  picture = std::make_unique<TBitmap>();
  if (which == kSynthetic) {
    bench::PaintPicture(*picture, bench::kPhoto, kSide, kSide);
    return *picture;
  }
  const std::string file = bench::ScratchFolder() + "/picture" + std::to_string(which) + ".png";
  if (std::system(("/usr/bin/convert " + std::string(kMakeOptions[which]) + " -depth 8 -type TrueColor '" + file + "'")
                      .c_str()) != 0)
    std::abort();
  TFileStream s(file, fmOpenRead);
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  PngReadStream(s, *picture, p, g, false);
  picture->SetPixelFormat(pf24bit);
  return *picture;
}

// Args: side, colours.
void BM_BuildPalette(benchmark::State& state) {
  TBitmap b;
  bench::PaintPicture(b, bench::kPhoto, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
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

// Arg: picture. Every pixel of the picture, many times over one palette,
// 300 colours (ours, the neural quantizer) and 256 (the box split)
// alternately. The first runs work out the answers the look-ups keep; the
// median leaves them out.
void BM_MapPixels(benchmark::State& state) {
  const auto which = static_cast<Picture>(state.range(0));
  const TBitmap& b = PictureOf(which);
  std::vector<TRsRGB> map300, map256;
  const TRsQuantizer neural(b, map300, 300), boxSplit(b, map256, 256);
  bench::TimeSideBySide(state, std::string("map 1 MP ") + kPictureNames[which] + ", 300 vs 256 colours", "box split",
                        {[&] { benchmark::DoNotOptimize(MapAll(b, neural)); }, nullptr},
                        {[&] { benchmark::DoNotOptimize(MapAll(b, boxSplit)); }, nullptr});
  state.SetItemsProcessed(state.iterations() * b.Width() * b.Height() * 2);
}
BENCHMARK(BM_MapPixels)->DenseRange(kSynthetic, kPlasma)->Unit(benchmark::kMillisecond)->Iterations(41);

// The same once per palette, as a writer does: the look-up's first answers
// for each colour are in it.
void BM_MapPixelsOnce(benchmark::State& state) {
  const TBitmap& b = PictureOf(static_cast<Picture>(state.range(0)));
  std::vector<TRsRGB> map;
  for (auto _ : state) {
    state.PauseTiming();
    auto q = std::make_unique<TRsQuantizer>(b, map, static_cast<int32_t>(state.range(1)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(MapAll(b, *q));
  }
  state.SetItemsProcessed(state.iterations() * b.Width() * b.Height());
}
BENCHMARK(BM_MapPixelsOnce)->ArgsProduct({{kSynthetic, kWizard, kPlasma}, {256, 300}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
