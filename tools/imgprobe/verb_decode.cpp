// imgprobe decode FILE: decodes the file as the programs load it, through the
// I/O component, and discards the picture, so a decode can be timed from
// outside beside the command-line peers.

#include <string>

#include "imaging/io/rasterio.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/options.h"
#include "tools/probeverbs/verbs.h"

namespace {

int DecodeVerb(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string file = argv[2];
  TBitmap bmp;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bmp);
  io.LoadFromFile(file);
  if (io.Params().FileType == FileKind::None)
    throw EInvalidGraphic("Unknown picture file extension (." + Extension(file) + ")");
  return 0;
}

const ProbeVerbRegistrar decodeRegistrar({"decode", "FILE", DecodeVerb});

}  // namespace
