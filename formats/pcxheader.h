#pragma once
// The 128-byte PCX file header.

#include <array>
#include <cstdint>

#include "imaging/base/rsrgb.h"

inline constexpr int kPcxHeaderSize = 128;
inline constexpr uint8_t kPcxManufacturer = 10;
inline constexpr uint8_t kPcxPaletteMarker = 12;  // precedes the 768-byte palette of 8-bit images

struct TPcxHeader {
  uint8_t Manufacturer = kPcxManufacturer;
  uint8_t Version = 5;
  uint8_t Encoding = 1;  // 0 raw, 1 run-length coded
  uint8_t BitsPerPixel = 8;  // per plane
  uint16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  uint16_t HDpi = 0, VDpi = 0;
  std::array<TRsRGB, 16> Palette{};  // stored red, green, blue in the file
  uint8_t Planes = 1;
  uint16_t BytesPerLine = 0;  // per plane
  uint16_t PaletteInfo = 1;

  int32_t Width() const { return int32_t{XMax} - XMin + 1; }
  int32_t Height() const { return int32_t{YMax} - YMin + 1; }
};

TPcxHeader DecodePcxHeader(const std::array<uint8_t, kPcxHeaderSize>& Bytes);
std::array<uint8_t, kPcxHeaderSize> EncodePcxHeader(const TPcxHeader& Header);
