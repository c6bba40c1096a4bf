#pragma once
// The code tables of ITU-T T.4 and T.6: run-length codes of both colours for
// coding, lookup tables for decoding them, and the two-dimensional mode codes.

#include <array>
#include <cstdint>

struct TCcittCode {
  uint16_t Bits;   // right-aligned
  uint8_t Length;  // in bits
};

// Terminating codes for runs 0..63 at indices 0..63, then the make-up codes
// for runs of 64 x m (m = 1..40, including the extended codes from 1792 up
// that both colours share) at index 63 + m.
inline constexpr int kCcittCodeCount = 104;
inline constexpr int32_t kCcittMaxMakeUp = 2560;
extern const std::array<TCcittCode, kCcittCodeCount> kCcittWhiteCodes;
extern const std::array<TCcittCode, kCcittCodeCount> kCcittBlackCodes;

inline constexpr TCcittCode kCcittEol{0x001, 12};
inline constexpr int kCcittEolZeros = 11;

// What the leading bits of the data are, looked up by a fixed number of them.
enum class TCcittRunKind : uint8_t { Invalid, Terminating, MakeUp, Zeros };
struct TCcittRunEntry {
  uint16_t Run;
  uint8_t Length;
  TCcittRunKind Kind;
};
// Entries with eight or more leading zeros are Zeros: fill, end-of-line codes
// and extension codes, told apart by counting the zeros.
inline constexpr int kCcittWhiteLookupBits = 12;
inline constexpr int kCcittBlackLookupBits = 13;
extern const std::array<TCcittRunEntry, 1 << kCcittWhiteLookupBits> kCcittWhiteLookup;
extern const std::array<TCcittRunEntry, 1 << kCcittBlackLookupBits> kCcittBlackLookup;

// Two-dimensional mode codes, looked up by 7 bits. Vertical modes carry their
// offset a1 - b1. Extension is 0000001 (three more bits follow); Zeros starts
// with seven zeros (an end-of-line code, the one-dimensional extension code,
// or nothing valid).
enum class TCcittMode : uint8_t { Invalid, Pass, Horizontal, Vertical, Extension, Zeros };
struct TCcittModeEntry {
  TCcittMode Mode;
  uint8_t Length;
  int8_t Offset;
};
inline constexpr int kCcittModeLookupBits = 7;
extern const std::array<TCcittModeEntry, 1 << kCcittModeLookupBits> kCcittModeLookup;

inline constexpr TCcittCode kCcittPassCode{0x1, 4};
inline constexpr TCcittCode kCcittHorizontalCode{0x1, 3};
// Vertical codes for a1 - b1 = -3..3, at index offset + 3.
inline constexpr std::array<TCcittCode, 7> kCcittVerticalCodes = {
    TCcittCode{0x02, 7}, TCcittCode{0x02, 6}, TCcittCode{0x2, 3}, TCcittCode{0x1, 1},
    TCcittCode{0x3, 3},  TCcittCode{0x03, 6}, TCcittCode{0x03, 7}};
// The uncompressed-mode entry after the seven bits 0000001.
inline constexpr uint32_t kCcittUncompressedEntry = 0x0F;  // 0000001111
inline constexpr int kCcittUncompressedEntryLength = 10;
