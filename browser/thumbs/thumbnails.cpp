/*
 * Turns a picture file into a square on a white ground. The file's extension gives a type code,
 * the code chooses a loader, and the loaded bitmap is shrunk into a work bitmap and copied to the
 * middle of the square. The full picture's size travels beside the pixels, because a JPEG may
 * arrive already reduced while the square's layout still follows the real size. Loaders signal
 * failure by throwing, and the two public load functions turn that into false.
 */
#include "browser/thumbs/thumbnails.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/graphics/numberhelpers.h"
#include "formats/imageformats.h"
#include "formats/ioparams.h"
#include "formats/jpegcodec.h"
#include "formats/jpegeighth.h"
#include "formats/jpegimage.h"
#include "imaging/io/rasterio.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/stretch.h"

namespace {

// Through the picture classes the platform registers by extension.
void LoadPicture(const std::string& FileName, TBitmap& Bitmap) {
  // The drawing bitmap belongs to the local picture, so its pixels are assigned to Bitmap before
  // this returns. A file without usable pixels throws, which LoadImageToBitmap reports as false.
  TPicture picture;
  picture.LoadFromFile(FileName);
  const TBitmap* pixels = picture.Graphic() ? picture.Graphic()->DrawingBitmap() : nullptr;
  if (!pixels || pixels->Empty()) throw std::exception();
  Bitmap.Assign(*pixels);
}

// Through the image I/O component, straight into the bitmap: no temporary
// file is needed when the loader can write into a bare bitmap. Transparent
// pixels (PNG, icons) show the white of the square the picture lies on.
void LoadThroughRasterIO(const std::string& FileName, TBitmap& Bitmap) {
  TRasterIO io(nullptr);
  io.SetBackground(clWhite);
  io.AttachBitmap(&Bitmap);
  io.LoadFromFile(FileName);
  if (Bitmap.Empty()) throw std::exception();
}

// Rounds down: 640 into 81 gives 8100 / 640 = 12. The quotient is capped before the narrowing to
// int, and an empty axis gives 0 instead of a division by zero.
int AxisPercent(int64_t Size, int64_t Box) { return Size <= 0 ? 0 : static_cast<int>(std::min<int64_t>(Box * 100 / Size, INT32_MAX)); }

// Copies Source's pf24bit rows onto Target at (X, Y), clipped to Target.
void Blit24(const TBitmap& Source, TBitmap& Target, int X, int Y) {
  int x0 = std::max(0, X), x1 = std::min(Target.Width(), X + Source.Width());
  int y0 = std::max(0, Y), y1 = std::min(Target.Height(), Y + Source.Height());
  // With no column in common the byte count below would be negative and wrap to a huge size_t. An
  // empty row range needs no test, as the loop then does nothing.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y)
    std::memcpy(Target.ScanLine(y) + 3 * x0, Source.ScanLine(y - Y) + 3 * (x0 - X), 3 * static_cast<size_t>(x1 - x0));
}

constexpr uint8_t kJpegScaleEighth = 4;  // JpegScale's code for an eighth

// The JpegScale code of the largest of 1/8, 1/4, 1/2 that keeps a Full
// picture at least twice Fitted on both axes; 1 (full size) otherwise.
uint8_t ThumbJpegScale(const TSize& Full, const TSize& Fitted) {
  // Tries codes 4, 3 and 2 with denominators 8, 4 and 2. For 1000x750 and a fitted 80x60, an
  // eighth gives 125 across, less than 160; a quarter gives 250x187, enough for 160x120, so the
  // code is 3.
  for (uint8_t code = kJpegScaleEighth, denominator = 8; code > 1; --code, denominator /= 2)
    if (Full.cx / denominator >= 2 * Fitted.cx && Full.cy / denominator >= 2 * Fitted.cy) return code;
  return 1;
}

bool LoadScaledJpeg(const std::string& FileName, int Side, TBitmap& Bitmap, TSize& FullSize) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  TIOParamsVals params;
  TFilterProgress none = NullProgress;
  // This first pass supplies the size from which the scale is chosen. Each later pass needs the
  // stream back at its start.
  JpegReadStream(stream, Bitmap, params, none, true);
  FullSize = TSize{params.Width, params.Height};
  params.JpegScale = ThumbJpegScale(FullSize, ThumbFittedSize(FullSize, Side));
  stream.SetPosition(0);
  // The special eighth reader is tried first; if it declines, the general decoder runs at the same
  // scale.
  if (params.JpegScale == kJpegScaleEighth && ReadJpegEighth(stream, Bitmap)) return true;
  stream.SetPosition(0);
  JpegReadStream(stream, Bitmap, params, none, false);
  return !Bitmap.Empty();
}

}  // namespace

uint8_t ImageTypeOfFile(const std::string& PathOrExt) {
  // The table says which formats get thumbnails; the codes are the grid's own.
  const TImageFormat* format = ImageFormatOfFile(PathOrExt);
  // An unknown extension and a known format without thumbnails both end as itNone, which
  // LoadImageToBitmap refuses.
  if (!format || !format->Thumbnails) return itNone;
  switch (format->Kind) {
    case FileKind::GIF: return itGIF;
    case FileKind::JPEG: return itJPEG;
    case FileKind::BMP: return itBMP;
    case FileKind::PNG: return itPNG;
    case FileKind::ICO: return itICO;
    case FileKind::CUR: return itCUR;
    case FileKind::PCX: return itPCX;
    default: return itNone;
  }
}

