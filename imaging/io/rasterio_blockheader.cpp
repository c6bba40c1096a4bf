/*
 * Packs and unpacks a fixed-size block header: four letters at offset 0 and a little-endian 32-bit
 * length at offset 8.
 */
#include "imaging/io/rasterio_blockheader.h"

#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/core/streams.h"

void WriteBlockHeader(TStream& Stream, const char* Letters, int32_t Length) {
  // Zero-filled so that bytes 4 to 7, which nothing sets, are written as 0.
  uint8_t header[kBlockHeaderSize] = {};
  std::memcpy(header, Letters, 4);
  StoreLE32(header + 8, static_cast<uint32_t>(Length));
  Stream.WriteBuffer(header, kBlockHeaderSize);
}

bool ReadBlockHeader(TStream& Stream, const char* Letters, int32_t& Length) {
  uint8_t header[kBlockHeaderSize] = {};
  if (Stream.Read(header, kBlockHeaderSize) != kBlockHeaderSize || !IsBlockHeader(header, Letters)) return false;
  Length = static_cast<int32_t>(LoadLE32(header + 8));
  return true;
}
