/*
 * Gives the directory code, decoder and writer one shared set of numbers; the enums are unscoped,
 * so tags and field values compare with plain integers and pass as them without a cast.
 */
#pragma once
// TIFF tag numbers and the field values this codec reads and writes.

#include <cstdint>

enum : uint16_t {
  tagImageWidth = 256, tagImageLength = 257, tagBitsPerSample = 258, tagCompression = 259, tagPhotometric = 262,
  tagFillOrder = 266, tagDocumentName = 269, tagImageDescription = 270, tagStripOffsets = 273,
  tagSamplesPerPixel = 277, tagRowsPerStrip = 278, tagStripByteCounts = 279, tagXResolution = 282,
  tagYResolution = 283, tagPlanarConfiguration = 284, tagPageName = 285, tagXPosition = 286, tagYPosition = 287,
  tagT4Options = 292, tagResolutionUnit = 296, tagPageNumber = 297, tagPredictor = 317, tagColorMap = 320,
  tagTileWidth = 322, tagTileLength = 323, tagTileOffsets = 324, tagTileByteCounts = 325, tagInkSet = 332,
  tagSampleFormat = 339,
};

enum : uint16_t {
  kTiffNoCompression = 1, kTiffModifiedHuffman = 2, kTiffGroup3 = 3, kTiffGroup4 = 4, kTiffLzw = 5,
  kTiffOldJpeg = 6, kTiffJpeg = 7, kTiffPackBits = 32773,
};
// A single bit of the T4Options field, not its whole value: test it with &, as other bits may be
// set beside it.
inline constexpr uint8_t kTiffT4TwoDimensional = 1;

// Modified Huffman, Group 3 and Group 4: the bilevel fax codings.
inline bool IsTiffFaxCompression(uint16_t Compression) {
  // Works because the three fax codes are consecutive: 2, 3 and 4 pass, while 1 (none) and 5 (LZW)
  // fall outside.
  return Compression >= kTiffModifiedHuffman && Compression <= kTiffGroup4;
}

enum : uint16_t {
  kTiffWhiteIsZero = 0, kTiffBlackIsZero = 1, kTiffRgb = 2, kTiffPalette = 3, kTiffSeparated = 5, kTiffCieLab = 8,
};

enum : uint16_t { kTiffUnsignedSamples = 1, kTiffSignedSamples = 2, kTiffFloatSamples = 3 };
inline constexpr uint32_t kTiffInkSetCmyk = 1;

inline constexpr uint32_t kTiffHorizontalPredictor = 2;
