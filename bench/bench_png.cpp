// PNG decoding and encoding: our codec beside libpng doing the same work on
// the same file (8-bit blue, green, red rows, no row filter, zlib level 5),
// at a few sizes up to 24 megapixels. Decoding runs alternate between the
// two sides, into fresh memory in one row and warm memory in the other;
// encoding runs alternate too. The medians are set side by side in the
// table at the end.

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

const TBitmap& Photo(int width, int height) { return bench::CachedPicture(bench::kPhoto, width, height); }

// Our writer at its defaults: no row filter, level 5.
void WriteDefault(const TBitmap& b, TStream& s) {
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  PngWriteStream(s, b, p, g);
}

// The photo as our writer stores it with default parameters.
const std::vector<uint8_t>& File(int width, int height) { return bench::EncodedPhoto(WriteDefault, width, height); }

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

// libpng decoding into a buffer of its own, rows padded as a bitmap's and
// stored bottom-up as ours are; uncleared, as our decoder's bitmap is: the
// rows are all written.
void LibraryDecode(const std::vector<uint8_t>& file, int w, int h, bench::PeerBuffer& buffer) {
  const size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t{3};
  uint8_t* pixels = buffer.Get(rowBytes * h);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  MemoryFile f{&file, 0};
  png_set_read_fn(png, &f, ReadMemory);
  png_read_info(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  for (int y = 0; y < h; ++y) png_read_row(png, pixels + rowBytes * (h - 1 - y), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(pixels);
}

// Both decoders on the same file, alternately, into fresh memory in one row
// and warm memory in the other, as the JPEG benchmark does.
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
                                   TIOParamsVals p;
                                   TFilterProgress g = NullProgress;
                                   PngReadStream(s, ours, p, g, false);
                                   benchmark::DoNotOptimize(ours.Bits());
                                 },
                                 bench::BitmapRelease(ours, memory)};
  const bench::SideWork libraryWork{[&] { LibraryDecode(file, w, h, theirs); },
                                    [&] { theirs.Release(); }};
  bench::TimeSideBySide(state,
                        "PNG decode " + std::to_string(w) + "x" + std::to_string(h) + ", " + bench::MemoryName(memory),
                        "libpng", oursWork, libraryWork);
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

void OursEncode(const TBitmap& b) {
  TMemoryStream s;
  WriteDefault(b, s);
  benchmark::DoNotOptimize(s.Memory());
}

void LibraryEncode(const TBitmap& b) {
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

// Both encoders on the same rows into growing memory, alternately.
void BM_Encode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TBitmap& b = Photo(w, h);
  bench::TimeSideBySide(state, "PNG encode " + std::to_string(w) + "x" + std::to_string(h), "libpng",
                        {[&] { OursEncode(b); }, nullptr}, {[&] { LibraryEncode(b); }, nullptr});
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

BENCHMARK(BM_Decode)->Apply(bench::PhotoSizesFreshAndWarm)->Iterations(9);
BENCHMARK(BM_Encode)->Apply(bench::PhotoSizes)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
