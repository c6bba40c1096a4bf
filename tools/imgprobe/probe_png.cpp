// PNG writing for imgprobe.

#include <cstdio>

#include "formats/pngcodec.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar png({{"png"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                            try {
                              TFileStream s(file, fmCreate);
                              PngWriteStream(s, b, p, g);
                            } catch (...) {
                              std::remove(file.c_str());
                              throw;
                            }
                          }});

}  // namespace
