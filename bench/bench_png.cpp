// PNG decoding and encoding: our codec beside libpng doing the same work on
// the same file (8-bit blue, green, red rows, no row filter, zlib level 5),
// at a few sizes up to 24 megapixels. Each of our runs reports "ours/lib",
// its time over the library's.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "bench/benchsupport.h"
#include "formats/pngcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

using bench::CpuSeconds;

const TBitmap& Photo(int width, int height) { return bench::CachedPicture(bench::kPhoto, width, height); }

// Our writer at its defaults: no row filter, level 5.
void WriteDefault(const TBitmap& b, TStream& s) {
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  PngWriteStream(s, b, p, g);
}

// The photo as our writer stores it with default parameters.
const std::vector<uint8_t>& File(int width, int height) { return bench::EncodedPhoto(WriteDefault, width, height); }

enum Work { kDecode, kEncode };

struct MemoryFile {
  const std::vector<uint8_t>* data;
  size_t pos;
};

void ReadMemory(png_structp png, png_bytep out, size_t count) {
  auto* f = static_cast<MemoryFile*>(png_get_io_ptr(png));
  if (f->data->size() - f->pos < count) png_error(png, "short");
  std::memcpy(out, f->data->data() + f->pos, count);
  f->pos += count;
}

void WriteMemory(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void FlushNothing(png_structp) {}

void BM_LibraryDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  const double start = CpuSeconds();
  for (auto _ : state) {
    // Uncleared, as our decoder's bitmap is: the rows are all written.
    const size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t{3};
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * h]);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    MemoryFile f{&file, 0};
    png_set_read_fn(png, &f, ReadMemory);
    png_read_info(png, info);
    png_set_bgr(png);
    png_read_update_info(png, info);
    for (int y = 0; y < h; ++y) png_read_row(png, pixels.get() + rowBytes * (h - 1 - y), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.get());
  }
  bench::ReportBesidePeer(state, kDecode, true, start);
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
    TIOParamsVals p;
    TFilterProgress g = NullProgress;
    PngReadStream(s, b, p, g, false);
    benchmark::DoNotOptimize(b.Bits());
  }
  bench::ReportBesidePeer(state, kDecode, false, start);
}

void BM_LibraryEncode(benchmark::State& state) {
  const TBitmap& b = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double start = CpuSeconds();
  for (auto _ : state) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, WriteMemory, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(b.Width()), static_cast<png_uint_32>(b.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 5);
    png_set_bgr(png);
    png_write_info(png, info);
    for (int y = 0; y < b.Height(); ++y) png_write_row(png, b.ScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
  bench::ReportBesidePeer(state, kEncode, true, start);
}

void BM_OursEncode(benchmark::State& state) {
  const TBitmap& b = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double start = CpuSeconds();
  for (auto _ : state) {
    TMemoryStream s;
    WriteDefault(b, s);
    benchmark::DoNotOptimize(s.Memory());
  }
  bench::ReportBesidePeer(state, kEncode, false, start);
}

// The library first, so each of our runs finds its peer's time.
BENCHMARK(BM_LibraryDecode)->Apply(bench::PhotoSizes);
BENCHMARK(BM_OursDecode)->Apply(bench::PhotoSizes);
BENCHMARK(BM_LibraryEncode)->Apply(bench::PhotoSizes);
BENCHMARK(BM_OursEncode)->Apply(bench::PhotoSizes);

}  // namespace

BENCHMARK_MAIN();
