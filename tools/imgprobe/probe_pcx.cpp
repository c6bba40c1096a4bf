// PCX writing for imgprobe.

#include <cstdio>

#include "formats/pcx.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar pcx({{"pcx"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                            try {
                              TFileStream s(file, fmCreate);
                              PcxWriteStream(s, b, p, g);
                            } catch (...) {
                              std::remove(file.c_str());
                              throw;
                            }
                          }});

}  // namespace
