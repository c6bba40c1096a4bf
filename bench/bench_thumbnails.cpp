// Thumbnails of folders of 12 MP photos made by ImageMagick at run time, one
// folder whose chroma is halved both ways (4:2:0, as cameras and phones
// write) and one whose chroma is whole (4:4:4). Ours (the browser grid's
// loading and shrinking into the 80x80 square) beside libvips' thumbnail in
// this process, one thread each; then whole processes over the folder:
// `imgprobe thumbs` beside `vipsthumbnail -s 80` with VIPS_CONCURRENCY=1 and
// ImageMagick's `-thumbnail 80x80` with `-define jpeg:size=160x160` on one
// thread. Processor time per folder (median of the runs) and peak memory.
// LUMORA_BENCH_PHOTOS sets the folder's size (50 by default; the memory
// should stay flat from 50 to 800).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "bench/vipsoutput.h"
#include "browser/thumbs/thumbnails.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

const int kPhotos = bench::PhotoCount();
constexpr int kIterations = 7;

enum Chroma { k420, k444 };
const char* const kChromaNames[] = {"4:2:0", "4:4:4"};

// One plasma photo in fifty variants of colour, written in both chroma
// layouts at quality 90; larger folders repeat the variants as hard links,
// the same work to decode and nothing to make.
struct Folders {
  fs::path root;
  std::map<Chroma, std::vector<std::string>> files;
  Folders() {
    root = fs::path(bench::ScratchFolder()) / "thumbs";
    const std::string source = (root / "source.ppm").string();
    fs::create_directories(root / "out");
    for (Chroma c : {k420, k444}) fs::create_directories(root / kChromaNames[c]);
    bench::Shell("/usr/bin/convert -size 4000x3000 plasma:fractal -blur 0x1 '" + source + "'");
    constexpr int kVariants = 50;
    for (int i = 0; i < kPhotos; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      const std::string p420 = (Folder(k420) / name).string(), p444 = (Folder(k444) / name).string();
      if (i < kVariants)
        bench::Shell("/usr/bin/convert '" + source + "' -modulate 100," + std::to_string(60 + i % 40 * 2) +
                     " -quality 90 -sampling-factor 1x1 -write '" + p444 + "' -sampling-factor 2x2 '" + p420 + "'");
      else
        for (Chroma c : {k420, k444}) fs::create_hard_link(files[c][static_cast<size_t>(i % kVariants)], Folder(c) / name);
      files[k420].push_back(p420);
      files[k444].push_back(p444);
    }
    fs::remove(source);
  }
  fs::path Folder(Chroma c) const { return root / kChromaNames[c]; }
};

const Folders& Photos() {
  static const Folders folders;
  return folders;
}

std::string Work(Chroma c, const char* how) {
  return "thumbnails 80x80 of " + std::to_string(kPhotos) + " " + kChromaNames[c] + " 12 MP photos, " + how;
}

// Ours and libvips' thumbnail (shrinking on load, into memory, on the one
// thread main() allows it) over the folder, alternately.
void BM_InProcess(benchmark::State& state) {
  const auto chroma = static_cast<Chroma>(state.range(0));
  RegisterImageFormats();
  const auto& files = Photos().files.at(chroma);
  TThumbnailScratch scratch;
  TBitmap thumb;
  const bench::SideWork ours{[&] {
                               for (const auto& path : files) {
                                 if (!MakeFileThumbnail(path, 80, scratch, thumb)) state.SkipWithError("load failed");
                                 benchmark::DoNotOptimize(thumb.Bits());
                               }
                             },
                             nullptr};
  const bench::SideWork vips{[&] {
                               for (const auto& path : files) {
                                 VipsImage* out = nullptr;
                                 if (vips_thumbnail(path.c_str(), &out, 80, "height", 80, nullptr)) {
                                   state.SkipWithError(vips_error_buffer());
                                   return;
                                 }
                                 bench::TakeVipsPixels(out);
                               }
                             },
                             nullptr};
  bench::TimeSideBySide(state, Work(chroma, "in process"), "libvips thumbnail", ours, vips);
  state.SetItemsProcessed(state.iterations() * kPhotos * 2);
}

std::string InFolder(Chroma c, const std::string& command) {
  return "cd '" + Photos().Folder(c).string() + "' && " + command;
}

void BM_ImgprobeThumbs(benchmark::State& state) {
  const auto chroma = static_cast<Chroma>(state.range(0));
  bench::TimeProcess(state, Work(chroma, "whole processes"), bench::Side::Ours, "",
                     InFolder(chroma, "'" + bench::SiblingProgram("imgprobe") + "' thumbs . > /dev/null"));
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_VipsThumbnail(benchmark::State& state) {
  const auto chroma = static_cast<Chroma>(state.range(0));
  bench::TimeProcess(state, Work(chroma, "whole processes"), bench::Side::Peer, "vipsthumbnail",
                     InFolder(chroma, "VIPS_CONCURRENCY=1 /usr/bin/vipsthumbnail -s 80 -o ../out/%s.v.jpg p*.jpg"));
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_ImageMagickThumbnail(benchmark::State& state) {
  const auto chroma = static_cast<Chroma>(state.range(0));
  bench::TimeProcess(state, Work(chroma, "whole processes"), bench::Side::Peer, "ImageMagick mogrify",
                     InFolder(chroma, "MAGICK_THREAD_LIMIT=1 /usr/bin/mogrify -path ../out -format bmp "
                                      "-define jpeg:size=160x160 -thumbnail 80x80 p*.jpg"));
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BothChromas(benchmark::internal::Benchmark* b) {
  b->Arg(k420)->Arg(k444)->ArgName("chroma444")->Unit(benchmark::kMillisecond)->Iterations(kIterations);
}

}  // namespace

BENCHMARK(BM_InProcess)->Apply(BothChromas);
BENCHMARK(BM_ImgprobeThumbs)->Apply(BothChromas)->UseManualTime();
BENCHMARK(BM_VipsThumbnail)->Apply(BothChromas)->UseManualTime();
BENCHMARK(BM_ImageMagickThumbnail)->Apply(BothChromas)->UseManualTime();

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vips_shutdown();
  return 0;
}
