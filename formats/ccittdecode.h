#pragma once
// Pieces the one- and two-dimensional fax decoders share, inline because
// they sit on the decoders' hot paths.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "formats/ccittbits.h"
#include "formats/ccittcodes.h"

// A decoded row starts white: 1 bits over the width, padding bits 0.
void StartWhiteRow(uint8_t* Row, int32_t Width);

// The length of the end-of-line code (with any fill zeros) at the reader's
// position; 0 when there is none. Fill longer than a window is consumed down
// to its last eleven zeros, which may open the code.
[[gnu::always_inline]] inline int CcittEolAt(TCcittBitReader& Reader) {
  while (Reader.Peek(32) == 0) {
    if (Reader.AtEnd()) return 0;
    Reader.Skip(32 - kCcittEolZeros);
  }
  const int zeros = std::countl_zero(Reader.Peek(32));
  return zeros >= kCcittEolZeros ? zeros + 1 : 0;
}

enum class TCcittCodeKind { Terminating, MakeUp, Eol, Invalid, End };
struct TCcittRunCode {
  TCcittCodeKind Kind;
  int32_t Run;  // the run, or the length of an end-of-line code (left unread)
};

// One run code of the colour.
[[gnu::always_inline]] inline TCcittRunCode ReadCcittCode(TCcittBitReader& Reader, bool White) {
  if (Reader.AtEnd()) return {TCcittCodeKind::End, 0};
  const TCcittRunEntry e = White ? kCcittWhiteLookup[Reader.Peek(kCcittWhiteLookupBits)]
                                 : kCcittBlackLookup[Reader.Peek(kCcittBlackLookupBits)];
  switch (e.Kind) {
    case TCcittRunKind::Terminating: Reader.Skip(e.Length); return {TCcittCodeKind::Terminating, e.Run};
    case TCcittRunKind::MakeUp: Reader.Skip(e.Length); return {TCcittCodeKind::MakeUp, e.Run};
    case TCcittRunKind::Zeros:
      if (const int eol = CcittEolAt(Reader)) return {TCcittCodeKind::Eol, eol};
      return {Reader.AtEnd() ? TCcittCodeKind::End : TCcittCodeKind::Invalid, 0};
    case TCcittRunKind::Invalid: break;
  }
  return {TCcittCodeKind::Invalid, 0};
}

// A run of one colour: its make-up codes and terminating code. Failed: the
// data gave something else.
struct TCcittRun {
  int64_t Length = 0;
  bool Failed = false;
};
[[gnu::always_inline]] inline TCcittRun ReadCcittRun(TCcittBitReader& Reader, bool White) {
  TCcittRun run;
  for (;;) {
    const TCcittRunCode code = ReadCcittCode(Reader, White);
    if (code.Kind != TCcittCodeKind::Terminating && code.Kind != TCcittCodeKind::MakeUp) {
      run.Failed = true;
      return run;
    }
    // Hostile data may chain make-up codes without end; the caller clamps to the row.
    run.Length = std::min<int64_t>(run.Length + code.Run, INT32_MAX);
    if (code.Kind == TCcittCodeKind::Terminating) return run;
  }
}

// One row of one-dimensional codes into a row started white.
void DecodeCcitt1D(TCcittBitReader& Reader, uint8_t* Row, int32_t Width);
