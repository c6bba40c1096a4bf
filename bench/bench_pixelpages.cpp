// Whether large bitmaps should take their pixels on 2 MB pages: the same
// decode (libjpeg-turbo, 24-bit rows) into fresh memory mapped from the
// kernel with the advice for 2 MB pages, as our bitmaps map theirs, and
// without it (4 KB pages), alternately, at the sizes where our bitmaps map
// their blocks. Each run maps, fills and unmaps its block: the whole cost of
// new memory. Huge pages pay only if they win both at the median and at the
// slowest tenth of the runs, where a fault that must compact memory first
// shows.

#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "bench/libjpegdecode.h"
#include "formats/jpegcodec.h"

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr int kRuns = 41;

const std::vector<uint8_t>& File(int width, int height) {
  return bench::EncodedPhoto([](const TBitmap& b, TStream& s) { SaveBitmapToJpegStream(b, s); }, width, height);
}

// A block of whole 2 MB pages on a 2 MB boundary, as our bitmaps map theirs.
uint8_t* MapAligned(size_t length, bool huge) {
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) std::abort();
  const auto start = reinterpret_cast<uintptr_t>(raw), end = start + length + kHugePage;
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  auto* block = reinterpret_cast<uint8_t*>(aligned);
  if (huge) madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void DecodeInto(const std::vector<uint8_t>& file, bool huge) {
  size_t length = 0;
  uint8_t* pixels = bench::LibjpegDecode(file, [&](size_t bytes) {
    length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    return MapAligned(length, huge);
  });
  benchmark::DoNotOptimize(pixels);
  munmap(pixels, length);
}

struct Row {
  std::string size;
  double hugeMedian, smallMedian, hugeSlow, smallSlow;
};
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

void BM_Pages(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto& file = File(w, h);
  bench::IterationTimes huge, small;
  for (auto _ : state)
    for (bool onHuge : {true, false}) {
      const double start = bench::CpuSeconds();
      DecodeInto(file, onHuge);
      (onHuge ? huge : small).Add(bench::CpuSeconds() - start);
    }
  char size[64];
  std::snprintf(size, sizeof size, "%dx%d (%.0f MB)", w, h, w * h * 3 / 1e6);
  Rows().push_back({size, huge.Median(), small.Median(), huge.Percentile(0.9), small.Percentile(0.9)});
  state.counters["2MB_median_ms"] = huge.Median() * 1e3;
  state.counters["4KB_median_ms"] = small.Median() * 1e3;
}

BENCHMARK(BM_Pages)
    ->Args({2000, 1500})
    ->Args({4000, 3000})
    ->Args({6000, 4000})
    ->ArgNames({"w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRuns);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-26s %16s %16s %16s %16s\n", "JPEG decode, fresh memory", "2 MB pages ms", "4 KB pages ms",
              "2 MB slow 10% ms", "4 KB slow 10% ms");
  for (const Row& r : Rows())
    std::printf("%-26s %16.2f %16.2f %16.2f %16.2f\n", r.size.c_str(), r.hugeMedian * 1e3, r.smallMedian * 1e3,
                r.hugeSlow * 1e3, r.smallSlow * 1e3);
  std::printf("(processor time of %d runs each, alternately: the median and the fastest of the slowest tenth)\n", kRuns);
  return 0;
}
