// GIF decoding: our reader and LZW decoder beside giflib's DGifSlurp on the
// same files, made at start-up by our writer from synthetic pictures.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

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

void SetCounters(benchmark::State& state, int width, int height, size_t bytes) {
  state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// Our reader: the file into a 24-bit bitmap.
void BM_OursRead(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const auto& file = File(static_cast<Picture>(state.range(0)), w, h);
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  for (auto _ : state) {
    s.SetPosition(0);
    TBitmap b;
    TIOParamsVals p;
    p.GifLzwDecoder = GifLzwDecode;
    TFilterProgress g = NullProgress;
    int32_t count = 0;
    GifReadStream(s, b, count, p, g, false);
    benchmark::DoNotOptimize(b.Bits());
  }
  SetCounters(state, w, h, file.size());
}

// Our LZW decoder alone: the image data into one index a pixel.
void BM_OursLzw(benchmark::State& state) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const auto& file = File(static_cast<Picture>(state.range(0)), w, h);
  // Our writer puts the image data after the header, the table, the graphic
  // control extension and the 10-byte descriptor.
  const int64_t offset = 13 + 3 * (2 << (file[10] & 7)) + 8 + 10;
  TMemoryStream s;
  s.Write(file.data(), static_cast<int64_t>(file.size()));
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
  for (auto _ : state) {
    s.SetPosition(offset);
    GifLzwDecode(s, h, w, false, indices.data());
    benchmark::DoNotOptimize(indices.data());
  }
  SetCounters(state, w, h, file.size());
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

// giflib: DGifSlurp gives the indices; with ToRgb also a 24-bit image through
// the colour map, the work our reader does.
void Giflib(benchmark::State& state, bool toRgb) {
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const auto& file = File(static_cast<Picture>(state.range(0)), w, h);
  std::vector<uint8_t> rgb(toRgb ? static_cast<size_t>(w) * h * 3 : 0);
  for (auto _ : state) {
    MemoryReader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib failed");
      if (gif) DGifCloseFile(gif, &error);
      break;
    }
    const SavedImage& frame = gif->SavedImages[0];
    if (toRgb) {
      const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
      const GifByteType* in = frame.RasterBits;
      for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        const GifColorType& c = map->Colors[in[i] < map->ColorCount ? in[i] : 0];
        rgb[3 * i] = c.Blue;
        rgb[3 * i + 1] = c.Green;
        rgb[3 * i + 2] = c.Red;
      }
      benchmark::DoNotOptimize(rgb.data());
    }
    benchmark::DoNotOptimize(frame.RasterBits);
    DGifCloseFile(gif, &error);
  }
  SetCounters(state, w, h, file.size());
}

void BM_GiflibSlurp(benchmark::State& state) { Giflib(state, false); }
void BM_GiflibSlurpToRgb(benchmark::State& state) { Giflib(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {kPhoto, kGraphic})
    for (auto [w, h] : {std::pair{640, 480}, std::pair{2048, 1536}}) b->Args({kind, w, h});
  b->ArgNames({"graphic", "w", "h"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OursLzw)->Apply(Sizes);
BENCHMARK(BM_GiflibSlurp)->Apply(Sizes);
BENCHMARK(BM_OursRead)->Apply(Sizes);
BENCHMARK(BM_GiflibSlurpToRgb)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
