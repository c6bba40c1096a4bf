// JPEG writing for imgprobe.

#include <cstdio>

#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar jpeg({{"jpg", "jpeg", "jpe", "jfif"},
                           [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                             try {
                               TFileStream s(file, fmCreate);
                               JpegWriteStream(s, b, p, g);
                             } catch (...) {
                               std::remove(file.c_str());
                               throw;
                             }
                           }});

}  // namespace
