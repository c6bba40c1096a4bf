// BMP writing for imgprobe.

#include <cstdio>

#include "formats/bmp.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar bmp({{"bmp", "dib"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                            try {
                              TFileStream s(file, fmCreate);
                              BmpWriteStream(s, b, p, g);
                            } catch (...) {
                              std::remove(file.c_str());
                              throw;
                            }
                          }});

}  // namespace
