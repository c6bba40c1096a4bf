#pragma once
// The record every codec exchanges with its caller: the per-image
// parameters, the file-kind codes (each the kind of one record of the format
// table, which gives its name) and the LZW hook variables.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/base/filterprogress.h"
#include "imaging/base/rsrgb.h"

class TBitmap;
class TStream;

enum class FileKind : uint8_t { None = 0, TIFF, GIF, JPEG, PCX, BMP, ICO, CUR, PNG, WMF, EMF };
// The name of the format table's record of that kind, "TIFF Bitmap (TIF)" ...;
// "" for None and unknown codes.
std::string FileKindName(FileKind kind);

// What a parameter record asks of the I/O component that owns it (kept behind
// an interface so this library needs no views).
class IIOParamsOwner {
public:
  virtual ~IIOParamsOwner() = default;
  virtual const TBitmap* ParamsBitmap() const = 0;     // nullptr without a bitmap
  virtual bool ParamsViewDpi(int& dpiX, int& dpiY) const = 0;  // false without a view
};

// LZW coders reached through hooks. GIF buffers hold one index a pixel,
// Height x Width bytes, rows top to bottom in display order.
using TGifLzwDecodeProc = void (*)(TStream& Stream, int Height, int Width, bool Interlaced, uint8_t* Buffer);
using TGifLzwEncodeProc = void (*)(TStream& Stream, int Height, int Width, bool Interlaced, const uint8_t* Buffer,
                                   int BitsPerPixel);
using TTiffLzwDecodeProc = std::vector<uint8_t> (*)(std::span<const uint8_t> Compressed, int64_t WantedLength,
                                                    std::vector<uint8_t> Previous);
// Flushed with an empty span; State is the coder's own.
using TTiffLzwEncodeProc = void (*)(std::span<const uint8_t> Data, TStream& Stream, void*& State);

extern TGifLzwDecodeProc GifLzwDecodeHook;
extern TGifLzwEncodeProc GifLzwEncodeHook;
extern TTiffLzwDecodeProc TiffLzwDecodeHook;
extern TTiffLzwEncodeProc TiffLzwEncodeHook;

class TIOParamsVals {
public:
  explicit TIOParamsVals(IIOParamsOwner* owner = nullptr);

  // Run by the constructor only: later loads keep fields they do not write.
  void ResetDefaults();
  // Copies every field but IOOwner; the colour map becomes an independent copy.
  void Assign(const TIOParamsVals& source);
  // Display name of FileType followed by one detail, e.g. "TIFF Bitmap (TIF) Group 4 Fax".
  std::string FormatText() const;

  IIOParamsOwner* IOOwner = nullptr;
  int32_t BitsPerSample = 8;
  int32_t SamplesPerPixel = 3;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t DpiX = 0;
  int32_t DpiY = 0;
  FileKind FileType = FileKind::None;
  // 0 uncompressed, 1 CCITT 1D, 2 G3 1D, 3 G3 2D, 4 G4, 5 LZW, 6 old JPEG, 7 JPEG, 8 PackBits
  uint8_t TiffCompression = 0;
  int32_t TiffImageIndex = 0;
  // 0 white is zero, 1 black is zero, 2 RGB, 3 palette, 4 mask, 5 CMYK, 6 YCbCr, 7 CIE L*a*b*
  uint8_t TiffPhotometric = 2;
  int32_t TiffPlanar = 1;
  int32_t TiffXPosition = 0, TiffYPosition = 0;
  std::string TiffDocumentName, TiffDescription, TiffPageName;
  int32_t TiffPageNumber = 0, TiffPageCount = 0;
  TTiffLzwDecodeProc TiffLzwDecoder = nullptr;
  TTiffLzwEncodeProc TiffLzwEncoder = nullptr;
  std::string GifVersion = "GIF89a";
  int32_t GifPictureIndex = 0;
  int32_t GifXPosition = 0, GifYPosition = 0;
  int32_t GifDelay = 0;
  bool GifHasTransparent = false;
  TRsRGB GifTransparentColor;
  bool GifInterlaced = false;
  int32_t GifScreenWidth = 0, GifScreenHeight = 0;
  TRsRGB GifBackgroundColor;
  int32_t GifAspect = 0;
  TGifLzwDecodeProc GifLzwDecoder = nullptr;
  TGifLzwEncodeProc GifLzwEncoder = nullptr;
  uint8_t JpegColorSpace = 2;  // 0 RGB, 1 GrayScale, 2 YCbCr, 3 CMYK, 4 YCbCrK
  int32_t JpegQuality = 50;
  uint8_t JpegDctMethod = 0;  // 0 ISLOW, 1 IFAST, 2 FLOAT
  bool JpegOptimalHuffman = false;
  int32_t JpegSmoothing = 0;
  bool JpegProgressive = false;
  uint8_t JpegScale = 1;  // 0 automatic, 1 full, 2 half, 3 quarter, 4 eighth
  int32_t PcxVersion = 5;
  bool PcxRle = true;
  uint8_t BmpHeaderKind = 1;  // 0 other, 1 40-byte, 2 12-byte, 3 64-byte header
  bool BmpRle = false;
  // The file's pixels carry an alpha channel (a Windows header's alpha mask),
  // which the reader drops.
  bool BmpAlpha = false;
  int32_t IcoImageIndex = 0;
  int32_t CurImageIndex = 0;
  int32_t CurHotSpotX = 0, CurHotSpotY = 0;
  bool PngInterlaced = false;
  // Also what transparent pixels of icons and cursors are laid over.
  TRsRGB PngBackgroundColor;
  uint8_t PngFilter = 0;  // 0 NONE, 1 SUB, 2 PAETH
  int32_t PngCompression = 5;
  // The file carries transparency (an alpha channel or a transparent colour),
  // which the reader lays over PngBackgroundColor.
  bool PngAlpha = false;
  std::string FileName;
  // Colour map of the last file read or the next file written; its size is the count.
  std::vector<TRsRGB> ColorMap;
  int32_t ColorMapCount() const { return static_cast<int32_t>(ColorMap.size()); }

private:
  struct Blank {};
  explicit TIOParamsVals(Blank) {}  // the field initialisers alone
};

// The screen's pixels per inch (the platform's answer, the test override
// honoured on every read): the resolution of files without one.
int ScreenDpiX();
int ScreenDpiY();
