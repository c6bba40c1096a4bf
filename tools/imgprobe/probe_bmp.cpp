// BMP (read and write), ICO and CUR (read) for imgprobe.

#include <cstdio>

#include "formats/bmp.h"
#include "formats/ico.h"
#include "platform/core/streams.h"
#include "tools/imgprobe/probe.h"

namespace {

const ProbeRegistrar bmp({{"bmp", "dib"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                            TFileStream s(file, fmOpenRead);
                            BmpReadStream(s, b, s.Size(), p, g, false);
                            p.FileType = FileKind::BMP;
                          },
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress& g) {
                            try {
                              TFileStream s(file, fmCreate);
                              BmpWriteStream(s, b, p, g);
                            } catch (...) {
                              std::remove(file.c_str());
                              throw;
                            }
                          }});

const ProbeRegistrar ico({{"ico"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress&) {
                            TFileStream s(file, fmOpenRead);
                            IcoReadStream(s, b, p, false);
                            p.FileType = FileKind::ICO;
                          },
                          nullptr});

const ProbeRegistrar cur({{"cur"},
                          [](const std::string& file, TBitmap& b, TIOParamsVals& p, TFilterProgress&) {
                            TFileStream s(file, fmOpenRead);
                            CurReadStream(s, b, p, false);
                            p.FileType = FileKind::CUR;
                          },
                          nullptr});

}  // namespace
