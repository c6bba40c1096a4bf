// GIF writing for imgprobe; main() has put the coder into the hooks, as the programs do.

#include "formats/gifcodec.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar registrar(ProbeCodec{{"gif"}, GifWriteFile});

}  // namespace
