// Filtered resampling of a 24-megapixel image beside ImageMagick's
// "-filter X -resize" on one core, and the stretches that repaint a zoomed
// image. ImageMagick runs as a process on a PPM file written at start-up; its
// time includes reading that file, so its bare read time is measured too and
// the ratio is given both against the whole run and against the run less the
// read.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imaging/base/resample.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr int kWidth = 6000, kHeight = 4000;
// Enlarging the whole image by 2 would make 96 megapixels per run; a crop
// of 1500 x 1000 keeps the runs short.
constexpr int kCropWidth = 1500, kCropHeight = 1000;

struct Case {
  const char* name;
  TResampleFilter filter;
  const char* imageMagickFilter;
};
const Case kCases[] = {{"Triangle", rfTriangle, "Triangle"}, {"Hermite", rfHermite, "Hermite"},
                       {"Bell", rfBell, "Quadratic"},        {"BSpline", rfBSpline, "Spline"},
                       {"Lanczos3", rfLanczos3, "Lanczos"},  {"Mitchell", rfMitchell, "Mitchell"}};

// Smooth areas, edges and fine texture, the same on every run.
void Paint(TBitmap& bitmap, int width, int height) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      row[3 * x] = static_cast<uint8_t>(x * 255 / width);
      row[3 * x + 1] = static_cast<uint8_t>(((x / 40 + y / 40) % 2) ? 200 : 40);
      row[3 * x + 2] = static_cast<uint8_t>((y * 255 / height + (noise >> 28)) & 255);
    }
  }
}

void WritePpm(const TBitmap& bitmap, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) std::abort();
  std::fprintf(file.get(), "P6\n%d %d\n255\n", bitmap.Width(), bitmap.Height());
  std::string rgb(static_cast<size_t>(bitmap.Width()) * 3, '\0');
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x)
      rgb[3 * x] = static_cast<char>(row[3 * x + 2]), rgb[3 * x + 1] = static_cast<char>(row[3 * x + 1]),
      rgb[3 * x + 2] = static_cast<char>(row[3 * x]);
    std::fwrite(rgb.data(), 1, rgb.size(), file.get());
  }
}

struct Inputs {
  TBitmap whole, crop;
  std::string folder, wholeFile, cropFile;

  Inputs() {
    char pattern[] = "/tmp/bench_resample.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    wholeFile = folder + "/whole.ppm";
    cropFile = folder + "/crop.ppm";
    Paint(whole, kWidth, kHeight);
    Paint(crop, kCropWidth, kCropHeight);
    WritePpm(whole, wholeFile);
    WritePpm(crop, cropFile);
  }
  ~Inputs() {
    std::remove(wholeFile.c_str());
    std::remove(cropFile.c_str());
    std::remove((folder + "/out.ppm").c_str());
    rmdir(folder.c_str());
  }
};

Inputs& TheInputs() {
  static Inputs inputs;
  return inputs;
}

// Seconds per run, by benchmark name, for the ratios printed at the end.
std::map<std::string, double>& Seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void Ours(benchmark::State& state, TResampleFilter filter, bool enlarge, const std::string& key) {
  const TBitmap& source = enlarge ? TheInputs().crop : TheInputs().whole;
  TBitmap target;
  target.SetSize(enlarge ? 2 * kCropWidth : 800, enlarge ? 2 * kCropHeight : 600);
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ResampleBitmapWithProgress(source, target, filter, nullptr, nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  Seconds()[key] = total / static_cast<double>(state.iterations());
}

void ImageMagick(benchmark::State& state, const std::string& arguments, bool enlarge, const std::string& key) {
  const std::string& input = enlarge ? TheInputs().cropFile : TheInputs().wholeFile;
  std::string command = std::string(kConvert) + " -limit thread 1 " + input + " " + arguments + " " +
                        TheInputs().folder + "/out.ppm";
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  Seconds()[key] = total / static_cast<double>(state.iterations());
}

std::string Key(const char* who, const char* filter, bool enlarge) {
  return std::string(who) + "/" + filter + (enlarge ? "/up2x" : "/down800x600");
}

void RegisterResampling() {
  for (bool enlarge : {false, true}) {
    std::string size = enlarge ? std::to_string(2 * kCropWidth) + "x" + std::to_string(2 * kCropHeight) : "800x600";
    // Reading the file and writing one pixel: what every ImageMagick run pays besides resizing.
    std::string readKey = Key("ImageMagickRead", "", enlarge);
    benchmark::RegisterBenchmark(readKey.c_str(), ImageMagick, "-crop 1x1+0+0 +repage", enlarge, readKey)
        ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    for (const Case& c : kCases) {
      std::string ours = Key("Ours", c.name, enlarge), theirs = Key("ImageMagick", c.name, enlarge);
      benchmark::RegisterBenchmark(ours.c_str(), Ours, c.filter, enlarge, ours)
          ->Iterations(3)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(theirs.c_str(), ImageMagick,
                                   std::string("-filter ") + c.imageMagickFilter + " -resize " + size + "!", enlarge,
                                   theirs)
          ->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    }
  }
}

void PrintRatios() {
  std::printf("\nours / ImageMagick (one core)   whole run   less its read\n");
  for (bool enlarge : {false, true}) {
    double read = Seconds()[Key("ImageMagickRead", "", enlarge)];
    for (const Case& c : kCases) {
      double ours = Seconds()[Key("Ours", c.name, enlarge)];
      double theirs = Seconds()[Key("ImageMagick", c.name, enlarge)];
      if (ours <= 0 || theirs <= 0) continue;
      std::printf("%-10s %-12s %18.2f %15.2f\n", c.name, enlarge ? "up 2x" : "down 800x600", ours / theirs,
                  theirs > read ? ours / (theirs - read) : 0.0);
    }
  }
}

// The repaint of a zoomed image: zoomed out with the halftone stretch, zoomed
// in with nearest neighbour into a window-sized buffer.
void HalftoneZoomOut(benchmark::State& state) {
  TBitmap target;
  target.SetSize(1500, 1000);
  for (auto _ : state) StretchHalftone(TheInputs().whole, 0, 0, kWidth, kHeight, target, 0, 0, 1500, 1000);
}

void NearestZoomIn(benchmark::State& state) {
  std::vector<uint8_t> window(1920 * 1080 * 4);
  for (auto _ : state)
    StretchNearest(TheInputs().whole, 0, 0, kWidth, kHeight, window.data(), 1920 * 4, 1920, 1080, -5000, -3000,
                   3 * kWidth, 3 * kHeight);
}

}  // namespace

int main(int argc, char** argv) {
  if (access(kConvert, X_OK) != 0) {
    std::fprintf(stderr, "%s is missing\n", kConvert);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RegisterResampling();
  benchmark::RegisterBenchmark("StretchHalftone/6000x4000to1500x1000", HalftoneZoomOut)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StretchNearest/zoom300to1920x1080", NearestZoomIn)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
