// Thumbnails of a folder of photos made by ImageMagick at run time: ours
// (decode, shrink into the 80x80 square) beside ImageMagick's
// `-thumbnail 80x80` and vipsthumbnail when installed, over the same files.
// Wall time per thumbnail; the peers run as one process over the folder.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browser/thumbnails.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 24;
const char* kPhotoSize = "4000x3000";  // 12 megapixels

struct Folder {
  fs::path dir;
  std::vector<std::string> files;
  Folder() {
    dir = fs::temp_directory_path() / ("lumora-bench-thumbs-" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    // One plasma photo, varied per file so no decode is a repeat of another's.
    std::string first = (dir / "p00.jpg").string();
    Shell(std::string("/usr/bin/convert -size ") + kPhotoSize + " plasma:fractal -blur 0x1 -quality 90 '" + first + "'");
    for (int i = 0; i < kPhotos; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      std::string path = (dir / name).string();
      if (i > 0)
        Shell("/usr/bin/convert '" + first + "' -modulate 100," + std::to_string(60 + i * 3) + " -quality 90 '" + path +
              "'");
      files.push_back(path);
    }
  }
  ~Folder() { fs::remove_all(dir); }
  static void Shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
  }
};

Folder& Photos() {
  static Folder folder;
  return folder;
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPhotos);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_OurThumbnails(benchmark::State& state) {
  RegisterImageFormats();
  Folder& f = Photos();
  TBitmap picture, work, thumb;
  for (auto _ : state) {
    for (const auto& path : f.files) {
      if (!LoadImageToBitmap(path, picture, ImageTypeOfFile(path))) state.SkipWithError("load failed");
      MakeThumbnail(picture, work, thumb, 80);
      benchmark::DoNotOptimize(thumb.Bits());
    }
  }
  Report(state);
}

void RunPeer(benchmark::State& state, const std::string& command) {
  Photos();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_ImageMagickThumbnail(benchmark::State& state) {
  Folder& f = Photos();
  RunPeer(state, "cd '" + f.dir.string() + "' && /usr/bin/mogrify -path out -format bmp -thumbnail 80x80 p*.jpg");
}

void BM_VipsThumbnail(benchmark::State& state) {
  Folder& f = Photos();
  if (!fs::exists("/usr/bin/vipsthumbnail")) {
    state.SkipWithError("vipsthumbnail is not installed");
    for (auto _ : state) {
    }
    return;
  }
  RunPeer(state, "cd '" + f.dir.string() + "' && /usr/bin/vipsthumbnail -s 80x80 -o out/%s.v.jpg p*.jpg");
}

}  // namespace

BENCHMARK(BM_OurThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_ImageMagickThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
