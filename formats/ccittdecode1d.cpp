// One-dimensional fax rows: Modified Huffman and Group 3 1D.

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/ccitt.h"
#include "formats/ccittcodes.h"
#include "formats/ccittdecode.h"
#include "formats/ccittrow.h"

namespace {

// After a code that means nothing: the position of the next end-of-line
// code, or of the end of the data.
int64_t NextEol(TCcittBitReader r) {
  r.Skip(1);
  int64_t zeros = 0;
  while (!r.AtEnd()) {
    const uint32_t w = r.Peek(32);
    if (w == 0) {
      zeros += 32;
      r.Skip(32);
      continue;
    }
    const int z = std::countl_zero(w);
    if (zeros + z >= kCcittEolZeros) return r.Position() + z - kCcittEolZeros;
    r.Skip(z + 1);
    zeros = 0;
  }
  return r.Position();
}

}  // namespace

void StartWhiteRow(uint8_t* Row, int32_t Width) {
  const int32_t whole = Width / 8;
  std::memset(Row, 0xFF, static_cast<size_t>(whole));
  if (Width % 8) Row[whole] = static_cast<uint8_t>(0xFF << (8 - Width % 8));
}

void DecodeCcitt1D(TCcittBitReader& Reader, uint8_t* Row, int32_t Width) {
  // A copy the row's byte stores cannot be taken to change, so it stays in registers.
  TCcittBitReader r = Reader;
  int32_t x = 0;
  bool white = true, makeUp = false, started = false, ended = false;
  while ((x < Width || makeUp) && !ended) {
    const TCcittRunCode code = ReadCcittCode(r, white);
    switch (code.Kind) {
      case TCcittCodeKind::End: ended = true; break;
      case TCcittCodeKind::Eol:
        // Skipped at the row start; inside the row it ends the row white and belongs to the next one.
        if (started)
          ended = true;
        else
          r.Skip(code.Run);
        break;
      case TCcittCodeKind::Invalid:
        r.SeekTo(NextEol(r));
        ended = true;
        break;
      case TCcittCodeKind::Terminating:
      case TCcittCodeKind::MakeUp: {
        started = true;
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + code.Run, Width));
        if (!white) ClearBits(Row, x, end);
        x = end;
        makeUp = code.Kind == TCcittCodeKind::MakeUp;
        if (!makeUp) white = !white;
        break;
      }
    }
  }
  Reader = r;
}

int64_t CcittDecode1DRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder, int64_t BitPos) {
  if (Width <= 0) return BitPos;
  TCcittBitReader reader(Data, FillOrder, BitPos);
  StartWhiteRow(Row, Width);
  DecodeCcitt1D(reader, Row, Width);
  return std::min(reader.Position(), reader.BitSize());
}

int64_t CcittDecodeMHRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder) {
  return (CcittDecode1DRow(Row, Data, Width, FillOrder, 0) + 7) / 8;
}
