// Filtered resampling of a 24-megapixel image beside libvips' resize with the
// same kernel in this process (Triangle as linear, Lanczos 3, Mitchell with
// B = C = 1/3 on both sides; the other kernels libvips lacks), and beside
// ImageMagick's "-filter X -resize" on one core, and the stretches that
// repaint a zoomed image. libvips reduces with the kernel over the whole
// scale (gap 0, the work we do) and, as its resize does by default, after a
// box shrink (gap 2). At gap 0 both sides take every source pixel within
// support / scale of the centre: for 6000 to 800, about 45 per output pixel
// with Lanczos 3 and 30 with Mitchell, whose support is 2. ImageMagick runs
// as a process on a PPM file written at start-up; its time includes reading
// that file, so its bare read time is measured too and the ratio is given
// both against the whole run and against the run less the read.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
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
  int vipsKernel;  // -1: libvips has no such kernel
};
const Case kCases[] = {{"Triangle", rfTriangle, "Triangle", VIPS_KERNEL_LINEAR},
                       {"Hermite", rfHermite, "Hermite", -1},
                       {"Bell", rfBell, "Quadratic", -1},
                       {"BSpline", rfBSpline, "Spline", -1},
                       {"Lanczos3", rfLanczos3, "Lanczos", VIPS_KERNEL_LANCZOS3},
                       {"Mitchell", rfMitchell, "Mitchell", VIPS_KERNEL_MITCHELL}};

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

std::string TableWork(const char* filter, bool enlarge) {
  return std::string("resample ") + filter + (enlarge ? " 1500x1000 up 2x" : " 6000x4000 to 800x600");
}

void Ours(benchmark::State& state, const Case& c, bool enlarge, const std::string& key) {
  const TBitmap& source = enlarge ? TheInputs().crop : TheInputs().whole;
  TBitmap target;
  target.SetSize(enlarge ? 2 * kCropWidth : 800, enlarge ? 2 * kCropHeight : 600);
  double total = 0;
  bench::TimeInProcess(state, TableWork(c.name, enlarge), bench::Side::Ours, "", [&] {
    auto start = std::chrono::steady_clock::now();
    ResampleBitmapWithProgress(source, target, c.filter, nullptr, nullptr);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(target.ScanLine(0));
  });
  Seconds()[key] = total / static_cast<double>(state.iterations());
}

// The picture as libvips holds it in memory: blue, green, red rows without
// padding (the band order does not change the work).
struct VipsInput {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  explicit VipsInput(const TBitmap& b) : pixels(static_cast<size_t>(b.Width()) * b.Height() * 3),
                                         width(b.Width()), height(b.Height()) {
    for (int y = 0; y < height; ++y)
      std::copy_n(b.ScanLine(y), size_t{3} * width, pixels.data() + size_t{3} * width * y);
  }
};

const VipsInput& VipsSource(bool enlarge) {
  static VipsInput whole(TheInputs().whole), crop(TheInputs().crop);
  return enlarge ? crop : whole;
}

// libvips' resize of the in-memory picture into a new buffer of its own.
void Vips(benchmark::State& state, const Case& c, bool enlarge, double gap) {
  const VipsInput& in = VipsSource(enlarge);
  const double hscale = enlarge ? 2.0 : 800.0 / kWidth, vscale = enlarge ? 2.0 : 600.0 / kHeight;
  // Gap 2 shrinks by whole factors with a box before the kernel: less work than ours.
  const std::string who = gap > 0 ? "libvips resize (gap 2)" : "libvips resize (gap 0)";
  const std::string work = TableWork(c.name, enlarge);
  bench::TimeInProcess(state, work, bench::Side::Peer, who, [&] {
    VipsImage* image = vips_image_new_from_memory(in.pixels.data(), in.pixels.size(), in.width, in.height, 3,
                                                  VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (!image || vips_resize(image, &out, hscale, "vscale", vscale, "kernel", c.vipsKernel, "gap", gap, nullptr)) {
      state.SkipWithError(vips_error_buffer());
      if (image) g_object_unref(image);
      return;
    }
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(out, &size);
    benchmark::DoNotOptimize(pixels);
    g_free(pixels);
    g_object_unref(out);
    g_object_unref(image);
  });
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
      benchmark::RegisterBenchmark(ours.c_str(), Ours, c, enlarge, ours)
          ->Iterations(3)->Unit(benchmark::kMillisecond);
      if (c.vipsKernel >= 0)
        for (double gap : {0.0, 2.0})
          benchmark::RegisterBenchmark((Key("Vips", c.name, enlarge) + "/gap" + std::to_string(int(gap))).c_str(), Vips,
                                       c, enlarge, gap)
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
  if (VIPS_INIT(argv[0])) return 1;
  // One thread and no cache of results: every run does the whole work on one core.
  vips_concurrency_set(1);
  vips_cache_set_max(0);
  benchmark::Initialize(&argc, argv);
  RegisterResampling();
  benchmark::RegisterBenchmark("StretchHalftone/6000x4000to1500x1000", HalftoneZoomOut)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StretchNearest/zoom300to1920x1080", NearestZoomIn)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  vips_shutdown();
  return 0;
}
