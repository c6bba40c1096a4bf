// Two-dimensional fax rows: Group 3 2D (with its one-dimensional rows) and Group 4.

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/ccitt.h"
#include "formats/ccittcodes.h"
#include "formats/ccittdecode.h"
#include "formats/ccittrow.h"

namespace {

constexpr int kNoMatchSkip = 12;
constexpr uint32_t kOneDimensionalExtension = 0x00F;  // 000000001111
constexpr int kOneDimensionalExtensionLength = 12;
constexpr int kUncompressedGroupBits = 11;

// Decoded rows hold white as 1 bits.
constexpr bool kWhiteBit = true;

// Where decoding stands in a row: a0 (-1 before the row) and its colour.
struct TCodingState {
  TCcittBitReader Reader;
  int32_t A0;
  bool White;
};

// Fills from a0 up to To (clamped to [a0, width]) and moves a0 there.
inline void FillTo(int32_t& a0, int64_t to, bool white, uint8_t* row, int32_t width) {
  const int32_t from = a0 < 0 ? 0 : a0;
  const int32_t end = static_cast<int32_t>(std::clamp<int64_t>(to, from, width));
  if (!white) ClearBits(row, from, end);
  a0 = end;
}

// T.4 uncompressed mode: a group whose first 1 bit is bit k codes k - 1
// white pixels and a black one (k <= 5), five white pixels (k = 6), or k - 7
// white pixels and the exit (k = 7..11), after which a bit gives the colour
// to go on with.
void Uncompressed(TCodingState& s, uint8_t* row, int32_t width) {
  TCcittBitReader& r = s.Reader;
  while (!r.AtEnd()) {
    const uint32_t group = r.Peek(kUncompressedGroupBits);
    if (group == 0) return;  // not a group: the mode codes take over
    const int k = std::countl_zero(group) - (32 - kUncompressedGroupBits) + 1;
    r.Skip(k);
    const int32_t start = s.A0 < 0 ? 0 : s.A0;
    if (k <= 5) {
      FillTo(s.A0, int64_t{start} + k - 1, true, row, width);
      FillTo(s.A0, int64_t{s.A0} + 1, false, row, width);
    } else if (k == 6) {
      FillTo(s.A0, int64_t{start} + 5, true, row, width);
    } else {
      FillTo(s.A0, int64_t{start} + k - 7, true, row, width);
      s.White = r.Peek(1) == 0;
      r.Skip(1);
      return;
    }
  }
}

// The modes that start with six or more zeros: extensions, end-of-line
// codes (with fill) and codes that match nothing. False when the row ends.
bool RareMode(TCodingState& s, TCcittMode mode, uint8_t* row, int32_t width) {
  TCcittBitReader& r = s.Reader;
  if (mode == TCcittMode::Extension) {
    if (r.Peek(kCcittUncompressedEntryLength) != kCcittUncompressedEntry) {
      r.Skip(kNoMatchSkip);
      return true;
    }
    r.Skip(kCcittUncompressedEntryLength);
    Uncompressed(s, row, width);
    return true;
  }
  if (const int eol = CcittEolAt(r)) {
    if (s.A0 >= 0) {
      FillTo(s.A0, width, s.White, row, width);  // the code belongs to the next row
      return false;
    }
    // At the row start the tag bit after it tells a one-dimensional row.
    r.Skip(eol);
    const bool oneDimensional = r.Peek(1) == 1;
    r.Skip(1);
    if (oneDimensional) DecodeCcitt1D(r, row, width);
    return !oneDimensional;
  }
  if (r.AtEnd()) return false;
  if (r.Peek(kOneDimensionalExtensionLength) == kOneDimensionalExtension) {
    r.Skip(kOneDimensionalExtensionLength);
    Uncompressed(s, row, width);
  } else {
    r.Skip(kNoMatchSkip);
  }
  return true;
}

// The hot loop keeps its state in locals that the row's byte stores cannot
// be taken to change; the rare modes work on a copy.
void Decode2D(TCcittBitReader& reader, uint8_t* row, const uint8_t* ref, int32_t width) {
  const TRefChangeList changes(ref, width, kWhiteBit);
  TRefCursor b(changes.Data());
  TCcittBitReader r = reader;
  int32_t a0 = -1;
  bool white = true;
  while (a0 < width && !r.AtEnd()) {
    const TCcittModeEntry m = kCcittModeLookup[r.Peek(kCcittModeLookupBits)];
    if (m.Mode == TCcittMode::Vertical) {
      r.Skip(m.Length);
      FillTo(a0, int64_t{b.Find(a0, white).B1} + m.Offset, white, row, width);
      white = !white;
    } else if (m.Mode == TCcittMode::Pass) {
      r.Skip(m.Length);
      FillTo(a0, b.Find(a0, white).B2, white, row, width);
    } else if (m.Mode == TCcittMode::Horizontal) {
      r.Skip(m.Length);
      // Runs that fail leave their bits to the mode codes.
      const TCcittRun first = ReadCcittRun(r, white);
      if (first.Failed) continue;
      const TCcittRun second = ReadCcittRun(r, !white);
      if (second.Failed) continue;
      FillTo(a0, int64_t{a0 < 0 ? 0 : a0} + first.Length, white, row, width);
      FillTo(a0, int64_t{a0} + second.Length, !white, row, width);
    } else {
      TCodingState s{r, a0, white};
      const bool more = RareMode(s, m.Mode, row, width);
      r = s.Reader;
      a0 = s.A0;
      white = s.White;
      if (!more) break;
    }
  }
  reader = r;
}

}  // namespace

int64_t CcittDecode2DRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder, int64_t BitPos,
                         uint8_t* RefRow) {
  if (Width <= 0) return BitPos;
  TCcittBitReader reader(Data, FillOrder, BitPos);
  StartWhiteRow(Row, Width);
  Decode2D(reader, Row, RefRow, Width);
  std::memcpy(RefRow, Row, static_cast<size_t>(BitRowBytes(Width)));
  return std::min(reader.Position(), reader.BitSize());
}
