#pragma once
// Row coders of the bilevel fax compressions (ITU-T T.4 and T.6): Modified
// Huffman, Group 3 one- and two-dimensional, Group 4.
//
// Bit rows are packed most significant bit first, ceil(Width / 8) bytes. The
// decoders write code-white runs as 1 bits and code-black runs as 0 bits; the
// encoders code 0 bits as white and 1 bits as black. Coded data is most
// significant bit first, or least significant bit first with FillOrder 2.
//
// The decoders read only inside Data: bits past its end read as zeros, and a
// row whose data runs out ends white. BitPos counts bits from Data's start.

#include <cstdint>
#include <span>

class TStream;

// One row of one-dimensional codes from BitPos; returns the bit position after
// it. An end-of-line code at the row start is skipped; one inside the row ends
// it and is left unread.
int64_t CcittDecode1DRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder, int64_t BitPos);
// One row from Data's first byte; returns the whole bytes it used.
int64_t CcittDecodeMHRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder);
// One row of two-dimensional codes against RefRow (all 1 bits before a
// strip's first row), or of one-dimensional codes after an end-of-line code
// with tag bit 1; returns the bit position after it and copies the row into RefRow.
int64_t CcittDecode2DRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder, int64_t BitPos,
                         uint8_t* RefRow);

// One row of one-dimensional codes, padded with zero bits to a whole byte.
void CcittEncodeMHRow(const uint8_t* Row, int32_t Width, TStream& Stream);
// An end-of-line code and one row of one-dimensional codes. Whole bytes are
// written; an unfinished byte waits in PendingByte/PendingBits. A call with no
// row (nullptr, width 0) pads and writes the unfinished byte.
void CcittEncode1DRow(const uint8_t* Row, int32_t Width, TStream& Stream, int& PendingBits, uint8_t& PendingByte);
// An end-of-line code, then tag bit 1 and the row one-dimensionally when
// RefRow is nullptr, else tag bit 0 and the row two-dimensionally against
// RefRow; RefRow then points at Row. A call with no row writes one closing
// end-of-line code and pads the last byte.
void CcittEncodeG3Row(const uint8_t* Row, int32_t Width, TStream& Stream, const uint8_t*& RefRow, int& PendingBits,
                      uint8_t& PendingByte);
// One row two-dimensionally against RefRow (all white when nullptr); RefRow
// then points at Row. A call with no row writes the end-of-facsimile-block
// (two end-of-line codes) and pads the last byte.
void CcittEncodeG4Row(const uint8_t* Row, int32_t Width, TStream& Stream, const uint8_t*& RefRow, int& PendingBits,
                      uint8_t& PendingByte);
