// imgprobe gifopt IN.gif OUT.gif: loads an animation, optimises its frames and
// colour tables as the viewer's save of an animation does, and saves it.

#include <string>

#include "formats/gifpicture/gifoptimize.h"
#include "formats/gifpicture/gifpicture.h"
#include "imaging/safesave.h"
#include "tools/imgprobe/verbs.h"

namespace {

int GifOptVerb(int argc, char** argv) {
  if (argc != 4) return Usage();
  TGIFPicture gif;
  gif.LoadFromFile(argv[2]);
  Optimize(gif, ooCrop | ooMerge | ooCleanup | ooColorMap, rmNone, dkNearest, 8);
  OptimizeColorMaps(gif);
  const bool neverAborted = false;
  SafeSaveFile(argv[3], [&](const std::string& temp) { gif.SaveToFile(temp); }, neverAborted);
  return 0;
}

const ProbeVerbRegistrar registrar({"gifopt", "IN.gif OUT.gif", GifOptVerb});

}  // namespace
