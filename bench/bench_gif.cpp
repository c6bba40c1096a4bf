// GIF decoding: our reader and LZW decoder beside giflib's DGifSlurp on the
// same files, made at start-up by our writer from synthetic pictures. The
// two sides run alternately, each writing where its run before did, and
// their medians are set side by side in the table at the end. Whole files of
// 24 megapixels that ImageMagick wrote are read from disk, in this process
// beside giflib and as whole processes (imgprobe) beside netpbm's giftopnm.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The 6000 x 4000 file of a kind, written once into the scratch folder by
// ImageMagick, a writer not ours: a plasma "photo" reduced to 256 dithered
// colours, and a graphic of flat shapes and text with long runs.
std::string FileOnDisk(Picture kind) {
  const std::string path = bench::ScratchFolder() + (kind == kPhoto ? "/photo.gif" : "/graphic.gif");
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return path;
  }
  const std::string convert = "/usr/bin/convert -limit thread 1 -size 6000x4000 ";
  if (kind == kPhoto) {
    bench::Shell(convert + "-seed 7 plasma:fractal -blur 0x1 -colors 256 '" + path + "'");
  } else {
    bench::Shell(convert + "xc:'#f0f0e8' -fill '#2050a0' -draw 'rectangle 200,200 2800,1800' "
                 "-fill '#c03020' -draw 'circle 4500,1200 4500,300' "
                 "-fill '#208040' -draw 'polygon 600,3800 3000,2200 5400,3800' "
                 "-fill '#e0c020' -draw 'roundrectangle 3200,2000 5800,2800 80,80' "
                 "-fill black -pointsize 260 -draw \"text 300,2500 'Large runs of flat colour'\" "
                 "-stroke black -strokewidth 12 -draw 'line 0,3950 6000,3950' '" + path + "'");
  }
  return path;
}

// giflib reading the file by name into its frames, then 24-bit rows padded
// and bottom-up as a bitmap's, in the peer's buffer.
void GiflibFileDecode(const std::string& path, int w, int h, bench::PeerBuffer& buffer) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif || DGifSlurp(gif) != GIF_OK) std::abort();
  const SavedImage& frame = gif->SavedImages[0];
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  const size_t rowBytes = (size_t(w) * 3 + 3) & ~size_t{3};
  uint8_t* pixels = buffer.Get(rowBytes * h);
  for (int y = 0; y < h; ++y) {
    const GifByteType* in = frame.RasterBits + size_t(y) * w;
    uint8_t* out = pixels + rowBytes * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const GifColorType& c = map->Colors[in[x] < map->ColorCount ? in[x] : 0];
      out[3 * x] = c.Blue;
      out[3 * x + 1] = c.Green;
      out[3 * x + 2] = c.Red;
    }
  }
  benchmark::DoNotOptimize(pixels);
  DGifCloseFile(gif, &error);
}

// Args: kind, memory. Both read the same 6000 x 4000 file from disk.
void BM_FileDecode(benchmark::State& state) {
  const auto kind = static_cast<Picture>(state.range(0));
  const auto memory = static_cast<bench::Memory>(state.range(1));
  const std::string path = FileOnDisk(kind);
  TBitmap ours;
  bench::PeerBuffer theirs(memory);
  const bench::SideWork oursWork{[&] {
                                   TIOParamsVals p;
                                   p.GifLzwDecoder = GifLzwDecode;
                                   TFilterProgress g = NullProgress;
                                   int32_t count = 0;
                                   GifReadFile(path, ours, count, p, g);
                                   benchmark::DoNotOptimize(ours.Bits());
                                 },
                                 bench::BitmapRelease(ours, memory)};
  const bench::SideWork libraryWork{[&] { GiflibFileDecode(path, 6000, 4000, theirs); }, [&] { theirs.Release(); }};
  bench::TimeSideBySide(state, WorkName("file decode", kind, 6000, 4000) + ", " + bench::MemoryName(memory),
                        "giflib DGifSlurp to 24 bits", oursWork, libraryWork);
}
BENCHMARK(BM_FileDecode)
    ->ArgsProduct({{kPhoto, kGraphic}, {int(bench::Memory::Fresh), int(bench::Memory::Warm)}})
    ->ArgNames({"graphic", "warm"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// The same files as whole processes, alternately: imgprobe through the I/O
// component, as the programs load them, beside netpbm's giftopnm, each
// decoding to its full result.
void BM_DecodeProcess(benchmark::State& state) {
  const auto kind = static_cast<Picture>(state.range(0));
  const std::string file = FileOnDisk(kind);
  bench::TimeProcessesSideBySide(state, WorkName("decode", kind, 6000, 4000) + " (process)", "netpbm giftopnm",
                                 bench::SiblingProgram("imgprobe") + " decode " + file,
                                 "/usr/bin/giftopnm " + file + " > /dev/null 2>&1");
}
BENCHMARK(BM_DecodeProcess)->Arg(kPhoto)->Arg(kGraphic)->ArgName("graphic")->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
