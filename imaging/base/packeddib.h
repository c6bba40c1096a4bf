#pragma once
// The YUV formats a packed DIB may carry; its compression field holds their FOURCC.

#include <cstdint>
#include <span>

class TBitmap;

// Bytes of pixel data a YUV DIB of the size needs (rows unpadded, partial
// groups and chroma samples rounded up); -1 when FourCC is not a YUV format.
int64_t YuvDibBytes(uint32_t FourCC, int32_t Width, int32_t Height);
// Fills a 24-bit bitmap of Width x |HeaderHeight| pixels; Pixels holds at least YuvDibBytes.
void DecodeYuvDib(uint32_t FourCC, int32_t HeaderHeight, std::span<const uint8_t> Pixels, TBitmap& Bitmap);
