// The multi-frame loader's load of every frame of a many-frame GIF into a
// multi-image view, beside the GIF picture library's load of the same file
// (the peer here: the loader should take no more than a small multiple of
// its time, whatever the number of frames) and giflib's DGifSlurp.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/registration.h"
#include "imaging/rastermio.h"
#include "imaging/rastermview.h"
#include "platform/core/streams.h"

namespace {

// `frames` frames of w x h: the photo in 3-3-2 colours, each a band of it
// shifted further, as ffmpeg's test source moves.
const std::vector<uint8_t>& Animation(int w, int h, int frames) {
  static std::map<std::tuple<int, int, int>, std::vector<uint8_t>> files;
  std::vector<uint8_t>& file = files[{w, h, frames}];
  if (!file.empty()) return file;
  TGIFPicture gif;
  for (int i = 0; i < 256; ++i)
    gif.GlobalColorMap().AppendColor(RGB(static_cast<uint8_t>((i >> 5) * 255 / 7),
                                         static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                                         static_cast<uint8_t>((i & 3) * 255 / 3)));
  const TBitmap& photo = bench::CachedPicture(bench::kPhoto, w, h);
  for (int f = 0; f < frames; ++f) {
    auto frame = std::make_unique<TGIFSubImage>(&gif);
    frame->ResizeFrame(0, 0, w, h);
    (new TGIFGraphicControlExtension(frame.get()))->SetDelay(4);
    frame->ExtensionBlocks.Add(std::unique_ptr<TGIFExtension>(frame->GraphicControl));
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = photo.ScanLine((y + f * 7) % h);
      uint8_t* dst = frame->RowAddress(y);
      for (int x = 0; x < w; ++x)
        dst[x] = static_cast<uint8_t>((src[3 * x + 2] & 0xE0) | ((src[3 * x + 1] >> 3) & 0x1C) | (src[3 * x] >> 6));
    }
    gif.AddFrame(std::move(frame));
  }
  TMemoryStream s;
  gif.SaveToStream(s);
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

void BM_GiflibSlurp(benchmark::State& state) {
  const std::vector<uint8_t>& file = AnimationOf(state);
  struct Reader {
    const std::vector<uint8_t>* data;
    size_t pos;
  };
  for (auto _ : state) {
    Reader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, [](GifFileType* g, GifByteType* out, int n) {
      auto* r = static_cast<Reader*>(g->UserData);
      const size_t take = std::min(static_cast<size_t>(n), r->data->size() - r->pos);
      std::memcpy(out, r->data->data() + r->pos, take);
      r->pos += take;
      return static_cast<int>(take);
    }, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib failed");
      if (gif) DGifCloseFile(gif, &error);
      break;
    }
    benchmark::DoNotOptimize(gif->ImageCount);
    DGifCloseFile(gif, &error);
  }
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

BENCHMARK(BM_GiflibSlurp)->Apply(Animations);
BENCHMARK(BM_PictureLibraryLoad)->Apply(Animations);
BENCHMARK(BM_LoaderLoad)->Apply(Animations);

}  // namespace

int main(int argc, char** argv) {
  // The view is a window.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterImageFormats();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
