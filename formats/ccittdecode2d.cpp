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

class TRow2D {
public:
  TRow2D(TCcittBitReader& reader, uint8_t* row, const uint8_t* ref, int32_t width)
      : r_(reader), row_(row), ref_(ref), width_(width) {}

  void Decode() {
    while (a0_ < width_) {
      if (r_.AtEnd()) return;
      const TCcittModeEntry m = kCcittModeLookup[r_.Peek(kCcittModeLookupBits)];
      switch (m.Mode) {
        case TCcittMode::Pass: {
          r_.Skip(m.Length);
          FillTo(Changes().B2, white_);
          break;
        }
        case TCcittMode::Horizontal:
          r_.Skip(m.Length);
          Horizontal();  // runs that fail leave their bits to the mode codes
          break;
        case TCcittMode::Vertical: {
          r_.Skip(m.Length);
          FillTo(Changes().B1 + m.Offset, white_);
          white_ = !white_;
          break;
        }
        case TCcittMode::Extension:
          if (r_.Peek(kCcittUncompressedEntryLength) == kCcittUncompressedEntry) {
            r_.Skip(kCcittUncompressedEntryLength);
            Uncompressed();
          } else {
            r_.Skip(kNoMatchSkip);
          }
          break;
        case TCcittMode::Zeros:
          if (!Zeros()) return;
          break;
        case TCcittMode::Invalid:
          r_.Skip(kNoMatchSkip);
          break;
      }
    }
  }

private:
  int32_t Start() const { return a0_ < 0 ? 0 : a0_; }

  TRefChanges Changes() const { return FindRefChanges(ref_, width_, a0_, white_ == kWhiteBit, kWhiteBit); }

  // Fills from a0 up to To (clamped to [a0, width]) and moves a0 there.
  void FillTo(int64_t to, bool white) {
    const int32_t from = Start();
    const int32_t end = static_cast<int32_t>(std::clamp<int64_t>(to, from, width_));
    if (!white) FillBits(row_, from, end, false);
    a0_ = end;
  }

  void Horizontal() {
    const TCcittRun first = ReadCcittRun(r_, white_);
    if (first.Failed) return;
    const TCcittRun second = ReadCcittRun(r_, !white_);
    if (second.Failed) return;
    FillTo(int64_t{Start()} + first.Length, white_);
    FillTo(int64_t{a0_} + second.Length, !white_);
  }

  // Runs of seven zeros: an end-of-line code, fill, the one-dimensional
  // extension code, or nothing. False when the row has ended.
  bool Zeros() {
    if (const int eol = CcittEolAt(r_)) {
      if (a0_ >= 0) {
        FillTo(width_, white_);  // the code belongs to the next row
        return false;
      }
      r_.Skip(eol);
      const bool oneDimensional = r_.Peek(1) == 1;
      r_.Skip(1);
      if (oneDimensional) {
        DecodeCcitt1D(r_, row_, width_);
        return false;
      }
      return true;
    }
    if (r_.AtEnd()) return false;
    if (r_.Peek(kOneDimensionalExtensionLength) == kOneDimensionalExtension) {
      r_.Skip(kOneDimensionalExtensionLength);
      Uncompressed();
    } else {
      r_.Skip(kNoMatchSkip);
    }
    return true;
  }

  // T.4 uncompressed mode: a group whose first 1 bit is bit k codes k - 1
  // white pixels and a black one (k <= 5), five white pixels (k = 6), or k - 7
  // white pixels and the exit (k = 7..11), after which a bit gives the colour
  // to go on with.
  void Uncompressed() {
    while (!r_.AtEnd()) {
      const uint32_t group = r_.Peek(kUncompressedGroupBits);
      if (group == 0) return;  // not a group: the mode codes take over
      const int k = std::countl_zero(group) - (32 - kUncompressedGroupBits) + 1;
      r_.Skip(k);
      if (k <= 5) {
        FillTo(int64_t{Start()} + k - 1, true);
        FillTo(int64_t{Start()} + 1, false);
      } else if (k == 6) {
        FillTo(int64_t{Start()} + 5, true);
      } else {
        FillTo(int64_t{Start()} + k - 7, true);
        white_ = r_.Peek(1) == 0;
        r_.Skip(1);
        return;
      }
    }
  }

  TCcittBitReader& r_;
  uint8_t* row_;
  const uint8_t* ref_;
  int32_t width_;
  int32_t a0_ = -1;  // before the row
  bool white_ = true;
};

}  // namespace

int64_t CcittDecode2DRow(uint8_t* Row, std::span<const uint8_t> Data, int32_t Width, int FillOrder, int64_t BitPos,
                         uint8_t* RefRow) {
  if (Width <= 0) return BitPos;
  TCcittBitReader reader(Data, FillOrder, BitPos);
  StartWhiteRow(Row, Width);
  TRow2D(reader, Row, RefRow, Width).Decode();
  std::memcpy(RefRow, Row, static_cast<size_t>(BitRowBytes(Width)));
  return std::min(reader.Position(), reader.BitSize());
}
