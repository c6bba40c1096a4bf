/*
 * Converts the bitmap file, info and core headers to and from their packed little-endian bytes.
 * Fields are moved one by one at fixed offsets, so neither structure padding nor the host's byte
 * order matters. Each Load mirrors its Store, and an offset changed in one must change in the
 * other. The caller supplies a large enough buffer: 14, 40 or 12 bytes.
 */
#include "platform/graphics/dib.h"

void TBitmapFileHeader::Store(uint8_t* p) const {
  StoreLE16(p, bfType);
  // Offset 2 directly follows the 16-bit type; a compiler would normally pad the structure here.
  StoreLE32(p + 2, bfSize);
  StoreLE16(p + 6, bfReserved1);
  StoreLE16(p + 8, bfReserved2);
  StoreLE32(p + 10, bfOffBits);
}

TBitmapFileHeader TBitmapFileHeader::Load(const uint8_t* p) {
  TBitmapFileHeader h;
  h.bfType = LoadLE16(p);
  h.bfSize = LoadLE32(p + 2);
  h.bfReserved1 = LoadLE16(p + 6);
  h.bfReserved2 = LoadLE16(p + 8);
  h.bfOffBits = LoadLE32(p + 10);
  return h;
}

void TBitmapInfoHeader::Store(uint8_t* p) const {
  StoreLE32(p, biSize);
  StoreLE32(p + 4, static_cast<uint32_t>(biWidth));
  // The cast keeps the bit pattern of a negative height, which marks a top-down DIB: -5 is stored
  // as 0xFFFFFFFB.
  StoreLE32(p + 8, static_cast<uint32_t>(biHeight));
  StoreLE16(p + 12, biPlanes);
  StoreLE16(p + 14, biBitCount);
  StoreLE32(p + 16, biCompression);
  StoreLE32(p + 20, biSizeImage);
  StoreLE32(p + 24, static_cast<uint32_t>(biXPelsPerMeter));
  StoreLE32(p + 28, static_cast<uint32_t>(biYPelsPerMeter));
  StoreLE32(p + 32, biClrUsed);
  StoreLE32(p + 36, biClrImportant);
}

TBitmapInfoHeader TBitmapInfoHeader::Load(const uint8_t* p) {
  TBitmapInfoHeader h;
  h.biSize = LoadLE32(p);
  h.biWidth = static_cast<int32_t>(LoadLE32(p + 4));
  // Cast back to signed, so 0xFFFFFFFB is -5 again.
  h.biHeight = static_cast<int32_t>(LoadLE32(p + 8));
  h.biPlanes = LoadLE16(p + 12);
  h.biBitCount = LoadLE16(p + 14);
  h.biCompression = LoadLE32(p + 16);
  h.biSizeImage = LoadLE32(p + 20);
  h.biXPelsPerMeter = static_cast<int32_t>(LoadLE32(p + 24));
  h.biYPelsPerMeter = static_cast<int32_t>(LoadLE32(p + 28));
  h.biClrUsed = LoadLE32(p + 32);
  h.biClrImportant = LoadLE32(p + 36);
  return h;
}

void TBitmapCoreHeader::Store(uint8_t* p) const {
  StoreLE32(p, bcSize);
  StoreLE16(p + 4, bcWidth);
  StoreLE16(p + 6, bcHeight);
  StoreLE16(p + 8, bcPlanes);
  StoreLE16(p + 10, bcBitCount);
}

TBitmapCoreHeader TBitmapCoreHeader::Load(const uint8_t* p) {
  TBitmapCoreHeader h;
  // Sizes are taken as found; checking them is left to the caller.
  h.bcSize = LoadLE32(p);
  h.bcWidth = LoadLE16(p + 4);
  h.bcHeight = LoadLE16(p + 6);
  h.bcPlanes = LoadLE16(p + 8);
  h.bcBitCount = LoadLE16(p + 10);
  return h;
}
