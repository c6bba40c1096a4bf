// BMP writing for imgprobe.

#include "formats/bmp.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

// The stream is local, so it is destroyed before the caller goes on with the file, even when the
// writer raises.
void WriteBmp(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  TFileStream s(file, fmCreate);
  BmpWriteStream(s, bitmap, params, progress);
}

const ProbeRegistrar bmpWriterRegistrar(ProbeCodec{{"bmp", "dib"}, WriteBmp});

}  // namespace
