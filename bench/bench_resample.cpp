// Filtered resampling of a 24-megapixel image, measured on one core on both
// sides. In this process, ours beside libvips' resize with the same kernel
// (Triangle as linear, Lanczos 3, Mitchell with B = C = 1/3 on both sides;
// the other kernels libvips lacks), alternately, with one thread and a
// reducing gap of 0: libvips then reduces with the kernel over the whole
// scale, the work we do, instead of box-shrinking first. For 6000 to 800
// both sides take every source pixel within support / scale of the centre:
// about 45 per output pixel with Lanczos 3 and 30 with Mitchell. As whole
// processes over a PPM file written at start-up, `imgprobe resample` beside
// `vips resize --gap 0` with VIPS_CONCURRENCY=1 and ImageMagick's
// "-filter X -resize" with one thread. Then the stretches that repaint a
// zoomed image.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "bench/vipsoutput.h"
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
// The kernels' names on the vips command line, by VipsKernel.
const char* const kVipsKernelNames[] = {"nearest", "linear", "cubic", "mitchell", "lanczos2", "lanczos3"};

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

std::string TableWork(const char* filter, bool enlarge, const char* how) {
  return std::string("resample ") + filter + (enlarge ? " 1500x1000 up 2x, " : " 6000x4000 to 800x600, ") + how;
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

double HorizontalScale(bool enlarge) { return enlarge ? 2.0 : 800.0 / kWidth; }
double VerticalScale(bool enlarge) { return enlarge ? 2.0 : 600.0 / kHeight; }

// Ours into a bitmap kept between runs; libvips' resize of the in-memory
// picture into a buffer of its own.
void InProcess(benchmark::State& state, const Case& c, bool enlarge) {
  const TBitmap& source = enlarge ? TheInputs().crop : TheInputs().whole;
  TBitmap target;
  target.SetSize(enlarge ? 2 * kCropWidth : 800, enlarge ? 2 * kCropHeight : 600);
  const VipsInput& in = VipsSource(enlarge);
  const bench::SideWork ours{[&] {
                               ResampleBitmapWithProgress(source, target, c.filter, nullptr, nullptr);
                               benchmark::DoNotOptimize(target.ScanLine(0));
                             },
                             nullptr};
  const bench::SideWork vips{[&] {
                               VipsImage* image = vips_image_new_from_memory(in.pixels.data(), in.pixels.size(),
                                                                             in.width, in.height, 3, VIPS_FORMAT_UCHAR);
                               VipsImage* out = nullptr;
                               if (!image || vips_resize(image, &out, HorizontalScale(enlarge), "vscale",
                                                         VerticalScale(enlarge), "kernel", c.vipsKernel, "gap", 0.0,
                                                         nullptr)) {
                                 state.SkipWithError(vips_error_buffer());
                                 if (image) g_object_unref(image);
                                 return;
                               }
                               bench::TakeVipsPixels(out);
                               g_object_unref(image);
                             },
                             nullptr};
  bench::TimeSideBySide(state, TableWork(c.name, enlarge, "in process"), "libvips resize (gap 0)", ours, vips);
}

// The three programs over the PPM file, each writing a PPM file.
void Process(benchmark::State& state, const Case& c, bool enlarge, int who) {
  const std::string& input = enlarge ? TheInputs().cropFile : TheInputs().wholeFile;
  const std::string output = TheInputs().folder + "/out.ppm";
  const int w = enlarge ? 2 * kCropWidth : 800, h = enlarge ? 2 * kCropHeight : 600;
  const std::string work = TableWork(c.name, enlarge, "whole processes");
  char scales[64];
  std::snprintf(scales, sizeof scales, "%.17g --vscale %.17g", HorizontalScale(enlarge), VerticalScale(enlarge));
  switch (who) {
    case 0:
      bench::TimeProcess(state, work, bench::Side::Ours, "",
                         "'" + bench::SiblingProgram("imgprobe") + "' resample " + input + " " + output + " " +
                             std::to_string(w) + " " + std::to_string(h) + " " + c.name);
      break;
    case 1:
      bench::TimeProcess(state, work, bench::Side::Peer, "vips resize (gap 0)",
                         std::string("VIPS_CONCURRENCY=1 /usr/bin/vips resize ") + input + " " + output + " " + scales +
                             " --kernel " + kVipsKernelNames[c.vipsKernel] + " --gap 0");
      break;
    default:
      bench::TimeProcess(state, work, bench::Side::Peer, "ImageMagick -resize",
                         std::string(kConvert) + " -limit thread 1 " + input + " -filter " + c.imageMagickFilter +
                             " -resize " + std::to_string(w) + "x" + std::to_string(h) + "! " + output);
  }
}

void RegisterResampling() {
  for (bool enlarge : {false, true})
    for (const Case& c : kCases) {
      const std::string name = std::string(c.name) + (enlarge ? "/up2x" : "/down800x600");
      if (c.vipsKernel >= 0)
        benchmark::RegisterBenchmark(("InProcess/" + name).c_str(), InProcess, c, enlarge)
            ->Iterations(5)->Unit(benchmark::kMillisecond);
      for (int who = 0; who < 3; ++who) {
        if (who == 1 && c.vipsKernel < 0) continue;
        benchmark::RegisterBenchmark(("Process/" + name + "/" + std::to_string(who)).c_str(), Process, c, enlarge, who)
            ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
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
  benchmark::Shutdown();
  vips_shutdown();
  return 0;
}
