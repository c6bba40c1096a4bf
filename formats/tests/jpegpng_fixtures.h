#pragma once
// Shared by the JPEG and PNG tests: the public test images, ImageMagick's
// decodes at 8 or 16 bits, and loading through a codec entry point.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/ioparams.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/magickbatch.h"
#include "testsupport/testsupport.h"

namespace jpegpng {

inline std::string Testdata(const std::string& relative) {
  return testsupport::SourceDir() + "/../shared/testdata/" + relative;
}

// ImageMagick's 16-bit PPM brought to 8 bits: rounded, or with stripped only
// the upper byte kept, as a reader that strips 16-bit samples does.
// (ImageMagick's own 8-bit output cuts off the fraction its compositing leaves.)
inline testsupport::Image FromSixteenBits(const std::string& ppm, const std::string& name, bool stripped) {
  std::istringstream in(ppm);
  std::string magic;
  int maxval = 0;
  testsupport::Image image;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 65535) throw std::runtime_error("not a 16-bit PPM: " + name);
  std::vector<uint8_t> raw(static_cast<size_t>(image.width) * image.height * 6);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  if (!in) throw std::runtime_error("short PPM: " + name);
  for (size_t i = 0; i < raw.size(); i += 2) {
    const unsigned v = (unsigned{raw[i]} << 8) | raw[i + 1];
    image.rgb.push_back(static_cast<uint8_t>(stripped ? v >> 8 : (v + 128) / 257));
  }
  return image;
}

// ImageMagick's decode after its options, taken at 16 bits and brought to 8.
inline testsupport::Image MagickDecode(const std::string& path, const std::string& options, bool stripped = false) {
  testsupport::TempDir dir;
  const std::string out = dir.File("ref.ppm");
  std::string log;
  const std::string cmd =
      "/usr/bin/convert " + testsupport::Quote(path) + " " + options + " -depth 16 ppm:" + testsupport::Quote(out);
  if (testsupport::Run(cmd, &log) != 0) throw std::runtime_error(cmd + ": " + log);
  return FromSixteenBits(testsupport::ReadFile(out), out, stripped);
}

// ImageMagick's 16-bit PPMs of many files after the same options, by one run;
// FromSixteenBits brings each to 8 bits. Throws for the first file ImageMagick
// cannot decode.
inline std::vector<std::string> MagickDecodeAll(const std::vector<std::string>& paths, const std::string& options) {
  std::vector<std::string> ppms;
  for (testsupport::MagickPpm& ppm : testsupport::MagickConvertAll(paths, options + " -depth 16")) {
    if (!ppm.error.empty()) throw std::runtime_error(ppm.error);
    ppms.push_back(std::move(ppm.bytes));
  }
  return ppms;
}

using Reader = std::function<void(TStream&, TBitmap&, TIOParamsVals&, TFilterProgress&, bool)>;

inline void LoadFile(const Reader& read, const std::string& path, TBitmap& bitmap, TIOParamsVals& params,
                     bool headerOnly = false) {
  TFileStream s(path, fmOpenRead);
  TFilterProgress progress = NullProgress;
  read(s, bitmap, params, progress, headerOnly);
}

inline void LoadBytes(const Reader& read, const std::string& bytes, TBitmap& bitmap, TIOParamsVals& params) {
  TMemoryStream s;
  s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.SetPosition(0);
  TFilterProgress progress = NullProgress;
  read(s, bitmap, params, progress, false);
}

// An ImageMagick command line with Args.
inline std::string Convert(const std::string& args) { return "/usr/bin/convert " + args; }

// ImageMagick's rose, 70 x 46 in 8-bit RGB.
inline testsupport::Image RoseImage(const testsupport::TempDir& dir) {
  testsupport::MustRun(Convert("rose: -depth 8 ppm:" + testsupport::Quote(dir.File("rose.ppm"))));
  return testsupport::ReadPnm(dir.File("rose.ppm"));
}

// Runs a tool and answers its output with the trailing newline removed.
inline std::string Output(const std::string& command) {
  std::string out;
  EXPECT_EQ(testsupport::Run(command, &out), 0) << command << "\n" << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A progress handler that records what it is told.
struct ProgressLog {
  std::vector<int> seen;
  TFilterProgress Record() {
    TFilterProgress g;
    g.OnProgress = [this](TObject*, int per) { seen.push_back(per); };
    return g;
  }
};

}  // namespace jpegpng
