// imgprobe count FILE: the frames or pages of the file, as its format counts
// them; 1 for a format of single pictures.

#include <cstdio>
#include <string>

#include "formats/imageformats.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "tools/probeverbs/verbs.h"

namespace {

int CountVerb(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string file = argv[2];
  const TImageFormat* format = ImageFormatOfFile(file);
  if (!format) throw EInvalidGraphic("Unknown picture file extension (" + LowerCaseFileExt(file) + ")");
  std::printf("%d\n", format->CountImages ? format->CountImages(file) : 1);
  return 0;
}

const ProbeVerbRegistrar countRegistrar({"count", "FILE", CountVerb});

}  // namespace
