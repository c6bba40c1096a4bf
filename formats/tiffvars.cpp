/*
 * Turns the fields of one image directory into a TTiffVars, with a default for each absent number,
 * so that decoding can work without the directory. Most fields are plain lookups, but the bit
 * depths are compared, the strip height is normalised and the colour map is scaled to 8 bits on
 * the way. BigEndian keeps its default here, because the byte order belongs to the file header and
 * not to a directory.
 */
#include "formats/tiffvars.h"

#include <algorithm>

#include "formats/tiffdirectory.h"
#include "platform/core/exceptions.h"

namespace {

constexpr size_t kMaxColors = 256;

// All samples must have the same depth; only the first 65536 are compared.
int32_t CommonBitsPerSample(const TTiffDirectory& dir) {
  const std::vector<uint32_t> bits = dir.Values(tagBitsPerSample);
  if (bits.empty()) return static_cast<int32_t>(dir.Value(tagBitsPerSample, 1));
  const size_t compared = std::min<size_t>(bits.size(), 65536);
  // Depths of 8, 8, 8 give 8, while 5, 6, 5 raise, since one depth stands for all samples from
  // here on.
  if (!std::all_of(bits.begin(), bits.begin() + static_cast<ptrdiff_t>(compared),
                   [&](uint32_t b) { return b == bits[0]; }))
    throw EInvalidGraphic("Invalid TIFF stream");
  return static_cast<int32_t>(bits[0]);
}

// 16 bits to 8 as v x 255 / 65535: 257 x c gives c back, and the bytes
// match what libtiff-based readers show.
uint8_t MapComponent(uint32_t v) { return static_cast<uint8_t>(std::min<uint32_t>(v, 65535) / 257); }

// Red, green and blue thirds of 16-bit values; an incomplete map gives none.
std::vector<TRsRGB> ReadColorMap(const TTiffDirectory& dir) {
  const TTiffEntry* e = dir.Find(tagColorMap);
  if (!e) return {};
  const std::vector<uint32_t> v = dir.Values(tagColorMap);
  // A Count of 768 makes perChannel 256: red starts at 0, green at 256 and blue at 512.
  const size_t perChannel = e->Count / 3;
  // The loop below reads up to index 3 * perChannel - 1, so a shorter list must not get there.
  if (v.size() < 3 * size_t{perChannel}) return {};
  // A longer map is cut to its first 256 colours, but the thirds stay perChannel apart.
  std::vector<TRsRGB> map(std::min(perChannel, kMaxColors));
  for (size_t i = 0; i < map.size(); ++i)
    map[i] = TRsRGB{MapComponent(v[2 * perChannel + i]), MapComponent(v[perChannel + i]), MapComponent(v[i])};
  return map;
}

}  // namespace

TTiffVars ReadTiffVars(const TTiffDirectory& Dir) {
  TTiffVars v;
  v.Width = Dir.Value(tagImageWidth, 0);
  v.Length = Dir.Value(tagImageLength, 0);
  v.SamplesPerPixel = Dir.Value(tagSamplesPerPixel, 1);
  v.BitsPerSample = CommonBitsPerSample(Dir);
  v.RowsPerStrip = Dir.Value(tagRowsPerStrip, v.Length);
  // The lower bound of 1 keeps the strip height above 0 even when the image length is 0.
  if (v.RowsPerStrip == 0 || v.RowsPerStrip == UINT32_MAX) v.RowsPerStrip = std::max<uint32_t>(v.Length, 1);
  v.Photometric = static_cast<uint16_t>(Dir.Value(tagPhotometric, kTiffRgb));
  v.Planar = static_cast<uint16_t>(Dir.Value(tagPlanarConfiguration, 1));
  v.Compression = static_cast<uint16_t>(Dir.Value(tagCompression, kTiffNoCompression));
  v.StripOffsets = Dir.Values(tagStripOffsets);
  v.StripByteCounts = Dir.Values(tagStripByteCounts);
  v.TileWidth = Dir.Value(tagTileWidth, 0);
  v.TileLength = Dir.Value(tagTileLength, 0);
  v.TileOffsets = Dir.Values(tagTileOffsets);
  v.TileByteCounts = Dir.Values(tagTileByteCounts);
  v.SampleFormat = static_cast<uint16_t>(Dir.Value(tagSampleFormat, kTiffUnsignedSamples));
  v.InkSet = Dir.Value(tagInkSet, kTiffInkSetCmyk);
  v.ColorMap = ReadColorMap(Dir);
  v.ResolutionUnit = Dir.Value(tagResolutionUnit, 2);
  v.XResolution = Dir.Rational(tagXResolution);
  v.YResolution = Dir.Rational(tagYResolution);
  v.Predictor = Dir.Value(tagPredictor, 1);
  v.T4Options = static_cast<uint8_t>(Dir.Value(tagT4Options, 0));
  v.FillOrder = Dir.Value(tagFillOrder, 1);
  v.XPosition = Dir.Rational(tagXPosition);
  v.YPosition = Dir.Rational(tagYPosition);
  v.DocumentName = Dir.Ascii(tagDocumentName);
  v.Description = Dir.Ascii(tagImageDescription);
  v.PageName = Dir.Ascii(tagPageName);
  // One field holds both numbers: the page at index 0 and the page count at index 1.
  v.PageNumber = Dir.Value(tagPageNumber, 0, 0);
  v.PageCount = Dir.Value(tagPageNumber, 0, 1);
  return v;
}
