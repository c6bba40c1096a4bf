// Thumbnails of a folder of photos made by ImageMagick at run time: ours
// (decode, shrink into the 80x80 square) beside ImageMagick's
// `-thumbnail 80x80` and vipsthumbnail when installed, over the same files.
// Wall time per thumbnail and peak memory; the peers run as one process over
// the folder. LUMORA_BENCH_PHOTOS sets a smaller folder for a quick look.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/thumbnails.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"

namespace {

namespace fs = std::filesystem;

int PhotoCount() {
  const char* env = std::getenv("LUMORA_BENCH_PHOTOS");
  int count = env ? std::atoi(env) : 0;
  return count > 0 ? count : 200;
}
const int kPhotos = PhotoCount();
const char* kPhotoSize = "4000x3000";  // 12 megapixels

struct Folder {
  fs::path dir;
  std::vector<std::string> files;
  Folder() {
    dir = fs::temp_directory_path() / ("lumora-bench-thumbs-" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    // One plasma photo, varied per file so no decode is a repeat of another's.
    std::string first = (dir / "p000.jpg").string();
    Shell(std::string("/usr/bin/convert -size ") + kPhotoSize + " plasma:fractal -blur 0x1 -quality 90 '" + first + "'");
    for (int i = 0; i < kPhotos; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      std::string path = (dir / name).string();
      if (i > 0)
        Shell("/usr/bin/convert '" + first + "' -modulate 100," + std::to_string(60 + i % 40 * 2) + " -quality 90 '" + path +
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
  TSize fullSize{};
  for (auto _ : state) {
    for (const auto& path : f.files) {
      if (!LoadThumbnailPicture(path, ImageTypeOfFile(path), 80, picture, fullSize))
        state.SkipWithError("load failed");
      MakeThumbnail(picture, fullSize, work, thumb, 80);
      benchmark::DoNotOptimize(thumb.Bits());
    }
  }
  Report(state);
}

// Runs command through the shell under /usr/bin/time, which reports the peak
// resident memory of the command alone (a child of this process would carry
// this process's own peak over fork and exec); in MB, -1 on failure.
double RunMeasured(const std::string& command, const fs::path& report) {
  std::string timed = "/usr/bin/time -f %M -o '" + report.string() + "' /bin/sh -c \"" + command + "\"";
  if (std::system(timed.c_str()) != 0) return -1;
  std::ifstream in(report);
  double kilobytes = -1;
  in >> kilobytes;
  return kilobytes < 0 ? -1 : kilobytes / 1024;
}

void RunPeer(benchmark::State& state, const std::string& command) {
  Photos();
  double peak = 0;
  for (auto _ : state) {
    double used = RunMeasured(command, Photos().dir / "peak.txt");
    if (used < 0) state.SkipWithError(command.c_str());
    peak = std::max(peak, used);
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
  state.counters["peak_rss_MB"] = peak;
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
