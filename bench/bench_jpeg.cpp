// JPEG decoding and encoding: our codec beside libjpeg-turbo doing the same
// work on the same data (blue, green, red rows, islow DCT, quality 50), at a
// few sizes up to 24 megapixels. Each of our runs reports "ours/lib", its
// time over the library's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include <jpeglib.h>

#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// A smooth picture with fine texture, as a photo has.
const TBitmap& Photo(int width, int height) {
  static std::map<std::pair<int, int>, TBitmap> pictures;
  TBitmap& b = pictures[{width, height}];
  if (b.Empty()) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(width, height);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
      uint8_t* row = b.ScanLine(y);
      for (int x = 0; x < width; ++x) {
        noise = noise * 1103515245u + 12345u;
        const double u = x / 97.0, v = y / 61.0;
        row[3 * x] = static_cast<uint8_t>(127 + 100 * std::sin(u + v) + (noise >> 28));
        row[3 * x + 1] = static_cast<uint8_t>(127 + 100 * std::sin(u * 1.7 - v));
        row[3 * x + 2] = static_cast<uint8_t>(127 + 100 * std::cos(v * 1.3 + u * 0.4));
      }
    }
  }
  return b;
}

// The photo as our writer stores it with default parameters.
const std::vector<uint8_t>& File(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<uint8_t>> files;
  auto& file = files[{width, height}];
  if (file.empty()) {
    TMemoryStream s;
    SaveBitmapToJpegStream(Photo(width, height), s);
    file.assign(s.Memory(), s.Memory() + s.Size());
  }
  return file;
}

// Seconds per iteration of the library's runs, to set ours beside them.
std::map<std::tuple<int, int, int>, double>& LibraryTimes() {
  static std::map<std::tuple<int, int, int>, double> times;
  return times;
}

enum Work { kDecode, kEncode };

// Processor time, so that other work on the machine does not tilt the ratio.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void Report(benchmark::State& state, Work work, bool library, double start) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const double seconds = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
  auto& times = LibraryTimes();
  if (library) times[{work, w, h}] = seconds;
  else if (times.count({work, w, h})) state.counters["ours/lib"] = seconds / times[{work, w, h}];
}

[[noreturn]] void LibraryFailed(j_common_ptr c) {
  (*c->err->output_message)(c);
  std::exit(1);
}

void BM_LibraryDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  const double start = CpuSeconds();
  for (auto _ : state) {
    jpeg_decompress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.error_exit = LibraryFailed;
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), file.size());
    jpeg_read_header(&c, TRUE);
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    const size_t rowBytes = (size_t{c.output_width} * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> pixels(rowBytes * c.output_height);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = &pixels[rowBytes * c.output_scanline];
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(pixels.data());
  }
  Report(state, kDecode, true, start);
}

void BM_OursDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  const double start = CpuSeconds();
  for (auto _ : state) {
    s.SetPosition(0);
    TBitmap b;
    LoadBitmapFromJpegStream(b, s);
    benchmark::DoNotOptimize(b.Bits());
  }
  Report(state, kDecode, false, start);
}

void BM_LibraryEncode(benchmark::State& state) {
  const TBitmap& b = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double start = CpuSeconds();
  for (auto _ : state) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    err.error_exit = LibraryFailed;
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = static_cast<JDIMENSION>(b.Width());
    c.image_height = static_cast<JDIMENSION>(b.Height());
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 50, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < b.Height(); ++y) {
      JSAMPROW row = const_cast<JSAMPLE*>(b.ScanLine(y));
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
  Report(state, kEncode, true, start);
}

void BM_OursEncode(benchmark::State& state) {
  const TBitmap& b = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double start = CpuSeconds();
  for (auto _ : state) {
    TMemoryStream s;
    SaveBitmapToJpegStream(b, s);
    benchmark::DoNotOptimize(s.Memory());
  }
  Report(state, kEncode, false, start);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{2000, 1500}, std::pair{6000, 4000}}) b->Args({w, h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
}

// The library first, so each of our runs finds its peer's time.
BENCHMARK(BM_LibraryDecode)->Apply(Sizes);
BENCHMARK(BM_OursDecode)->Apply(Sizes);
BENCHMARK(BM_LibraryEncode)->Apply(Sizes);
BENCHMARK(BM_OursEncode)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
