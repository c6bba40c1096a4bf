// PCX writing for imgprobe.

#include "formats/pcx.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

// The file is created before the writer runs, so a writer that raises leaves a partial file for
// the caller.
void WritePcx(const std::string& file, TBitmap& bitmap, TIOParamsVals& params, TFilterProgress& progress) {
  TFileStream s(file, fmCreate);
  PcxWriteStream(s, bitmap, params, progress);
}

const ProbeRegistrar pcxWriterRegistrar(ProbeCodec{{"pcx"}, WritePcx});

}  // namespace
