// JPEG decoding and encoding: our codec beside libjpeg-turbo doing the same
// work on the same data (blue, green, red rows, islow DCT, quality 50), at a
// few sizes up to 24 megapixels. Decoding runs alternate between the two
// sides, both into fresh memory in one row and into warm memory in the
// other; encoding runs alternate too. The medians and peak memory are set
// side by side in the table at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/benchsupport.h"
#include "bench/libjpegdecode.h"
#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

const TBitmap& Photo(int width, int height) { return bench::CachedPicture(bench::kPhoto, width, height); }

void WriteDefault(const TBitmap& b, TStream& s) { SaveBitmapToJpegStream(b, s); }

// The photo as our writer stores it with default parameters.
const std::vector<uint8_t>& File(int width, int height) { return bench::EncodedPhoto(WriteDefault, width, height); }

[[noreturn]] void LibraryFailed(j_common_ptr c) {
  (*c->err->output_message)(c);
  std::exit(1);
}

// The library decoding into a buffer of its own.
void LibraryDecode(const std::vector<uint8_t>& file, bench::PeerBuffer& buffer) {
  benchmark::DoNotOptimize(bench::LibjpegDecode(file, [&](size_t bytes) { return buffer.Get(bytes); }));
}

// Both decoders on the same file, alternately. With fresh memory each run's
// output is new to the process (ours through a bitmap whose freed block is
// given back, the library's through a buffer of its own freed between runs);
// with warm memory each side writes where its run before did.
void BM_Decode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto memory = static_cast<bench::Memory>(state.range(2));
  const auto& file = File(w, h);
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  TBitmap ours;
  bench::PeerBuffer theirs(memory);
  const bench::SideWork oursWork{[&] {
                                   s.SetPosition(0);
                                   LoadBitmapFromJpegStream(ours, s);
                                   benchmark::DoNotOptimize(ours.Bits());
                                 },
                                 bench::BitmapRelease(ours, memory)};
  const bench::SideWork libraryWork{[&] { LibraryDecode(file, theirs); },
                                    [&] { theirs.Release(); }};
  bench::TimeSideBySide(state,
                        "JPEG decode " + std::to_string(w) + "x" + std::to_string(h) + ", " + bench::MemoryName(memory),
                        "libjpeg-turbo", oursWork, libraryWork);
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

void OursEncode(const TBitmap& b) {
  TMemoryStream s;
  SaveBitmapToJpegStream(b, s);
  benchmark::DoNotOptimize(s.Memory());
}

void LibraryEncode(const TBitmap& b) {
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

// Both encoders on the same rows into growing memory, alternately.
void BM_Encode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TBitmap& b = Photo(w, h);
  bench::TimeSideBySide(state, "JPEG encode " + std::to_string(w) + "x" + std::to_string(h), "libjpeg-turbo",
                        {[&] { OursEncode(b); }, nullptr}, {[&] { LibraryEncode(b); }, nullptr});
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

BENCHMARK(BM_Decode)->Apply(bench::PhotoSizesFreshAndWarm)->Iterations(9);
BENCHMARK(BM_Encode)->Apply(bench::PhotoSizes)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
