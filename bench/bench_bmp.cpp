// BMP decoding and encoding of synthetic pictures at a few sizes: 24-bit
// rows, 8-bit palettes raw and run-length coded. No library among the
// project's peers reads BMP, so the floor shown beside is a fresh bitmap
// filled by a plain copy of the file: what the decoder costs over moving the
// data into new pixel memory. As whole processes, imgprobe's decode (through
// the I/O component) runs beside netpbm's bmptopnm on the same 24-megapixel
// files, its output to /dev/null. Both make 24-bit pixels of the 8-bit files:
// bmptopnm writes them out a row at a time, ours holds the whole picture, as
// the programs need it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <map>
#include <tuple>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/bmp.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

using bench::kGraphic;
using bench::kPhoto;
using bench::Picture;

// The photo with three bits of noise.
const TBitmap& Source(Picture kind, int width, int height) { return bench::CachedPicture(kind, width, height, 3); }

// Depth 24, 8 (raw) or -8 (run-length coded).
TIOParamsVals Params(int depth) {
  TIOParamsVals p;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = depth == 24 ? 3 : 1;
  p.BmpRle = depth < 0;
  return p;
}

Picture PictureFor(int depth) { return depth == 24 ? kPhoto : kGraphic; }

TMemoryStream& File(int width, int height, int depth) {
  static std::map<std::tuple<int, int, int>, TMemoryStream> files;
  TMemoryStream& s = files[{width, height, depth}];
  if (s.Size() == 0) {
    TIOParamsVals p = Params(depth);
    TFilterProgress g = NullProgress;
    BmpWriteStream(s, Source(PictureFor(depth), width, height), p, g);
  }
  return s;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int depth : {24, 8, -8})
    for (auto [w, h] : {std::pair{640, 480}, {2000, 1500}, {6000, 4000}}) b->Args({w, h, depth});
}

// Args: width, height, depth.
void BM_BmpDecode(benchmark::State& state) {
  TMemoryStream& s = File(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                          static_cast<int>(state.range(2)));
  TBitmap b;
  for (auto _ : state) {
    s.SetPosition(0);
    TIOParamsVals p;
    TFilterProgress g = NullProgress;
    BmpReadStream(s, b, s.Size(), p, g, false);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetBytesProcessed(state.iterations() * s.Size());
}
BENCHMARK(BM_BmpDecode)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The floor: a fresh 24-bit bitmap of the picture's size, as the reader
// makes, with the file's bytes copied into it.
void BM_BmpCopyFloor(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  TMemoryStream& s = File(width, height, static_cast<int>(state.range(2)));
  for (auto _ : state) {
    TBitmap b;
    b.SetSize(width, height);
    std::memcpy(b.Bits(), s.Memory(), std::min(b.ImageSize(), static_cast<size_t>(s.Size())));
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetBytesProcessed(state.iterations() * s.Size());
}
BENCHMARK(BM_BmpCopyFloor)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Encoding includes the palette quantizer for the 8-bit depths.
void BM_BmpEncode(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(2));
  const TBitmap& b = Source(PictureFor(depth), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    TMemoryStream s;
    TIOParamsVals p = Params(depth);
    TFilterProgress g = NullProgress;
    BmpWriteStream(s, b, p, g);
    benchmark::DoNotOptimize(s.Memory());
  }
}
BENCHMARK(BM_BmpEncode)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The 24-megapixel file of a depth, written once into the scratch folder.
std::string FileOnDisk(int depth) {
  const std::string path = bench::ScratchFolder() + "/photo" + std::to_string(depth) + ".bmp";
  TMemoryStream& s = File(6000, 4000, depth);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(s.Memory(), 1, static_cast<size_t>(s.Size()), f);
    std::fclose(f);
  }
  return path;
}

std::string ProcessWork(int depth) {
  return "BMP decode 6000x4000 " + std::string(depth == 24 ? "24-bit" : depth == 8 ? "8-bit" : "8-bit RLE") +
         " (process)";
}

void BM_ImgprobeDecode(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  bench::TimeProcess(state, ProcessWork(depth), bench::Side::Ours, "",
                     bench::SiblingProgram("imgprobe") + " decode " + FileOnDisk(depth));
}
void BM_Bmptopnm(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  bench::TimeProcess(state, ProcessWork(depth), bench::Side::Peer, "netpbm bmptopnm",
                     "/usr/bin/bmptopnm " + FileOnDisk(depth) + " > /dev/null 2>&1");
}
BENCHMARK(BM_ImgprobeDecode)->Arg(24)->Arg(8)->Arg(-8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmptopnm)->Arg(24)->Arg(8)->Arg(-8)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
