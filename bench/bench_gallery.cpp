// The HTML gallery of a folder of 12 MP photos made by ImageMagick at run
// time: `galleryprobe` (100x100 JPEG thumbnails, copies and pages) beside
// `vipsthumbnail -s 100` with VIPS_CONCURRENCY=1 followed by `cp` of the
// photos, as whole processes, alternately, each into an emptied folder.
// Processor time per folder (median of the runs) and peak memory.
// LUMORA_BENCH_PHOTOS sets the folder's size (50 by default).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchsupport.h"

namespace {

namespace fs = std::filesystem;

const int kPhotos = bench::PhotoCount();
constexpr int kIterations = 7;

// One plasma photo in ten variants of colour, 4:2:0 at quality 90; the rest
// of the folder repeats them as hard links, the same work to decode and to
// copy and nothing to make.
struct Folder {
  fs::path root;
  Folder() {
    root = fs::path(bench::ScratchFolder()) / "gallery";
    const fs::path photos = root / "photos";
    fs::create_directories(photos);
    const std::string source = (root / "source.ppm").string();
    bench::Shell("/usr/bin/convert -size 4000x3000 plasma:fractal -blur 0x1 '" + source + "'");
    constexpr int kVariants = 10;
    std::vector<fs::path> files;
    for (int i = 0; i < kPhotos; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      files.push_back(photos / name);
      if (i < kVariants)
        bench::Shell("/usr/bin/convert '" + source + "' -modulate 100," + std::to_string(60 + i * 8) +
                     " -quality 90 -sampling-factor 2x2 '" + files.back().string() + "'");
      else
        fs::create_hard_link(files[static_cast<size_t>(i % kVariants)], files.back());
    }
    fs::remove(source);
  }
  std::string Photos() const { return (root / "photos").string(); }
  std::string Out() const { return (root / "out").string(); }
};

const Folder& Photos() {
  static const Folder folder;
  return folder;
}

void BM_Gallery(benchmark::State& state) {
  const Folder& folder = Photos();
  const std::string work = "HTML gallery of " + std::to_string(kPhotos) + " 12 MP photos, 100x100, whole processes";
  const std::string fresh = "cd '" + folder.Photos() + "' && rm -rf '" + folder.Out() + "' && mkdir '" +
                            folder.Out() + "' && ";
  const std::string ours = fresh + "'" + bench::SiblingProgram("galleryprobe") + "' '" + folder.Out() +
                           "' p*.jpg > /dev/null 2>&1";
  // An output name starting with a dot would send vipsthumbnail's output to
  // standard output: the folder is given whole.
  const std::string peer = fresh + "VIPS_CONCURRENCY=1 /usr/bin/vipsthumbnail -s 100 -o '" + folder.Out() +
                           "/tn_%s.jpg[Q=65]' p*.jpg && cp p*.jpg '" + folder.Out() + "/'";
  bench::IterationTimes ourTimes, peerTimes;
  double ourPeak = 0, peerPeak = 0;
  for (auto _ : state) {
    bench::ProcessRun run;
    if (!bench::RunProcess(ours, run)) return state.SkipWithError(("failed: " + ours).c_str());
    state.SetIterationTime(run.seconds);
    ourTimes.Add(run.seconds);
    ourPeak = std::max(ourPeak, run.peakMB);
    if (!bench::RunProcess(peer, run)) return state.SkipWithError(("failed: " + peer).c_str());
    peerTimes.Add(run.seconds);
    peerPeak = std::max(peerPeak, run.peakMB);
  }
  state.counters["median_ms"] = ourTimes.Median() * 1e3;
  state.counters["peer_median_ms"] = peerTimes.Median() * 1e3;
  state.counters["peak_MB"] = ourPeak;
  bench::RecordForTable(work, bench::Side::Ours, "ours", ourTimes.Median(), ourPeak);
  bench::RecordForTable(work, bench::Side::Peer, "vipsthumbnail + cp", peerTimes.Median(), peerPeak);
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

}  // namespace

BENCHMARK(BM_Gallery)->Unit(benchmark::kMillisecond)->Iterations(kIterations)->UseManualTime();

BENCHMARK_MAIN();
