// imgprobe read FILE OUT.ppm [--index N]: reads as the programs do and prints the
// parameters the reader set. Frame or page N of a GIF, TIFF or AVI file is
// read through the multi-frame loader, as the programs list frames.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/imageformats.h"
#include "formats/ioparams.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "tools/imgprobe/options.h"
#include "tools/imgprobe/ppmio.h"
#include "tools/probeverbs/verbs.h"

namespace {

// Prints KEY=VALUE lines for all formats alike, whatever the file's type, so a key of another
// format shows the value the parameters happen to hold. Keys that matter only to GIF or TIFF come
// from PrintImageChain, which both read paths call first.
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

// Six hexadecimal digits, red first: r=255, g=128, b=0 prints as FF8000.
void PrintColor(const char* name, const TRsRGB& c) { std::printf("%s=%02X%02X%02X\n", name, c.r, c.g, c.b); }

// The keys of the kinds that hold more than one image.
void PrintImageChain(const std::string& file, const TIOParamsVals& p) {
  // The image count is asked of the file by its name, while the other values come from the
  // parameters of the one image that was read. Kinds other than GIF and TIFF print nothing here.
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

// One-bit pictures keep their format; any other is converted to 24 bits in place, so the caller's
// bitmap itself changes.
void WriteAsPpm(const std::string& out, TBitmap& bmp) {
  if (bmp.PixelFormat() != pf1bit) bmp.SetPixelFormat(pf24bit);
  WritePpm(out, bmp);
}

// A file with no known format counts as having no frames, which sends it down ReadVerb's
// single-picture path.
TFrameSource FramesOf(const std::string& file) {
  const TImageFormat* format = ImageFormatOfFile(file);
  return format ? format->Frames : TFrameSource::None;
}

// Every frame into a multi-image view (a window, so on a headless screen), then item Index.
int ReadFrame(int argc, char** argv, const std::string& file, const std::string& out, int32_t index) {
  // The final 0 keeps a platform already set in the environment. This has to come before
  // QApplication is constructed, since that is when Qt picks its platform.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  TRasterMView view(nullptr);
  TRasterMIO io(nullptr);
  // The view is attached before loading because it is where the loaded frames arrive and are
  // counted.
  io.SetAttachedMView(&view);
  io.LoadFromFile(file);
  // The range is known only after loading. Three images accept 0 to 2, and an empty view refuses
  // even the default 0.
  if (index < 0 || index >= view.ImageCount())
    throw EInvalidGraphic("no image " + std::to_string(index) + " among " + std::to_string(view.ImageCount()));
  view.SelectItem(index);
  if (!view.GetBitmap()) throw EInvalidGraphic("image " + std::to_string(index) + " is empty");
  TBitmap bmp;
  // A copy is taken because WriteAsPpm may convert the bitmap it is given, and the view's own
  // should stay as loaded.
  bmp.Assign(*view.GetBitmap());
  WriteAsPpm(out, bmp);
  std::printf("ImageCount=%d\n", view.ImageCount());
  std::printf("Delay=%d\n", view.ItemDelay(index));
  // These are the parameters of the chosen item, not of the file's first image.
  const TIOParamsVals& params = *io.ItemParams(index);
  PrintImageChain(file, params);
  PrintParams(params);
  return 0;
}

// Reads the way the programs do: through the I/O component, by extension.
int ReadVerb(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string file = argv[2], out = argv[3];
  auto opts = ParseOptions(argc, argv, 4);
  // Videos have no single picture to read.
  if (FramesOf(file) != TFrameSource::None && (opts.count("index") || FramesOf(file) == TFrameSource::Video))
    return ReadFrame(argc, argv, file, out, opts.count("index") ? StrToInt(opts["index"]) : 0);
  TBitmap bmp;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bmp);
  // A reference to the component's own parameters, not a copy: values set before the load reach
  // the reader, and the same object is inspected and printed after it.
  TIOParamsVals& params = io.Params();
  if (opts.count("index")) {
    int32_t i = StrToInt(opts["index"]);
    // The kind isn't known before loading, so the index goes to each format that has one. With
    // --index, only files whose format lists no frames get this far; the others went to ReadFrame.
    params.TiffImageIndex = params.GifPictureIndex = params.IcoImageIndex = params.CurImageIndex = i;
  }
  io.LoadFromFile(file);
  // A load can return with no file kind set instead of throwing. This turns that into an error
  // before an output file is written.
  if (params.FileType == FileKind::None)
    throw EInvalidGraphic("Unknown picture file extension (." + Extension(file) + ")");
  // The index is checked against the file's real count before anything is written, so a count of 3
  // allows 0 to 2.
  if (params.FileType == FileKind::TIFF) {
    const int32_t count = TiffFileImageCount(file);
    if (params.TiffImageIndex < 0 || params.TiffImageIndex >= count)
      throw EInvalidGraphic("no image " + std::to_string(params.TiffImageIndex) + " among " + std::to_string(count));
  }
  // The picture is written first, so a failed write prints no parameters.
  WriteAsPpm(out, bmp);
  PrintImageChain(file, params);
  PrintParams(params);
  return 0;
}

const ProbeVerbRegistrar readRegistrar({"read", "FILE OUT.ppm [--index N]", ReadVerb});

}  // namespace
