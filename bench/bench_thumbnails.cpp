// Thumbnails of a folder of photos made by ImageMagick at run time: ours
// (decode, shrink into the 80x80 square) beside libvips' thumbnail in this
// process, ImageMagick's `-thumbnail 80x80` with `-define jpeg:size=160x160`
// (the quick way a user makes them) on one thread, and vipsthumbnail, over
// the same files. Processor time per folder and peak memory; the command-line
// peers run as one process over the folder. LUMORA_BENCH_PHOTOS sets the
// folder's size (200 by default; the memory should stay flat from 50 to 800).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vips/vips.h>

#include "bench/benchsupport.h"
#include "browser/thumbs/thumbnails.h"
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
    // One plasma photo in fifty variants; larger folders repeat them as hard
    // links, the same work to decode and nothing to make.
    constexpr int kVariants = 50;
    std::string first = (dir / "p000.jpg").string();
    Shell(std::string("/usr/bin/convert -size ") + kPhotoSize + " plasma:fractal -blur 0x1 -quality 90 '" + first + "'");
    for (int i = 0; i < kPhotos; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      std::string path = (dir / name).string();
      if (i >= kVariants)
        fs::create_hard_link(files[static_cast<size_t>(i % kVariants)], path);
      else if (i > 0)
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

std::string Work() { return "thumbnails 80x80 of " + std::to_string(kPhotos) + " photos of 12 MP"; }

void BM_OurThumbnails(benchmark::State& state) {
  RegisterImageFormats();
  Folder& f = Photos();
  TBitmap picture, work, thumb;
  TSize fullSize{};
  bench::TimeInProcess(state, Work(), bench::Side::Ours, "", [&] {
    for (const auto& path : f.files) {
      if (!LoadThumbnailPicture(path, ImageTypeOfFile(path), 80, picture, fullSize))
        state.SkipWithError("load failed");
      MakeThumbnail(picture, fullSize, work, thumb, 80);
      benchmark::DoNotOptimize(thumb.Bits());
    }
  });
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

// libvips' thumbnail of each file (shrinking on load), into memory.
void BM_VipsThumbnailInProcess(benchmark::State& state) {
  Folder& f = Photos();
  bench::TimeInProcess(state, Work(), bench::Side::Peer, "libvips thumbnail", [&] {
    for (const auto& path : f.files) {
      VipsImage* out = nullptr;
      if (vips_thumbnail(path.c_str(), &out, 80, "height", 80, nullptr)) {
        state.SkipWithError(vips_error_buffer());
        return;
      }
      size_t size = 0;
      void* pixels = vips_image_write_to_memory(out, &size);
      benchmark::DoNotOptimize(pixels);
      g_free(pixels);
      g_object_unref(out);
    }
  });
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_ImageMagickThumbnail(benchmark::State& state) {
  Folder& f = Photos();
  bench::TimeProcess(state, Work(), bench::Side::Peer, "ImageMagick mogrify",
                     "cd '" + f.dir.string() +
                         "' && MAGICK_THREAD_LIMIT=1 /usr/bin/mogrify -path out -format bmp -define jpeg:size=160x160 "
                         "-thumbnail 80x80 p*.jpg");
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_VipsThumbnail(benchmark::State& state) {
  Folder& f = Photos();
  bench::TimeProcess(state, Work(), bench::Side::Peer, "vipsthumbnail",
                     "cd '" + f.dir.string() + "' && VIPS_CONCURRENCY=1 /usr/bin/vipsthumbnail -s 80x80 -o out/%s.v.jpg p*.jpg");
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

}  // namespace

// Ours first, so that its peak memory is its own.
BENCHMARK(BM_OurThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImageMagickThumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_VipsThumbnailInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);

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
