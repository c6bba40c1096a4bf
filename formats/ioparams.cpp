/*
 * Builds, resets and copies codec parameter records, and names file kinds through the format
 * table. The LZW hooks start out null, and a record takes its coders from them at reset. A hook
 * set later therefore does not reach a record already built unless that record is reset again.
 */
#include "formats/ioparams.h"

#include "formats/imageformats.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/screendpi.h"

TGifLzwDecodeProc GifLzwDecodeHook = nullptr;
TGifLzwEncodeProc GifLzwEncodeHook = nullptr;
TTiffLzwDecodeProc TiffLzwDecodeHook = nullptr;
TTiffLzwEncodeProc TiffLzwEncodeHook = nullptr;

std::string FileKindName(FileKind kind) {
  const TImageFormat* format = ImageFormatOfKind(kind);
  return format ? format->Name : "";
}

TIOParamsVals::TIOParamsVals(IIOParamsOwner* owner) : IOOwner(owner) { ResetDefaults(); }

void TIOParamsVals::ResetDefaults() {
  // Assigning the blank record clears IOOwner, so the pointer is held here and put back before the
  // owner is asked for sizes.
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
    int x, y;
    if (owner->ParamsViewDpi(x, y)) {
      DpiX = x;
      DpiY = y;
    }
  }
}

void TIOParamsVals::Assign(const TIOParamsVals& source) {
  if (&source == this) return;
  // The whole-record copy below would replace the owner with the source's, so this one is kept
  // aside.
  IIOParamsOwner* owner = IOOwner;
  *this = source;
  IOOwner = owner;
}

std::string TIOParamsVals::FormatText() const {
  const TImageFormat* format = ImageFormatOfKind(FileType);
  if (!format) return "";
  return std::string(format->Name) + (format->Detail ? format->Detail(*this) : "");
}

int ScreenDpiX() { return ScreenLogPixels().x; }

int ScreenDpiY() { return ScreenLogPixels().y; }
