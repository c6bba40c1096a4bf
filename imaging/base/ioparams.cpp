/*
 * Sets up, copies and describes file-format parameters, and holds the global LZW hooks. A reset
 * starts from blank values, takes the LZW routines from the hooks and then lets the owner supply
 * image size and view resolution. Copying leaves the receiving record its own owner, so a later
 * reset still asks the right one.
 */
#include "imaging/base/ioparams.h"

#include <array>

#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/screendpi.h"

// The hooks are read at each reset, so one set later reaches only records reset after that.
TGifLzwDecodeProc GifLzwDecodeHook = nullptr;
TGifLzwEncodeProc GifLzwEncodeHook = nullptr;
TTiffLzwDecodeProc TiffLzwDecodeHook = nullptr;
TTiffLzwEncodeProc TiffLzwEncodeHook = nullptr;

namespace {
const bool kNeverAbort = false;
}

const TFilterProgress NullProgress{{}, nullptr, 0, 0.0, &kNeverAbort};

std::string FileKindName(FileKind kind) {
  static const std::array<const char*, 11> names = {
      "", "TIFF Bitmap (TIF)", "CompuServe Bitmap (GIF)", "JPEG Bitmap (JPG)", "PaintBrush (PCX)",
      "Windows Bitmap (BMP)", "Windows Icon (ICO)", "Windows Cursor (CUR)", "Portable Network Graphics (PNG)",
      "Windows Metafile (WMF)", "Enhanced Windows Metafile (EMF)"};
  // The kind's number is the index into names; one past the last name gives an empty text.
  auto i = static_cast<size_t>(kind);
  return i < names.size() ? names[i] : "";
}

TIOParamsVals::TIOParamsVals(IIOParamsOwner* owner) : IOOwner(owner) { ResetDefaults(); }

void TIOParamsVals::ResetDefaults() {
  // Saved because the blank record assigned below overwrites it. That record must not come from
  // the owner constructor, which calls this method and would recurse without end.
  IIOParamsOwner* owner = IOOwner;
  // Fields the owner cannot supply keep their values, as the defaults say.
  int32_t width = Width, height = Height, dpiX = DpiX, dpiY = DpiY;
  *this = TIOParamsVals(Blank{});
  IOOwner = owner;
  Width = width;
  Height = height;
  DpiX = dpiX;
  DpiY = dpiY;
  TiffLzwDecoder = TiffLzwDecodeHook;
  TiffLzwEncoder = TiffLzwEncodeHook;
  GifLzwDecoder = GifLzwDecodeHook;
  GifLzwEncoder = GifLzwEncodeHook;
  if (owner) {
    if (const TBitmap* bmp = owner->ParamsBitmap()) {
      Width = bmp->Width();
      Height = bmp->Height();
    }
    // Read only if the owner reports a resolution; otherwise the saved DPI values stay.
    int x, y;
    if (owner->ParamsViewDpi(x, y)) {
      DpiX = x;
      DpiY = y;
    }
  }
}

void TIOParamsVals::Assign(const TIOParamsVals& source) {
  if (&source == this) return;
  IIOParamsOwner* owner = IOOwner;
  *this = source;
  IOOwner = owner;
}

std::string TIOParamsVals::FormatText() const {
  std::string text = FileKindName(FileType);
  // A code beyond the list adds nothing, so the plain kind name remains. TiffCompression 5 gives
  // "TIFF Bitmap (TIF) LZW".
  auto pick = [](unsigned code, std::initializer_list<const char*> details) -> std::string {
    return code < details.size() ? details.begin()[code] : "";
  };
  switch (FileType) {
    case FileKind::TIFF:
      return text + pick(TiffCompression, {" Uncompressed", " Huffman", " Group 3 Fax", " Group 3 Fax 2D",
                                           " Group 4 Fax", " LZW", " Jpeg v.5", " Jpeg", " PackBits RLE"});
    case FileKind::GIF: return text + (GifInterlaced ? " Interlaced" : "");
    case FileKind::JPEG: return text + pick(JpegColorSpace, {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"});
    case FileKind::PCX: return text + (PcxRle ? "" : " Uncompressed");
    case FileKind::BMP: return text + pick(BmpHeaderKind, {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"});
    case FileKind::PNG: return text + (PngInterlaced ? " Interlaced" : "");
    default: return text;
  }
}

bool ProgressAborted(TFilterProgress& progress) {
  if (progress.OnProgress)
    progress.OnProgress(progress.ProgressSender, Trunc(progress.RowCounter * progress.PercentPerRow));
  return progress.Aborting && *progress.Aborting;
}

int ScreenDpiX() { return ScreenLogPixels().x; }

int ScreenDpiY() { return ScreenLogPixels().y; }
