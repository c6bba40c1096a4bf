// imgprobe read FILE OUT.ppm [--index N]
// imgprobe write FORMAT IN.ppm OUT [--bps N] [--spp N] [--compress NAME] [--quality Q] [--option ...]
// A test tool: reads files as the programs do, through the I/O component, and
// writes them with the system's own writers.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "formats/registration.h"
#include "imaging/base/ioparams.h"
#include "imaging/rasterio.h"
#include "imaging/safesave.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/probe.h"

namespace {

// The message, then the failure it was raised for, if any, and so on.
void PrintFailure(const std::exception& e) {
  std::cerr << e.what() << "\n";
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    PrintFailure(cause);
  }
}

int Usage() {
  std::cerr << "usage: imgprobe read FILE OUT.ppm [--index N]\n"
               "       imgprobe write FORMAT IN.ppm OUT [--bps N] [--spp N] [--compress NAME] [--quality Q]\n"
               "                [--interlace] [--transparent RRGGBB]\n";
  return 2;
}

const ProbeCodec* FindCodec(const std::string& nameOrExt) {
  std::string key = LowerCase(nameOrExt);
  for (const auto& c : ProbeCodecs())
    for (const auto& e : c.extensions)
      if (e == key) return &c;
  return nullptr;
}

std::string Extension(const std::string& file) {
  const std::string ext = ExtractFileExt(file);
  return ext.empty() ? ext : ext.substr(1);
}

void WritePpm(const std::string& path, const TBitmap& bmp) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bmp.Width() << " " << bmp.Height() << "\n255\n";
  std::string row(static_cast<size_t>(bmp.Width()) * 3, '\0');
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* s = bmp.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      uint8_t r, g, b;
      if (bmp.PixelFormat() == pf1bit) {
        r = g = b = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      } else {
        b = s[3 * x];
        g = s[3 * x + 1];
        r = s[3 * x + 2];
      }
      row[3 * x] = static_cast<char>(r);
      row[3 * x + 1] = static_cast<char>(g);
      row[3 * x + 2] = static_cast<char>(b);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  if (!out) throw EWriteError("cannot write " + path);
}

int ReadPnmInt(std::istream& in) {
  int c;
  while ((c = in.peek()) != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      std::string line;
      std::getline(in, line);
    } else {
      in.get();
    }
  }
  int v = 0;
  if (!(in >> v)) throw EReadError("bad PPM header");
  return v;
}

void ReadPpm(const std::string& path, TBitmap& bmp) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFOpenError("cannot open " + path);
  std::string magic(2, '\0');
  in.read(magic.data(), 2);
  if (magic != "P6") throw EReadError(path + " is not a binary PPM");
  int w = ReadPnmInt(in), h = ReadPnmInt(in), maxval = ReadPnmInt(in);
  if (maxval != 255 || w <= 0 || h <= 0) throw EReadError(path + ": only 8-bit PPM files are read");
  in.get();
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  std::string row(static_cast<size_t>(w) * 3, '\0');
  for (int y = 0; y < h; ++y) {
    in.read(row.data(), static_cast<std::streamsize>(row.size()));
    if (!in) throw EReadError(path + ": short PPM data");
    uint8_t* d = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      d[3 * x] = static_cast<uint8_t>(row[3 * x + 2]);
      d[3 * x + 1] = static_cast<uint8_t>(row[3 * x + 1]);
      d[3 * x + 2] = static_cast<uint8_t>(row[3 * x]);
    }
  }
}

void PrintParams(const TIOParamsVals& p) {
  std::printf("Width=%d\nHeight=%d\nBitsPerSample=%d\nSamplesPerPixel=%d\nDpiX=%d\nDpiY=%d\n", p.Width, p.Height,
              p.BitsPerSample, p.SamplesPerPixel, p.DpiX, p.DpiY);
  std::printf("FileType=%d\nFormatText=%s\nColorMapCount=%d\n", static_cast<int>(p.FileType), p.FormatText().c_str(),
              p.ColorMapCount());
  std::printf("TiffCompression=%d\nTiffPhotometric=%d\nTiffImageIndex=%d\nTiffPageCount=%d\n", p.TiffCompression,
              p.TiffPhotometric, p.TiffImageIndex, p.TiffPageCount);
  std::printf("GifVersion=%s\nGifInterlaced=%d\nGifHasTransparent=%d\nGifDelay=%d\n", p.GifVersion.c_str(),
              p.GifInterlaced, p.GifHasTransparent, p.GifDelay);
  std::printf("JpegColorSpace=%d\nJpegQuality=%d\nJpegProgressive=%d\n", p.JpegColorSpace, p.JpegQuality,
              p.JpegProgressive);
  std::printf("PcxVersion=%d\nPcxRle=%d\nBmpHeaderKind=%d\nBmpRle=%d\n", p.PcxVersion, p.PcxRle, p.BmpHeaderKind,
              p.BmpRle);
  std::printf("CurHotSpotX=%d\nCurHotSpotY=%d\nPngInterlaced=%d\nPngFilter=%d\n", p.CurHotSpotX, p.CurHotSpotY,
              p.PngInterlaced, p.PngFilter);
}

