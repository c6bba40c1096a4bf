#pragma once
// Pieces the one- and two-dimensional fax decoders share.

#include <cstdint>

#include "formats/ccittbits.h"

// A decoded row starts white: 1 bits over the width, padding bits 0.
void StartWhiteRow(uint8_t* Row, int32_t Width);

// A run of one colour: its make-up codes and terminating code. Failed: the
// data gave something else (left unread when it is an end-of-line code).
struct TCcittRun {
  int64_t Length = 0;
  bool Failed = false;
};
TCcittRun ReadCcittRun(TCcittBitReader& Reader, bool White);

// One row of one-dimensional codes into a row started white.
void DecodeCcitt1D(TCcittBitReader& Reader, uint8_t* Row, int32_t Width);

// The length of the end-of-line code (with any fill zeros) at the reader's
// position; 0 when there is none.
int CcittEolAt(TCcittBitReader& Reader);
