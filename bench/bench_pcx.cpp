// PCX decoding and encoding of synthetic pictures at a few sizes: 24-bit
// planes and 8-bit palettes, run-length coded and raw. No library reads PCX;
// as whole processes, imgprobe's decode (through the I/O component) runs
// beside netpbm's pcxtoppm on the same 24-megapixel files, its output to
// /dev/null, with the peak memory of each. Both make 24-bit pixels: pcxtoppm
// writes them out a row at a time, ours holds the whole picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/pcx.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// A photo with three bits of noise.
const TBitmap& Photo(int width, int height) { return bench::CachedPicture(bench::kPhoto, width, height, 3); }

TIOParamsVals Params(int samples, bool rle) {
  TIOParamsVals p;
  p.BitsPerSample = 8;
  p.SamplesPerPixel = samples;
  p.PcxRle = rle;
  return p;
}

TMemoryStream& File(int width, int height, int samples, bool rle) {
  static std::map<std::tuple<int, int, int, bool>, TMemoryStream> files;
  TMemoryStream& s = files[{width, height, samples, rle}];
  if (s.Size() == 0) {
    TIOParamsVals p = Params(samples, rle);
    TFilterProgress g = NullProgress;
    PcxWriteStream(s, Photo(width, height), p, g);
  }
  return s;
}

// Args: width, height, samples (1 palette, 3 planes), coded.
void BM_PcxDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  TMemoryStream& in = File(w, h, static_cast<int>(state.range(2)), state.range(3) != 0);
  for (auto _ : state) {
    in.SetPosition(0);
    TBitmap b;
    TIOParamsVals p;
    TFilterProgress g = NullProgress;
    PcxReadStream(in, b, p, in.Size(), g, false);
    benchmark::DoNotOptimize(b.Bits());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_PcxEncode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TBitmap& b = Photo(w, h);
  for (auto _ : state) {
    TMemoryStream out;
    TIOParamsVals p = Params(static_cast<int>(state.range(2)), state.range(3) != 0);
    TFilterProgress g = NullProgress;
    PcxWriteStream(out, b, p, g);
    benchmark::DoNotOptimize(out.Memory());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{2000, 1500}, std::pair{6000, 4000}})
    for (int samples : {1, 3})
      for (int coded : {1, 0}) b->Args({w, h, samples, coded});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PcxDecode)->Apply(Sizes);
BENCHMARK(BM_PcxEncode)->Apply(Sizes);

// Args: samples (1 palette, 3 planes), coded; the file at 6000 x 4000.
std::string FileOnDisk(int samples, bool rle) {
  const std::string path =
      bench::ScratchFolder() + "/photo" + std::to_string(samples) + (rle ? "rle" : "raw") + ".pcx";
  TMemoryStream& s = File(6000, 4000, samples, rle);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(s.Memory(), 1, static_cast<size_t>(s.Size()), f);
    std::fclose(f);
  }
  return path;
}

// Peak memory of a decode from the file, in this process, above what it held
// before: the picture and the reader's bounded buffers, never the file.
void BM_PcxDecodePeakMemory(benchmark::State& state) {
  const std::string path = FileOnDisk(static_cast<int>(state.range(0)), state.range(1) != 0);
  double peak = 0, picture = 0;
  for (auto _ : state) {
    ReleaseSparePixelBlock();  // the last run's picture is not resting memory
    const double resting = bench::ResidentMemoryMB();
    bench::ResetPeakMemory();
    {
      TFileStream in(path, fmOpenRead);
      TBitmap b;
      TIOParamsVals p;
      TFilterProgress g = NullProgress;
      PcxReadStream(in, b, p, in.Size(), g, false);
      picture = static_cast<double>(b.ImageSize()) / (1 << 20);
    }
    peak = std::max(peak, bench::PeakMemoryMB() - resting);
  }
  state.counters["picture_MB"] = picture;
  state.counters["peak_MB"] = peak;
  state.counters["over_picture_MB"] = peak - picture;
}
BENCHMARK(BM_PcxDecodePeakMemory)->Args({3, 1})->Args({1, 1})->Iterations(3)->Unit(benchmark::kMillisecond);

std::string ProcessWork(int samples, bool rle) {
  return std::string("PCX decode 6000x4000 ") + (samples == 3 ? "24-bit" : "8-bit") + (rle ? " RLE" : " raw") +
         " (process)";
}

void BM_ImgprobeDecode(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool rle = state.range(1) != 0;
  bench::TimeProcess(state, ProcessWork(samples, rle), bench::Side::Ours, "",
                     bench::SiblingProgram("imgprobe") + " decode " + FileOnDisk(samples, rle));
}
void BM_Pcxtoppm(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool rle = state.range(1) != 0;
  bench::TimeProcess(state, ProcessWork(samples, rle), bench::Side::Peer, "netpbm pcxtoppm",
                     "/usr/bin/pcxtoppm " + FileOnDisk(samples, rle) + " > /dev/null 2>&1");
}
void ProcessCases(benchmark::internal::Benchmark* b, std::initializer_list<int> coding) {
  for (int samples : {3, 1})
    for (int coded : coding) b->Args({samples, coded});
  b->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ImgprobeDecode)->Apply([](benchmark::internal::Benchmark* b) { ProcessCases(b, {1, 0}); });
// pcxtoppm knows only the run-length coding ("unknown encoding scheme: 0").
BENCHMARK(BM_Pcxtoppm)->Apply([](benchmark::internal::Benchmark* b) { ProcessCases(b, {1}); });

}  // namespace

BENCHMARK_MAIN();
