// PNG writing for imgprobe.

#include "formats/pngcodec.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

void WritePng(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  // With fmCreate an existing file of this name is emptied, so nothing of an older, longer file
  // can trail the picture.
  TFileStream s(file, fmCreate);
  PngWriteStream(s, bitmap, params, progress);
}

const ProbeRegistrar pngWriterRegistrar(ProbeCodec{{"png"}, WritePng});

}  // namespace
