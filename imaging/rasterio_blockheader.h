#pragma once
// The 12-byte block header before TIFF, PCX and JPEG data in a stream: four
// letters, an Int32 0 and the Int32 length of the data that follows, all
// little-endian.

#include <cstdint>

class TStream;

inline constexpr int kBlockHeaderSize = 12;
inline constexpr char kTiffBlock[] = "TIFF";
inline constexpr char kPcxBlock[] = "PCX2";
inline constexpr char kJpegBlock[] = "JFIF";

void WriteBlockHeader(TStream& Stream, const char* Letters, int32_t Length);
// Whether the 12 bytes read begin with Letters and a zero byte; Length is
// then the header's length field. The stream is left behind what was read.
bool ReadBlockHeader(TStream& Stream, const char* Letters, int32_t& Length);
// Whether Bytes (at least 5 of them) begin with Letters and a zero byte.
bool IsBlockHeader(const uint8_t* Bytes, const char* Letters);
