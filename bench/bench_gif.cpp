// GIF decoding: our reader and LZW decoder beside giflib's DGifSlurp on the
// same files, made at start-up by our writer from synthetic pictures. The
// two sides run alternately, each writing where its run before did, and
// their medians are set side by side in the table at the end.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/gifcodec.h"
#include "formats/giflzw.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

using bench::kGraphic;
using bench::kPhoto;
using bench::Picture;

const std::vector<uint8_t>& File(Picture kind, int width, int height) {
  static std::map<std::tuple<int, int, int>, std::vector<uint8_t>> files;
  auto& file = files[{kind, width, height}];
  if (file.empty()) {
    TBitmap b;
    bench::PaintPicture(b, kind, width, height);
    TIOParamsVals p;
    p.BitsPerSample = kind == kPhoto ? 8 : 4;
    p.GifLzwEncoder = GifLzwEncode;
    TFilterProgress g = NullProgress;
    TMemoryStream s;
    GifWriteStream(s, b, p, g);
    file.assign(s.Memory(), s.Memory() + s.Size());
  }
  return file;
}

struct MemoryReader {
  const std::vector<uint8_t>* data;
  size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* r = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), r->data->size() - r->pos);
  std::memcpy(out, r->data->data() + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// giflib: DGifSlurp gives the indices; with Rgb also a 24-bit image through
// the colour map, the work our reader does.
bool GiflibDecode(const std::vector<uint8_t>& file, int w, int h, std::vector<uint8_t>* rgb) {
  MemoryReader reader{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    if (gif) DGifCloseFile(gif, &error);
    return false;
  }
  const SavedImage& frame = gif->SavedImages[0];
  if (rgb) {
    const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
    const GifByteType* in = frame.RasterBits;
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      const GifColorType& c = map->Colors[in[i] < map->ColorCount ? in[i] : 0];
      (*rgb)[3 * i] = c.Blue;
      (*rgb)[3 * i + 1] = c.Green;
      (*rgb)[3 * i + 2] = c.Red;
    }
    benchmark::DoNotOptimize(rgb->data());
  }
  benchmark::DoNotOptimize(frame.RasterBits);
  DGifCloseFile(gif, &error);
  return true;
}

std::string WorkName(const char* what, Picture kind, int w, int h) {
  return std::string("GIF ") + what + " " + std::to_string(w) + "x" + std::to_string(h) +
         (kind == kPhoto ? " photo" : " graphic");
}

// Our reader (the file into a 24-bit bitmap, kept between runs) beside
// giflib slurping it and mapping the indices to 24 bits, alternately.
void BM_Read(benchmark::State& state) {
  const auto kind = static_cast<Picture>(state.range(0));
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const auto& file = File(kind, w, h);
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  TBitmap b;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  bench::TimeSideBySide(state, WorkName("decode", kind, w, h), "giflib DGifSlurp to 24 bits",
                        {[&] {
                           s.SetPosition(0);
                           TIOParamsVals p;
                           p.GifLzwDecoder = GifLzwDecode;
                           TFilterProgress g = NullProgress;
                           int32_t count = 0;
                           GifReadStream(s, b, count, p, g, false);
                           benchmark::DoNotOptimize(b.Bits());
                         },
                         nullptr},
                        {[&] {
                           if (!GiflibDecode(file, w, h, &rgb)) state.SkipWithError("giflib failed");
                         },
                         nullptr});
}

// Our LZW decoder alone (the image data into one index a pixel) beside
// giflib's slurp, which gives the indices.
void BM_Lzw(benchmark::State& state) {
  const auto kind = static_cast<Picture>(state.range(0));
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const auto& file = File(kind, w, h);
  // Our writer puts the image data after the header, the table, the graphic
  // control extension and the 10-byte descriptor.
  const int64_t offset = 13 + 3 * (2 << (file[10] & 7)) + 8 + 10;
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  bench::TimeSideBySide(state, WorkName("LZW to indices", kind, w, h), "giflib DGifSlurp",
                        {[&] {
                           s.SetPosition(offset);
                           GifLzwDecode(s, h, w, false, indices.data());
                           benchmark::DoNotOptimize(indices.data());
                         },
                         nullptr},
                        {[&] {
                           if (!GiflibDecode(file, w, h, nullptr)) state.SkipWithError("giflib failed");
                         },
                         nullptr});
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {kPhoto, kGraphic})
    for (auto [w, h] : {std::pair{640, 480}, std::pair{2048, 1536}}) b->Args({kind, w, h});
  b->ArgNames({"graphic", "w", "h"})->Unit(benchmark::kMillisecond)->Iterations(15);
}

BENCHMARK(BM_Lzw)->Apply(Sizes);
BENCHMARK(BM_Read)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
