/*
 * Parses the small pieces of a GIF stream, each function reading from the current position and
 * moving it on towards the next piece.
 */
#include "formats/gifcodec_blocks.h"

#include <algorithm>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

GifHeader ReadGifHeader(TStream& S) {
  GifHeader header{};
  if (S.Read(header.data(), kGifHeaderBytes) != kGifHeaderBytes || header[0] != 'G' || header[1] != 'I' ||
      header[2] != 'F')
    throw EInvalidGraphic(kGifUnrecognized);
  return header;
}

int ReadGifByte(TStream& S) {
  uint8_t b = 0;
  return S.Read(&b, 1) == 1 ? b : -1;
}

// Size bits of 0 give 2 entries, 7 give 256.
int GifTableEntries(uint8_t Packed) { return 2 << (Packed & 7); }

GifColorTable ReadGifColorTable(TStream& S, int Entries) {
  std::array<uint8_t, 3 * 256> rgb{};
  S.Read(rgb.data(), 3 * std::clamp(Entries, 0, 256));
  GifColorTable table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = TRsRGB{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]};
  return table;
}

GifGraphicControl ReadGifGraphicControl(TStream& S) {
  GifGraphicControl gce;
  const int blockSize = ReadGifByte(S);
  // A size of 0 is already the terminator, so no sub-blocks follow to skip.
  if (blockSize <= 0) return gce;
  std::array<uint8_t, 4> data{};
  const int64_t got = S.Read(data.data(), std::min(blockSize, 4));
  // Data beyond the four known bytes is passed over, so that SkipGifSubBlocks starts on a length
  // byte.
  if (got == 4 && blockSize > 4) S.Seek(blockSize - 4, TSeekOrigin::soCurrent);
  gce.packed = data[0];
  gce.delay = LoadLE16(&data[1]);
  gce.transparentIndex = data[3];
  SkipGifSubBlocks(S);
  return gce;
}

void SkipGifImageData(TStream& S) {
  if (ReadGifByte(S) < 0) return;
  SkipGifSubBlocks(S);
}
