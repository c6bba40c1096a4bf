// JPEG decoding and encoding: our codec beside libjpeg-turbo doing the same
// work on the same data (blue, green, red rows, islow DCT, quality 50), at a
// few sizes up to 24 megapixels. Decoding is timed per run (median) with its
// peak memory and set beside the library's in the table at the end; each
// encoding run of ours reports "ours/lib", its time over the library's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/benchsupport.h"
#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

using bench::CpuSeconds;

const TBitmap& Photo(int width, int height) { return bench::CachedPicture(bench::kPhoto, width, height); }

void WriteDefault(const TBitmap& b, TStream& s) { SaveBitmapToJpegStream(b, s); }

// The photo as our writer stores it with default parameters.
const std::vector<uint8_t>& File(int width, int height) { return bench::EncodedPhoto(WriteDefault, width, height); }

enum Work { kDecode, kEncode };

[[noreturn]] void LibraryFailed(j_common_ptr c) {
  (*c->err->output_message)(c);
  std::exit(1);
}

std::string DecodeWork(int w, int h) { return "JPEG decode " + std::to_string(w) + "x" + std::to_string(h); }

// The library decoding into a buffer of its own, rows padded as a bitmap's.
void BM_LibraryDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  bench::TimeInProcess(state, DecodeWork(w, h), bench::Side::Peer, "libjpeg-turbo", [&] {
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
    // Not cleared first: the library writes every row, as our decoder does.
    auto pixels = std::make_unique_for_overwrite<uint8_t[]>(rowBytes * c.output_height);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = &pixels[rowBytes * c.output_scanline];
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(pixels.get());
  });
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

void BM_OursDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  bench::TimeInProcess(state, DecodeWork(w, h), bench::Side::Ours, "", [&] {
    s.SetPosition(0);
    TBitmap b;
    LoadBitmapFromJpegStream(b, s);
    benchmark::DoNotOptimize(b.Bits());
  });
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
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
  bench::ReportBesidePeer(state, kEncode, true, start);
}

void BM_OursEncode(benchmark::State& state) {
  const TBitmap& b = Photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double start = CpuSeconds();
  for (auto _ : state) {
    TMemoryStream s;
    SaveBitmapToJpegStream(b, s);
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
