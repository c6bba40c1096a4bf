#pragma once
// What decoding one TIFF image needs, gathered from its directory.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/tifftags.h"
#include "imaging/base/rsrgb.h"

class TTiffDirectory;

struct TTiffVars {
  bool BigEndian = false;  // 16-bit samples follow the file's byte order
  uint32_t Width = 0, Length = 0;
  uint32_t SamplesPerPixel = 1;
  int32_t BitsPerSample = 1;
  uint32_t RowsPerStrip = 0;  // never 0: absent, 0 and 2^32 - 1 all mean the image length
  uint32_t TileWidth = 0, TileLength = 0;  // 0: the image lies in strips
  std::vector<uint32_t> TileOffsets, TileByteCounts;
  uint16_t SampleFormat = kTiffUnsignedSamples;
  uint32_t InkSet = kTiffInkSetCmyk;
  uint16_t Photometric = kTiffRgb;
  uint16_t Planar = 1;
  uint16_t Compression = kTiffNoCompression;
  std::vector<uint32_t> StripOffsets, StripByteCounts;
  std::vector<TRsRGB> ColorMap;  // at most 256 entries, 16-bit components scaled to 8
  uint32_t ResolutionUnit = 2;
  double XResolution = 0, YResolution = 0;
  uint32_t Predictor = 1;
  uint8_t T4Options = 0;
  uint32_t FillOrder = 1;
  double XPosition = 0, YPosition = 0;
  std::string DocumentName, Description, PageName;
  uint32_t PageNumber = 0, PageCount = 0;
};

// Raises EInvalidGraphic "Invalid TIFF stream" when the samples' bit depths differ.
TTiffVars ReadTiffVars(const TTiffDirectory& Dir);
