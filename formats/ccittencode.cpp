// Fax row encoders: Modified Huffman, Group 3 1D and 2D, Group 4.

#include <cstdlib>
#include <vector>

#include "formats/ccitt.h"
#include "formats/ccittbits.h"
#include "formats/ccittcodes.h"
#include "formats/ccittrow.h"

namespace {

// Encoded rows hold white as 0 bits.
constexpr bool kEncodedWhiteBit = false;

void Put(TCcittBitWriter& w, TCcittCode code) { w.Put(code.Bits, code.Length); }

// A run above 2560 repeats the longest make-up code, then takes at most one more make-up code. A
// terminating code always closes it, even for 0 pixels, because readers go on adding up codes
// until they meet one. For example, 5200 gives 2560 twice, then 64 (index 64) and 16.
void PutRun(TCcittBitWriter& w, int32_t run, bool white) {
  const auto& codes = white ? kCcittWhiteCodes : kCcittBlackCodes;
  constexpr int kLongestMakeUp = 63 + kCcittMaxMakeUp / 64;
  while (run > kCcittMaxMakeUp) {
    Put(w, codes[kLongestMakeUp]);
    run -= kCcittMaxMakeUp;
  }
  if (run >= 64) {
    Put(w, codes[63 + run / 64]);
    run %= 64;
  }
  Put(w, codes[run]);
}

// Alternating runs from a white one (of length 0 when the row starts black).
void Encode1D(TCcittBitWriter& w, const uint8_t* row, int32_t width) {
  bool white = true;
  for (int32_t x = 0; x < width;) {
    const int32_t end = FindBit(row, width, x, white ? !kEncodedWhiteBit : kEncodedWhiteBit);
    PutRun(w, end - x, white);
    x = end;
    white = !white;
  }
}

// The reference cursor only moves forward, which works because every branch moves a0 to the right.
// A change that is not found counts as the width, so the loop also codes the row's end.
void Encode2D(TCcittBitWriter& w, const uint8_t* row, const uint8_t* ref, int32_t width) {
  const TRefChangeList changes(ref, width, kEncodedWhiteBit);
  TRefCursor refCursor(changes.Data());
  int32_t a0 = -1;  // before the row
  bool white = true;
  while (a0 < width) {
    const bool colourBit = white ? kEncodedWhiteBit : !kEncodedWhiteBit;
    // The pixel at a0 already has the current colour, so the search starts one further on; before
    // the row, pixel 0 itself may be the change.
    const int32_t a1 = FindBit(row, width, a0 < 0 ? 0 : a0 + 1, !colourBit);
    const TRefChanges b = refCursor.Find(a0, white);
    // The strict comparison matters: with b2 equal to a1 the run ends there and needs another
    // mode. After a pass the colour stays, as the run goes on.
    if (b.B2 < a1) {
      Put(w, kCcittPassCode);
      a0 = b.B2;
    } else if (std::abs(a1 - b.B1) <= 3) {
      // With a1 = 10 and b1 = 12 the index is 1, the six-bit code for -2.
      Put(w, kCcittVerticalCodes[a1 - b.B1 + 3]);
      a0 = a1;
      white = !white;
    } else {
      // Two runs leave the colour as it was. When a1 is the width, a2 is too and the second run is
      // 0.
      const int32_t a2 = FindBit(row, width, a1 + 1, colourBit);
      Put(w, kCcittHorizontalCode);
      PutRun(w, a1 - (a0 < 0 ? 0 : a0), white);
      PutRun(w, a2 - a1, !white);
      a0 = a2;
    }
  }
}

// Before a Group 4 image's first row the reference row is all white.
void Encode2DAgainst(TCcittBitWriter& w, const uint8_t* row, const uint8_t* ref, int32_t width) {
  if (ref) {
    Encode2D(w, row, ref, width);
    return;
  }
  const std::vector<uint8_t> white(static_cast<size_t>(BitRowBytes(width)), 0);
  Encode2D(w, row, white.data(), width);
}

}  // namespace

void CcittEncodeMHRow(const uint8_t* Row, int32_t Width, TStream& Stream) {
  TCcittBitWriter w(Stream, 0, 0);
  Encode1D(w, Row, Width);
  w.PadToByte();
  w.Flush();
}

void CcittEncode1DRow(const uint8_t* Row, int32_t Width, TStream& Stream, int& PendingBits, uint8_t& PendingByte) {
  TCcittBitWriter w(Stream, PendingBits, PendingByte);
  if (Row) {
    // Readers find each row of Group 3 one-dimensional data by its end-of-line code.
    Put(w, kCcittEol);
    Encode1D(w, Row, Width);
  } else {
    w.PadToByte();
  }
  w.Finish(PendingBits, PendingByte);
}

// RefRow keeps a pointer to the caller's row, so its pixels must stay unchanged until the next
// call. While RefRow is null the row is coded one-dimensionally, and the tag bit after the
// end-of-line code tells readers which coding follows.
void CcittEncodeG3Row(const uint8_t* Row, int32_t Width, TStream& Stream, const uint8_t*& RefRow, int& PendingBits,
                      uint8_t& PendingByte) {
  TCcittBitWriter w(Stream, PendingBits, PendingByte);
  Put(w, kCcittEol);
  if (!Row) {
    w.PadToByte();
  } else if (!RefRow) {
    w.Put(1, 1);
    Encode1D(w, Row, Width);
  } else {
    w.Put(0, 1);
    Encode2D(w, Row, RefRow, Width);
  }
  if (Row) RefRow = Row;
  w.Finish(PendingBits, PendingByte);
}

// Rows carry no end-of-line codes here; a null Row writes two of them to close the data, then pads
// to a byte.
void CcittEncodeG4Row(const uint8_t* Row, int32_t Width, TStream& Stream, const uint8_t*& RefRow, int& PendingBits,
                      uint8_t& PendingByte) {
  TCcittBitWriter w(Stream, PendingBits, PendingByte);
  if (Row) {
    Encode2DAgainst(w, Row, RefRow, Width);
    RefRow = Row;
  } else {
    Put(w, kCcittEol);
    Put(w, kCcittEol);
    w.PadToByte();
  }
  w.Finish(PendingBits, PendingByte);
}
