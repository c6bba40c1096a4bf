// GIF writing for imgprobe; main() has put the coder into the hooks, as the programs do.

#include <filesystem>

#include "formats/gifcodec.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

void WriteGif(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  try {
    GifWriteFile(file, bitmap, params, progress);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw;
  }
}

const ProbeRegistrar registrar(ProbeCodec{{"gif"}, WriteGif});

}  // namespace
