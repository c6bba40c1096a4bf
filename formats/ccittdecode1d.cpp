// One-dimensional fax rows: Modified Huffman and Group 3 1D.

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/ccitt.h"
#include "formats/ccittcodes.h"
#include "formats/ccittdecode.h"
#include "formats/ccittrow.h"

namespace {

enum class TCodeKind { Terminating, MakeUp, Eol, Invalid, End };
struct TCode {
  TCodeKind Kind;
  int32_t Run;  // the run, or the length of an end-of-line code
};

TCode ReadCode(TCcittBitReader& r, bool white) {
  if (r.AtEnd()) return {TCodeKind::End, 0};
  const TCcittRunEntry e = white ? kCcittWhiteLookup[r.Peek(kCcittWhiteLookupBits)]
                                 : kCcittBlackLookup[r.Peek(kCcittBlackLookupBits)];
  switch (e.Kind) {
    case TCcittRunKind::Terminating:
    case TCcittRunKind::MakeUp:
      r.Skip(e.Length);
      return {e.Kind == TCcittRunKind::MakeUp ? TCodeKind::MakeUp : TCodeKind::Terminating, e.Run};
    case TCcittRunKind::Zeros:
      if (const int eol = CcittEolAt(r)) return {TCodeKind::Eol, eol};
      return {r.AtEnd() ? TCodeKind::End : TCodeKind::Invalid, 0};
    case TCcittRunKind::Invalid:
      break;
  }
  return {TCodeKind::Invalid, 0};
}

// After a code that means nothing: the next end-of-line code, left unread, or
// the end of the data.
void SkipToEol(TCcittBitReader& r) {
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
    if (zeros + z >= kCcittEolZeros) {
      r.SeekTo(r.Position() + z - kCcittEolZeros);
      return;
    }
    r.Skip(z + 1);
    zeros = 0;
  }
}

}  // namespace

void StartWhiteRow(uint8_t* Row, int32_t Width) {
  const int32_t whole = Width / 8;
  std::memset(Row, 0xFF, static_cast<size_t>(whole));
  if (Width % 8) Row[whole] = static_cast<uint8_t>(0xFF << (8 - Width % 8));
}

int CcittEolAt(TCcittBitReader& Reader) {
  // Fill longer than a window: keep the last eleven zeros, which may open an end-of-line code.
  while (Reader.Peek(32) == 0) {
    if (Reader.AtEnd()) return 0;
    Reader.Skip(32 - kCcittEolZeros);
  }
  const int zeros = std::countl_zero(Reader.Peek(32));
  return zeros >= kCcittEolZeros ? zeros + 1 : 0;
}

TCcittRun ReadCcittRun(TCcittBitReader& Reader, bool White) {
  TCcittRun run;
  for (;;) {
    const TCode code = ReadCode(Reader, White);
    if (code.Kind != TCodeKind::Terminating && code.Kind != TCodeKind::MakeUp) {
      run.Failed = true;
      return run;
    }
    // Hostile data may chain make-up codes without end; the caller clamps to the row.
    run.Length = std::min<int64_t>(run.Length + code.Run, INT32_MAX);
    if (code.Kind == TCodeKind::Terminating) return run;
  }
}

void DecodeCcitt1D(TCcittBitReader& Reader, uint8_t* Row, int32_t Width) {
  int32_t x = 0;
  bool white = true, makeUp = false, started = false;
  while (x < Width || makeUp) {
    const TCode code = ReadCode(Reader, white);
    switch (code.Kind) {
      case TCodeKind::End:
        return;
      case TCodeKind::Eol:
        if (started) return;  // the row ends white; the code belongs to the next row
        Reader.Skip(code.Run);
        continue;
      case TCodeKind::Invalid:
        SkipToEol(Reader);
        return;
      case TCodeKind::Terminating:
      case TCodeKind::MakeUp: {
        started = true;
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + code.Run, Width));
        if (!white) FillBits(Row, x, end, false);
        x = end;
        makeUp = code.Kind == TCodeKind::MakeUp;
        if (!makeUp) white = !white;
        break;
      }
    }
  }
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
