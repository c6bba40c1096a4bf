// The multi-frame loader's load of every frame of a many-frame GIF into a
// multi-image view, beside the GIF picture library's load of the same file
// (the peer here: the loader should take no more than a small multiple of
// its time, whatever the number of frames; giflib's own load is set beside
// the library's in bench_gifpicture).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/registration.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "platform/core/streams.h"

namespace {

// The animation as a file, made once per size.
const std::vector<uint8_t>& Animation(int w, int h, int frames) {
  static std::map<std::tuple<int, int, int>, std::vector<uint8_t>> files;
  std::vector<uint8_t>& file = files[{w, h, frames}];
  if (!file.empty()) return file;
  TMemoryStream s;
  bench::MakeAnimation(w, h, frames)->SaveToStream(s);
  file.assign(s.Memory(), s.Memory() + s.Size());
  return file;
}

const std::vector<uint8_t>& AnimationOf(const benchmark::State& state) {
  return Animation(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}

void Report(benchmark::State& state, bool library, double start) {
  bench::ReportBesidePeer(state, static_cast<int>(state.range(2)), library, start);
  state.SetItemsProcessed(state.iterations() * state.range(2));
}

void BM_PictureLibraryLoad(benchmark::State& state) {
  TMemoryStream s;
  s.Write(AnimationOf(state).data(), static_cast<int64_t>(AnimationOf(state).size()));
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    s.SetPosition(0);
    TGIFPicture gif;
    gif.LoadFromStream(s);
    benchmark::DoNotOptimize(gif.Frames.Count());
  }
  Report(state, true, start);
}

void BM_LoaderLoad(benchmark::State& state) {
  TMemoryStream s;
  s.Write(AnimationOf(state).data(), static_cast<int64_t>(AnimationOf(state).size()));
  TRasterMView view(nullptr);
  TRasterMIO io(nullptr);
  io.SetAttachedMView(&view);
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    view.Clear();
    s.SetPosition(0);
    io.LoadGIFStream(s);
    benchmark::DoNotOptimize(view.ImageCount());
  }
  Report(state, false, start);
}

// Frames of the size of the test source the viewer was tried with, a hundred and a thousand of them.
void Animations(benchmark::internal::Benchmark* b) {
  b->Args({160, 120, 100})->Args({160, 120, 1000});
  b->ArgNames({"w", "h", "frames"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PictureLibraryLoad)->Apply(Animations);
BENCHMARK(BM_LoaderLoad)->Apply(Animations);

}  // namespace

int main(int argc, char** argv) {
  // The view keeps three times the library's bytes (24-bit items against
  // 8-bit indices). Given back to the kernel after each iteration, they would
  // be faulted in again by every one, where a program loading a file pays
  // that once: both sides keep the memory they free.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  // The view is a window.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterImageFormats();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
