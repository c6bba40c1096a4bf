#include "bench/benchsupport.h"

#include <cmath>
#include <ctime>
#include <map>
#include <tuple>
#include <utility>

namespace bench {

void PaintPicture(TBitmap& b, Picture kind, int width, int height, int noiseBits) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(width, height);
  const int noiseShift = 32 - noiseBits;
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      if (kind == kPhoto) {
        const double u = x / 97.0, v = y / 61.0;
        row[3 * x] = static_cast<uint8_t>(127 + 100 * std::sin(u + v) + (noise >> noiseShift));
        row[3 * x + 1] = static_cast<uint8_t>(127 + 100 * std::sin(u * 1.7 - v));
        row[3 * x + 2] = static_cast<uint8_t>(127 + 100 * std::cos(v * 1.3 + u * 0.4));
      } else {
        const int cell = (x / 53) * 7 + (y / 37) * 3;
        row[3 * x] = static_cast<uint8_t>(cell * 40);
        row[3 * x + 1] = static_cast<uint8_t>(cell * 90);
        row[3 * x + 2] = static_cast<uint8_t>(255 - cell * 20);
      }
    }
  }
}

const TBitmap& CachedPicture(Picture kind, int width, int height, int noiseBits) {
  static std::map<std::tuple<int, int, int, int>, TBitmap> pictures;
  TBitmap& b = pictures[{kind, width, height, noiseBits}];
  if (b.Empty()) PaintPicture(b, kind, width, height, noiseBits);
  return b;
}

const std::vector<uint8_t>& EncodedPhoto(PhotoWriter write, int width, int height) {
  static std::map<std::tuple<PhotoWriter, int, int>, std::vector<uint8_t>> files;
  auto& file = files[{write, width, height}];
  if (file.empty()) {
    TMemoryStream s;
    write(CachedPicture(kPhoto, width, height), s);
    file.assign(s.Memory(), s.Memory() + s.Size());
  }
  return file;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void ReportBesidePeer(benchmark::State& state, int work, bool library, double start) {
  static std::map<std::tuple<int, int, int>, double> libraryTimes;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const double seconds = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
  if (library) libraryTimes[{work, w, h}] = seconds;
  else if (libraryTimes.count({work, w, h})) state.counters["ours/lib"] = seconds / libraryTimes[{work, w, h}];
}

void PhotoSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{2000, 1500}, std::pair{6000, 4000}}) b->Args({w, h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
}

}  // namespace bench
