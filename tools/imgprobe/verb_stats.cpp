// imgprobe stats IN.ppm: the colour count, the average colour and the
// histogram of the whole picture, as the processing component computes them.
// Output: "colors N", "average R G B", then 256 lines "LEVEL R G B GRAY".

#include <cstdio>

#include "imaging/processing/rasterproc.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

int StatsVerb(int argc, char** argv) {
  if (argc != 3) return Usage();
  TBitmap bitmap;
  ReadPpm(argv[2], bitmap);
  TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
  proc->AttachBitmap(&bitmap);
  int32_t r = 0, g = 0, b = 0;
  AverageColor(bitmap, r, g, b);
  THistogramArray histogram{};
  proc->ComputeHistogram(histogram);
  std::printf("colors %d\naverage %d %d %d\n", proc->CountColors(), r, g, b);
  for (size_t v = 0; v < histogram.size(); ++v)
    std::printf("%zu %u %u %u %u\n", v, histogram[v].r, histogram[v].g, histogram[v].b, histogram[v].gray);
  return 0;
}

const ProbeVerbRegistrar statsRegistrar({"stats", "IN.ppm", StatsVerb});

}  // namespace
