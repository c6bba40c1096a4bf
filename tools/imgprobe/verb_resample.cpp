// imgprobe resample IN.ppm OUT.ppm WIDTH HEIGHT FILTER: scales a picture as
// the processing component's Resample does, with FILTER one of none,
// triangle, hermite, bell, bspline, lanczos3, mitchell (or its number 0-6):
// none is the halftone stretch, the others the filtered resampler.

#include <array>
#include <cstdio>
#include <string>

#include "imaging/base/resample.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

constexpr std::array<const char*, 7> kFilterNames = {"none",     "triangle", "hermite", "bell",
                                                     "bspline", "lanczos3", "mitchell"};

TResampleFilter FilterNamed(const std::string& name) {
  for (size_t i = 0; i < kFilterNames.size(); ++i)
    if (SameText(name, kFilterNames[i]) || name == std::to_string(i)) return static_cast<TResampleFilter>(i);
  throw EConvertError("unknown filter " + name);
}

int ResampleVerb(int argc, char** argv) {
  if (argc != 7) return Usage();
  const int width = StrToInt(argv[4]), height = StrToInt(argv[5]);
  const TResampleFilter filter = FilterNamed(argv[6]);
  if (width <= 0 || height <= 0) throw EConvertError("the size must be positive");
  TBitmap source, target;
  ReadPpm(argv[2], source);
  target.SetSize(width, height);
  if (filter == rfNone)
    StretchHalftone(source, 0, 0, source.Width(), source.Height(), target, 0, 0, width, height);
  else
    ResampleBitmapWithProgress(source, target, filter, nullptr, nullptr);
  WritePpm(argv[3], target);
  return 0;
}

const ProbeVerbRegistrar resampleRegistrar({"resample", "IN.ppm OUT.ppm WIDTH HEIGHT FILTER", ResampleVerb});

}  // namespace
