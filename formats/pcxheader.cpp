/*
 * Converts the PCX header between its file bytes and TPcxHeader. Decoder and encoder use the same
 * offsets and must change together; neither checks the values it carries.
 */
#include "formats/pcxheader.h"

#include "platform/core/byteorder.h"

TPcxHeader DecodePcxHeader(const std::array<uint8_t, kPcxHeaderSize>& Bytes) {
  const uint8_t* p = Bytes.data();
  TPcxHeader h;
  h.Manufacturer = p[0];
  h.Version = p[1];
  h.Encoding = p[2];
  h.BitsPerPixel = p[3];
  // The 16-bit fields are little-endian in the file, whatever the host's byte order.
  h.XMin = LoadLE16(p + 4);
  h.YMin = LoadLE16(p + 6);
  h.XMax = LoadLE16(p + 8);
  h.YMax = LoadLE16(p + 10);
  h.HDpi = LoadLE16(p + 12);
  h.VDpi = LoadLE16(p + 14);
  // TRsRGB is filled blue first, so the three file bytes are taken in reverse.
  for (size_t i = 0; i < h.Palette.size(); ++i) h.Palette[i] = TRsRGB{p[16 + 3 * i + 2], p[16 + 3 * i + 1], p[16 + 3 * i]};
  h.Planes = p[65];
  h.BytesPerLine = LoadLE16(p + 66);
  h.PaletteInfo = LoadLE16(p + 68);
  return h;
}

std::array<uint8_t, kPcxHeaderSize> EncodePcxHeader(const TPcxHeader& h) {
  // Starts zeroed, so byte 64 and bytes 70 to 127, which no field covers, are written as 0.
  std::array<uint8_t, kPcxHeaderSize> bytes{};
  uint8_t* p = bytes.data();
  p[0] = h.Manufacturer;
  p[1] = h.Version;
  p[2] = h.Encoding;
  p[3] = h.BitsPerPixel;
  StoreLE16(p + 4, h.XMin);
  StoreLE16(p + 6, h.YMin);
  StoreLE16(p + 8, h.XMax);
  StoreLE16(p + 10, h.YMax);
  StoreLE16(p + 12, h.HDpi);
  StoreLE16(p + 14, h.VDpi);
  for (size_t i = 0; i < h.Palette.size(); ++i) {
    p[16 + 3 * i] = h.Palette[i].r;
    p[16 + 3 * i + 1] = h.Palette[i].g;
    p[16 + 3 * i + 2] = h.Palette[i].b;
  }
  p[65] = h.Planes;
  StoreLE16(p + 66, h.BytesPerLine);
  StoreLE16(p + 68, h.PaletteInfo);
  return bytes;
}
