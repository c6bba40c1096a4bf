// imgprobe frames FILE PREFIX: loads a GIF into the GIF picture library and
// writes each frame with an image, as the library composites it on the
// logical screen, to PREFIX-NNN.ppm; prints per frame its delay (hundredths
// of a second), disposal and transparent index (-1 when opaque), then the
// loop count (-1 without a loop extension).

#include <cstdio>
#include <string>

#include "formats/gifpicture/gifcomposer.h"
#include "formats/gifpicture/gifpicture.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

int FramesVerb(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string file = argv[2], prefix = argv[3];
  TGIFPicture gif;
  gif.OnWarning = [](TObject*, int, const std::string& message) {
    std::fprintf(stderr, "warning: %s\n", message.c_str());
  };
  try {
    gif.LoadFromFile(file);
    TGIFFrameComposer composer(gif);
    int shown = 0;
    for (int i = 0; i < gif.Frames.Count(); ++i) {
      TGIFSubImage& frame = *gif.Frames[i];
      if (!frame.HoldsImage()) continue;  // extensions after the last image
      const TBitmap& screen = composer.Compose(i);
      WritePpm(prefix + Format("-%.3d.ppm", shown), screen);
      const auto* gce = frame.GraphicControl;
      std::printf("frame %d delay %d disposal %d transparent %d\n", shown, gce ? gce->Delay() : 0,
                  gce ? gce->Disposal() : 0, frame.TransparentIndex());
      ++shown;
    }
    std::printf("loop %d\n", gif.LoopCount());
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

const ProbeVerbRegistrar framesRegistrar({"frames", "FILE PREFIX", FramesVerb});

}  // namespace