// Options as name -> value; "--flag" alone gives "1".
std::map<std::string, std::string> ParseOptions(int argc, char** argv, int first) {
  std::map<std::string, std::string> opts;
  for (int i = first; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) throw EConvertError("unexpected argument " + a);
    std::string name = a.substr(2);
    if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) opts[name] = argv[++i];
    else opts[name] = "1";
  }
  return opts;
}

void PrintColor(const char* name, const TRsRGB& c) { std::printf("%s=%02X%02X%02X\n", name, c.r, c.g, c.b); }

// The keys of the kinds that hold more than one image.
void PrintImageChain(const std::string& file, const TIOParamsVals& p) {
  if (p.FileType == FileKind::GIF) {
    std::printf("GifFrameCount=%d\nGifPictureIndex=%d\nGifXPosition=%d\nGifYPosition=%d\n", GifFileImageCount(file),
                p.GifPictureIndex, p.GifXPosition, p.GifYPosition);
    std::printf("GifScreenWidth=%d\nGifScreenHeight=%d\nGifAspect=%d\n", p.GifScreenWidth, p.GifScreenHeight,
                p.GifAspect);
    PrintColor("GifTransparentColor", p.GifTransparentColor);
    PrintColor("GifBackgroundColor", p.GifBackgroundColor);
  } else if (p.FileType == FileKind::TIFF) {
    std::printf("TiffImageCount=%d\nTiffPlanar=%d\nTiffPageNumber=%d\n", TiffFileImageCount(file), p.TiffPlanar,
                p.TiffPageNumber);
    std::printf("TiffXPosition=%d\nTiffYPosition=%d\n", p.TiffXPosition, p.TiffYPosition);
    std::printf("TiffDocumentName=%s\nTiffPageName=%s\nTiffDescription=%s\n", p.TiffDocumentName.c_str(),
                p.TiffPageName.c_str(), p.TiffDescription.c_str());
  }
}

// Reads the way the programs do: through the I/O component, by extension.
int Read(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string file = argv[2], out = argv[3];
  auto opts = ParseOptions(argc, argv, 4);
  TBitmap bmp;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bmp);
  TIOParamsVals& params = io.Params();
  if (opts.count("index")) {
    int32_t i = StrToInt(opts["index"]);
    params.TiffImageIndex = params.GifPictureIndex = params.IcoImageIndex = params.CurImageIndex = i;
  }
  io.LoadFromFile(file);
  if (params.FileType == FileKind::None)
    throw EInvalidGraphic("Unknown picture file extension (." + Extension(file) + ")");
  if (params.FileType == FileKind::TIFF) {
    const int32_t count = TiffFileImageCount(file);
    if (params.TiffImageIndex < 0 || params.TiffImageIndex >= count)
      throw EInvalidGraphic("no image " + std::to_string(params.TiffImageIndex) + " among " + std::to_string(count));
  }
  if (bmp.PixelFormat() != pf1bit) bmp.SetPixelFormat(pf24bit);
  WritePpm(out, bmp);
  PrintImageChain(file, params);
  PrintParams(params);
  return 0;
}

int Write(int argc, char** argv) {
  if (argc < 5) return Usage();
  std::string format = argv[2], in = argv[3], out = argv[4];
  auto opts = ParseOptions(argc, argv, 5);
  const ProbeCodec* codec = FindCodec(format);
  if (!codec || !codec->write) throw EInvalidGraphic("No writer for format " + format);
  TBitmap bmp;
  ReadPpm(in, bmp);
  TIOParamsVals params;
  if (opts.count("bps")) params.BitsPerSample = StrToInt(opts["bps"]);
  if (opts.count("spp")) params.SamplesPerPixel = StrToInt(opts["spp"]);
  if (opts.count("quality")) params.JpegQuality = StrToInt(opts["quality"]);
  if (opts.count("compress")) {
    std::string c = LowerCase(opts["compress"]);
    static const std::map<std::string, uint8_t> tiff = {{"none", 0}, {"g3", 2}, {"g3-2d", 3}, {"g4", 4},
                                                        {"lzw", 5},  {"packbits", 8}, {"huffman", 1}};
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
    params.GifHasTransparent = true;
    params.GifTransparentColor = TRsRGB{static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                                        static_cast<uint8_t>(rgb >> 16)};
  }
  if (opts.count("bmp-header")) params.BmpHeaderKind = static_cast<uint8_t>(StrToInt(opts["bmp-header"]));
  if (opts.count("pcx-version")) params.PcxVersion = StrToInt(opts["pcx-version"]);
  TFilterProgress progress = NullProgress;
  // As the programs save: a failed write leaves the file it would replace as it was.
  const bool neverAborted = false;
  SafeSaveFile(out, [&](const std::string& temp) { codec->write(temp, bmp, params, progress); }, neverAborted);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string verb = argv[1];
  try {
    RegisterImageFormats();
    if (verb == "read") return Read(argc, argv);
    if (verb == "write") return Write(argc, argv);
    return Usage();
  } catch (const Exception& e) {
    PrintFailure(e);
    return 1;
  }
}
