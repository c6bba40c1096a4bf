// imgprobe write FORMAT IN.ppm OUT [options]: writes with the system's own writers.

#include <map>
#include <string>

#include "formats/ioparams.h"
#include "imaging/io/safesave.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/options.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/imgprobe/probe.h"
#include "tools/probeverbs/verbs.h"

namespace {

// Only the argument is lower-cased, so "TIF" matches an entry "tif" but the codecs' own extensions
// must be in lower case. The first match wins, and null means none was found.
const ProbeCodec* FindCodec(const std::string& nameOrExt) {
  std::string key = LowerCase(nameOrExt);
  for (const auto& c : ProbeCodecs())
    for (const auto& e : c.extensions)
      if (e == key) return &c;
  return nullptr;
}

int WriteVerb(int argc, char** argv) {
  if (argc < 5) return Usage();
  std::string format = argv[2], in = argv[3], out = argv[4];
  auto opts = ParseOptions(argc, argv, 5);
  const ProbeCodec* codec = FindCodec(format);
  // A codec may exist without a write function, so both cases are refused, before the input is
  // read.
  if (!codec || !codec->write) throw EInvalidGraphic("No writer for format " + format);
  TBitmap bmp;
  ReadPpm(in, bmp);
  TIOParamsVals params;
  // Each option changes only its own fields; those not named keep the defaults of TIOParamsVals.
  if (opts.count("bps")) params.BitsPerSample = StrToInt(opts["bps"]);
  if (opts.count("spp")) params.SamplesPerPixel = StrToInt(opts["spp"]);
  if (opts.count("quality")) params.JpegQuality = StrToInt(opts["quality"]);
  if (opts.count("compress")) {
    std::string c = LowerCase(opts["compress"]);
    static const std::map<std::string, uint8_t> tiff = {{"none", 0}, {"g3", 2}, {"g3-2d", 3}, {"g4", 4},
                                                        {"lzw", 5},  {"packbits", 8}, {"huffman", 1}};
    // One name serves three formats: "rle" turns on both the BMP and PCX flags and leaves TIFF
    // alone, "lzw" sets TIFF compression 5, and "none" clears both flags and sets TIFF to 0.
    params.BmpRle = c == "rle";
    params.PcxRle = c != "none";
    if (tiff.count(c)) params.TiffCompression = tiff.at(c);
  }
  if (opts.count("progressive")) params.JpegProgressive = true;
  if (opts.count("interlace")) params.PngInterlaced = params.GifInterlaced = true;
  if (opts.count("filter")) params.PngFilter = static_cast<uint8_t>(StrToInt(opts["filter"]));
  if (opts.count("photometric")) params.TiffPhotometric = static_cast<uint8_t>(StrToInt(opts["photometric"]));
  if (opts.count("os2")) params.BmpHeaderKind = 2;
  if (opts.count("transparent")) {
    // RRGGBB
    int32_t rgb = StrToInt("$" + opts["transparent"]);
    // The low byte is blue and TRsRGB takes blue first, so FF8000 is stored as 00, 80, FF.
    params.GifHasTransparent = true;
    params.GifTransparentColor = TRsRGB{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                        static_cast<uint8_t>(rgb >> 16)};
  }
  // Read after --os2, so an explicit header kind wins when both are given.
  if (opts.count("bmp-header")) params.BmpHeaderKind = static_cast<uint8_t>(StrToInt(opts["bmp-header"]));
  if (opts.count("pcx-version")) params.PcxVersion = StrToInt(opts["pcx-version"]);
  TFilterProgress progress = NullProgress;
  // As the programs save: a failed write leaves the file it would replace as it was.
  const bool neverAborted = false;
  // The codec must write to the path it is handed here, not to out, for the replacement to work.
  SafeSaveFile(out, [&](const std::string& temp) { codec->write(temp, bmp, params, progress); }, neverAborted);
  return 0;
}

const ProbeVerbRegistrar writeRegistrar(
    {"write", "FORMAT IN.ppm OUT [--bps N] [--spp N] [--compress NAME] [--quality Q] [--interlace] [--transparent RRGGBB]",
     WriteVerb});

}  // namespace
