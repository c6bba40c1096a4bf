// The GIF picture library's load and save beside giflib's DGifSlurp and
// EGifPutLine, on a large still picture and a many-frame animation made at
// start-up by our own writer.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <map>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/gifpicture/gifpicture.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// The value goes into the number Report passes on: work * 1000 + frames, so loading 40 frames
// gives 40 and saving them 1040. The two kinds stay apart while frame counts are below 1000.
enum Work { kLoad, kSave };

struct Case {
  std::unique_ptr<TGIFPicture> picture;
  std::vector<uint8_t> file;
};

// Builds a case on first request and keeps it for the life of the process. The references returned
// stay valid as other sizes are added, since a std::map never moves its elements. Each benchmark
// calls this before taking its start time, so making the picture isn't measured.
const Case& Cached(int w, int h, int frames) {
  static std::map<std::tuple<int, int, int>, Case> cases;
  // A new key inserts an empty Case, whose null picture marks it as not built yet.
  Case& c = cases[{w, h, frames}];
  if (!c.picture) {
    c.picture = bench::MakeAnimation(w, h, frames);
    TMemoryStream s;
    c.picture->SaveToStream(s);
    c.file.assign(s.Memory(), s.Memory() + s.Size());
  }
  return c;
}

void Report(benchmark::State& state, Work work, bool library, double start) {
  bench::ReportBesidePeer(state, work * 1000 + static_cast<int>(state.range(2)), library, start);
  // Items are pixels over all frames: 320 x 240 x 40 is 3,072,000 per iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1) * state.range(2));
}

void BM_GiflibLoad(benchmark::State& state) {
  const Case& c = Cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  struct Reader {
    const std::vector<uint8_t>* data;
    size_t pos;
  };
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    Reader reader{&c.file, 0};
    int error = 0;
    // giflib takes a plain function pointer, so the lambda captures nothing and finds its Reader
    // through UserData.
    GifFileType* gif = DGifOpen(&reader, [](GifFileType* g, GifByteType* out, int n) {
      auto* r = static_cast<Reader*>(g->UserData);
      // Near the end of the file fewer than n bytes may be left; the shorter count returned tells
      // giflib so.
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
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
    DGifCloseFile(gif, &error);
  }
  Report(state, kLoad, true, start);
}

void BM_OursLoad(benchmark::State& state) {
  const Case& c = Cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  TMemoryStream s;
  s.Write(c.file.data(), static_cast<int64_t>(c.file.size()));
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    // Writing the file, and each load after it, leaves the position past the data, so every run
    // rewinds first.
    s.SetPosition(0);
    TGIFPicture gif;
    gif.LoadFromStream(s);
    benchmark::DoNotOptimize(gif.Frames[0]->Data());
  }
  Report(state, kLoad, false, start);
}

void BM_GiflibSave(benchmark::State& state) {
  const Case& c = Cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  const TGIFPicture& picture = *c.picture;
  std::vector<GifColorType> colors(256);
  for (int i = 0; i < 256; ++i) {
    const TGIFColor& col = const_cast<TGIFPicture&>(picture).GlobalColorMap().Colors(i);
    colors[static_cast<size_t>(i)] = GifColorType{col.Red, col.Green, col.Blue};
  }
  // giflib copies the colours, and accepts only a power of two as their count. EGifPutScreenDesc
  // copies the map in turn, so closing a file leaves this one usable for the next iteration.
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  std::vector<uint8_t> out;
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations seldom have to grow the vector.
    out.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* in, int n) {
      auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
      o->insert(o->end(), in, in + n);
      return n;
    }, &error);
    // Graphic control extensions belong to GIF89a, hence the newer version.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, picture.Width(), picture.Height(), 8, 0, map);
    for (const auto& frame : picture.Frames) {
      // No flags, then a delay of 4 hundredths of a second, low byte first. The block must precede
      // the image it applies to.
      const uint8_t gce[4] = {0, 4, 0, 0};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
      // Without a local colour map the frame uses the global one.
      EGifPutImageDesc(gif, 0, 0, frame->Width(), frame->Height(), false, nullptr);
      for (int y = 0; y < frame->Height(); ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(frame->Data() + int64_t{y} * frame->Width()), frame->Width());
    }
    // Closing writes the trailer, so the output is complete only after this.
    EGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(out.data());
  }
  GifFreeMapObject(map);
  Report(state, kSave, true, start);
}

void BM_OursSave(benchmark::State& state) {
  const Case& c = Cached(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  TMemoryStream s;
  const double start = bench::CpuSeconds();
  for (auto _ : state) {
    // Emptied and rewound, the stream takes each save from its beginning rather than after the
    // last one.
    s.SetSize(0);
    s.SetPosition(0);
    c.picture->SaveToStream(s);
    benchmark::DoNotOptimize(s.Memory());
  }
  Report(state, kSave, false, start);
}

// A large still picture, and an animation of many frames.
void Pictures(benchmark::internal::Benchmark* b) {
  // Both cases hold about three million pixels, so their difference shows mostly the cost of many
  // frames.
  b->Args({2000, 1500, 1})->Args({320, 240, 40});
  b->ArgNames({"w", "h", "frames"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GiflibLoad)->Apply(Pictures);
BENCHMARK(BM_OursLoad)->Apply(Pictures);
BENCHMARK(BM_GiflibSave)->Apply(Pictures);
BENCHMARK(BM_OursSave)->Apply(Pictures);

}  // namespace

BENCHMARK_MAIN();