bool LoadImageToBitmap(const std::string& FileName, TBitmap& Bitmap, uint8_t Code) {
  if (Code == itNone || !FileExists(FileName)) return false;
  try {
    switch (Code) {
      case itJPEG:
      case itBMP:
        LoadPicture(FileName, Bitmap);
        return true;
      case itGIF:  // the first frame on the logical screen, by the GIF picture class once registered
        // The extension comes with its dot, and the class lookup takes it without: ".gif" becomes
        // "gif".
        if (TPicture::SupportsExtension(ExtractFileExt(FileName).erase(0, 1)))
          LoadPicture(FileName, Bitmap);
        else
          LoadThroughRasterIO(FileName, Bitmap);
        return true;
      case itPNG:
      case itICO:
      case itCUR:
      case itPCX:
        LoadThroughRasterIO(FileName, Bitmap);
        return true;
      // Succeeds without touching Bitmap, so the caller keeps whatever it held.
      case itAVI:
        return true;
      default:
        return false;
    }
  } catch (const std::exception&) {
    return false;
  }
}

bool LoadThumbnailPicture(const std::string& FileName, uint8_t Code, int Side, TBitmap& Bitmap, TSize& FullSize) {
  // A missing JPEG takes this branch too and gets its false from LoadImageToBitmap's own file
  // test.
  if (Code != itJPEG || !FileExists(FileName)) {
    if (!LoadImageToBitmap(FileName, Bitmap, Code)) return false;
    FullSize = TSize{Bitmap.Width(), Bitmap.Height()};
    return true;
  }
  try {
    return LoadScaledJpeg(FileName, Side, Bitmap, FullSize);
  } catch (const std::exception&) {
    return false;
  }
}

TSize ThumbFittedSize(const TSize& Size, int Side) {
  TSize fitted{};
  ThumbFitPercent(Size, TSize{Side + 1, Side + 1}, fitted);
  // One axis can vanish although the percentage is not 0: 5000x50 for a side of 80 gives 1
  // percent, hence 50x0, and is fitted exactly instead.
  if (fitted.cx == 0 || fitted.cy == 0) fitted = FitExactly(Size, TSize{Side, Side});
  return fitted;
}

int ThumbFitPercent(const TSize& Size, const TSize& Box, TSize& Fitted) {
  // The smaller percentage wins so that both axes fit: 640x480 into 81x81 gives 12 and 16, so 12,
  // and 76x57. Nothing caps it at 100, so a small picture would be enlarged; MakeThumbnail asks
  // for a fit only above Side + 1.
  int pw = AxisPercent(Size.cx, Box.cx), ph = AxisPercent(Size.cy, Box.cy);
  int p = std::min(pw, ph);
  Fitted.cx = static_cast<int>(int64_t{Size.cx} * p / 100);
  Fitted.cy = static_cast<int>(int64_t{Size.cy} * p / 100);
  return p;
}

void MakeThumbnail(const TBitmap& Picture, TBitmap& Work, TBitmap& Thumb, int Side) {
  MakeThumbnail(Picture, TSize{Picture.Width(), Picture.Height()}, Work, Thumb, Side);
}

void MakeThumbnail(const TBitmap& Picture, const TSize& FullSize, TBitmap& Work, TBitmap& Thumb, int Side) {
  const TBitmap* source = &Picture;
  // Thumb serves as the conversion buffer here, so source may point at the output bitmap until
  // Work has been filled.
  if (Picture.PixelFormat() != pf24bit && Picture.PixelFormat() != pf1bit) {
    Thumb.Assign(Picture);
    Thumb.SetPixelFormat(pf24bit);
    source = &Thumb;
  }
  int w = source->Width(), h = source->Height();
  Work.SetPixelFormat(pf24bit);
  // Tests the full size, not the size of the pixels at hand, so a reduced JPEG gives the same
  // layout as a full decode would.
  if (FullSize.cx > Side + 1 || FullSize.cy > Side + 1) {
    const TSize fitted = ThumbFittedSize(FullSize, Side);
    Work.SetSize(fitted.cx, fitted.cy);
    StretchHalftone(*source, 0, 0, w, h, Work, 0, 0, fitted.cx, fitted.cy);
  } else {
    // Small pictures are copied unscaled. Assign can bring in the one-bit format, while Blit24
    // needs three bytes a pixel.
    Work.Assign(*source);
    if (Work.PixelFormat() != pf24bit) Work.SetPixelFormat(pf24bit);
  }
  Thumb.SetSize(0, 0);  // nothing left to convert
  Thumb.SetPixelFormat(pf24bit);
  Thumb.SetSize(Side, Side);
  std::memset(Thumb.Bits(), 0xFF, Thumb.ImageSize());
  // An 80x60 picture on a side of 80 lands at (0, 10). One 81 wide gives -1 / 2 = 0, so its last
  // column is clipped.
  Blit24(Work, Thumb, (Side - Work.Width()) / 2, (Side - Work.Height()) / 2);
}

bool MakeFileThumbnail(const std::string& FileName, int Side, TThumbnailScratch& Scratch, TBitmap& Thumb) {
  TSize fullSize{};
  // On failure Thumb is left untouched.
  if (!LoadThumbnailPicture(FileName, ImageTypeOfFile(FileName), Side, Scratch.Picture, fullSize)) return false;
  MakeThumbnail(Scratch.Picture, fullSize, Scratch.Work, Thumb, Side);
  return true;
}
