#pragma once
// Writing and reading the 12-byte block header before TIFF, PCX and JPEG
// data in a stream: the format's four letters, an Int32 0 and the Int32
// length of the data that follows, all little-endian. The letters are the
// format table's.

#include <cstdint>

#include "formats/imageformats.h"

class TStream;

void WriteBlockHeader(TStream& Stream, const char* Letters, int32_t Length);
// Whether the 12 bytes read begin with Letters and a zero byte; Length is
// then the header's length field. The stream is left behind what was read.
bool ReadBlockHeader(TStream& Stream, const char* Letters, int32_t& Length);
