// JPEG writing for imgprobe.

#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

void WriteJpeg(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  TFileStream s(file, fmCreate);
  JpegWriteStream(s, bitmap, params, progress);
}

// The format is asked for as "jpg" because that name stands first; the other three are further
// extensions of the same writer.
const ProbeRegistrar jpegWriterRegistrar(ProbeCodec{{"jpg", "jpeg", "jpe", "jfif"}, WriteJpeg});

}  // namespace
