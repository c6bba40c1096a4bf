/*
 * Pairs each bitmap header with Store and Load functions over raw bytes, so other code can work
 * with named fields. A default-constructed header already carries its record size, one plane and,
 * in TBitmapInfoHeader, no compression; dimensions and bit count start at 0.
 */
#pragma once
// Device-independent bitmap records as the platform stores them (little-endian).

#include <cstdint>
#include "platform/core/byteorder.h"

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

struct TRGBQuad {
  uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

struct TBitmapFileHeader {
  // The packed length, to be used instead of sizeof: alignment puts two padding bytes after
  // bfType, so the struct normally takes 16 bytes.
  static constexpr int kSize = 14;
  uint16_t bfType = 0x4D42;  // "BM"
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0, bfReserved2 = 0;
  uint32_t bfOffBits = 0;
  void Store(uint8_t* p) const;
  static TBitmapFileHeader Load(const uint8_t* p);
};

struct TBitmapInfoHeader {
  static constexpr int kSize = 40;
  uint32_t biSize = kSize;
  int32_t biWidth = 0, biHeight = 0;
  uint16_t biPlanes = 1, biBitCount = 0;
  uint32_t biCompression = BI_RGB, biSizeImage = 0;
  int32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0, biClrImportant = 0;
  void Store(uint8_t* p) const;
  static TBitmapInfoHeader Load(const uint8_t* p);
};

struct TBitmapCoreHeader {
  static constexpr int kSize = 12;
  uint32_t bcSize = kSize;
  uint16_t bcWidth = 0, bcHeight = 0, bcPlanes = 1, bcBitCount = 0;
  void Store(uint8_t* p) const;
  static TBitmapCoreHeader Load(const uint8_t* p);
};
