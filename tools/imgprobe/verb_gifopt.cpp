// imgprobe gifopt IN.gif OUT.gif: loads an animation and saves it as the
// viewer's save of an animation does: optimised where that makes it smaller.

#include <string>

#include "formats/gifpicture/gifoptimize.h"
#include "formats/gifpicture/gifpicture.h"
#include "imaging/io/safesave.h"
#include "platform/core/streams.h"
#include "tools/probeverbs/verbs.h"

namespace {

int GifOptVerb(int argc, char** argv) {
  if (argc != 4) return Usage();
  TGIFPicture gif;
  gif.LoadFromFile(argv[2]);
  const bool neverAborted = false;
  SafeSaveFile(argv[3], [&](const std::string& temp) {
    TFileStream out(temp, fmCreate);
    SaveOptimized(gif, out);
  }, neverAborted);
  return 0;
}

const ProbeVerbRegistrar gifoptRegistrar({"gifopt", "IN.gif OUT.gif", GifOptVerb});

}  // namespace
