// GIF writing for imgprobe; main() has put the coder into the hooks, as the programs do.

#include "formats/gifcodec.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar gifWriterRegistrar(ProbeCodec{{"gif"}, GifWriteFile});

}  // namespace
