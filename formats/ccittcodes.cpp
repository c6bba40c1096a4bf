/*
 * Builds the fax code tables at compile time from codes written as text. Parse turns each string
 * into bits and a length, and BuildCodes lines these up by run length, one array for each colour.
 * BuildLookup and BuildModeLookup expand the codes into tables indexed by the next bits of the
 * data, so that one access yields both the meaning and the number of bits to consume. The order of
 * the strings carries the run lengths, so moving one changes what it stands for.
 */
#include "formats/ccittcodes.h"

#include <string_view>

namespace {

using std::string_view;

// The codes as T.4 prints them, so they can be checked against it by eye.
constexpr string_view kWhiteTerminating[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};

// Entry m stands for a run of (m + 1) * 64 pixels: the first is 64, the last 1728. A terminating
// code supplies the remaining 0 to 63.
constexpr string_view kWhiteMakeUp[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};

// The index is the run length, as in the white table: "11" is a run of 2 and "10" a run of 3.
constexpr string_view kBlackTerminating[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};

// Ordered like kWhiteMakeUp, from 64 to 1728 in steps of 64.
constexpr string_view kBlackMakeUp[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",  "000000110100",
    "000000110101",  "0000001101100", "0000001101101", "0000001001010", "0000001001011", "0000001001100",
    "0000001001101", "0000001110010", "0000001110011", "0000001110100", "0000001110101", "0000001110110",
    "0000001110111", "0000001010010", "0000001010011", "0000001010100", "0000001010101", "0000001011010",
    "0000001011011", "0000001100100", "0000001100101"};

// Make-up codes 1792..2560, the same for both colours.
constexpr string_view kExtendedMakeUp[13] = {"00000001000",  "00000001100",  "00000001101",  "000000010010",
                                             "000000010011", "000000010100", "000000010101", "000000010110",
                                             "000000010111", "000000011100", "000000011101", "000000011110",
                                             "000000011111"};

// The length has to be kept beside the bits because leading zeros vanish in the number: the white
// codes "0111" and "000111" both give 7 and differ only in their lengths, 4 and 6.
constexpr TCcittCode Parse(string_view s) {
  TCcittCode c{0, static_cast<uint8_t>(s.size())};
  for (char ch : s) c.Bits = static_cast<uint16_t>((c.Bits << 1) | (ch == '1' ? 1 : 0));
  return c;
}

// The index encodes the run: 0 to 63 are the terminating codes, 64 to 90 the make-up codes of the
// colour and 91 to 103 the extended ones. BuildLookup relies on this layout to work out run
// lengths.
constexpr std::array<TCcittCode, kCcittCodeCount> BuildCodes(const string_view (&terminating)[64],
                                                             const string_view (&makeUp)[27]) {
  std::array<TCcittCode, kCcittCodeCount> codes{};
  for (int i = 0; i < 64; ++i) codes[i] = Parse(terminating[i]);
  for (int m = 0; m < 27; ++m) codes[64 + m] = Parse(makeUp[m]);
  for (int m = 0; m < 13; ++m) codes[91 + m] = Parse(kExtendedMakeUp[m]);
  return codes;
}

// Every table slot a code's prefix covers gets the code; a slot claimed twice
// would mean two codes share a prefix, which stops compilation.
template <int Bits>
constexpr std::array<TCcittRunEntry, 1 << Bits> BuildLookup(const std::array<TCcittCode, kCcittCodeCount>& codes) {
  // Entries start out as Invalid, which the test for a doubly claimed slot depends on.
  std::array<TCcittRunEntry, 1 << Bits> table{};
  for (int i = 0; i < kCcittCodeCount; ++i) {
    // The bits left over after the code can hold anything, so the code fills 2^spare neighbouring
    // slots. In a 12-bit table the white code "0111" leaves 8 spare bits and fills 0x700 to 0x7FF.
    // Bits must be no smaller than the longest code, or the shift count would be negative.
    const int spare = Bits - codes[i].Length;
    const TCcittRunKind kind = i < 64 ? TCcittRunKind::Terminating : TCcittRunKind::MakeUp;
    // One formula serves both kinds of make-up code, since the extended ones continue the steps of
    // 64: index 64 gives 64, 90 gives 1728, 91 gives 1792 and 103 gives 2560.
    const uint16_t run = static_cast<uint16_t>(i < 64 ? i : (i - 63) * 64);
    for (int slot = codes[i].Bits << spare; slot < (codes[i].Bits + 1) << spare; ++slot) {
      if (table[slot].Kind != TCcittRunKind::Invalid) throw "codes share a prefix";
      table[slot] = TCcittRunEntry{run, codes[i].Length, kind};
    }
  }
  // Eight leading zeros: no run code starts so.
  for (int slot = 0; slot < 1 << (Bits - 8); ++slot) table[slot] = TCcittRunEntry{0, 0, TCcittRunKind::Zeros};
  // Slots that no code and no run of zeros covers remain Invalid, so a decoder can tell damaged
  // data from a code.
  return table;
}

// Works like BuildLookup for the mode codes of two-dimensional rows, where an entry holds a mode,
// the bits to consume and the vertical offset.
constexpr std::array<TCcittModeEntry, 1 << kCcittModeLookupBits> BuildModeLookup() {
  constexpr int kBits = kCcittModeLookupBits;
  std::array<TCcittModeEntry, 1 << kBits> table{};
  auto put = [&](TCcittCode code, TCcittModeEntry entry) {
    const int spare = kBits - code.Length;
    // The upper bound is the first slot of the next code value, so exactly the slots beginning
    // with this code are filled.
    for (int slot = code.Bits << spare; slot < (code.Bits + 1) << spare; ++slot) {
      if (table[slot].Mode != TCcittMode::Invalid) throw "codes share a prefix";
      table[slot] = entry;
    }
  };
  put(kCcittPassCode, {TCcittMode::Pass, kCcittPassCode.Length, 0});
  put(kCcittHorizontalCode, {TCcittMode::Horizontal, kCcittHorizontalCode.Length, 0});
  for (int offset = -3; offset <= 3; ++offset) {
    // Shifts the offsets -3 to 3 onto the array indices 0 to 6.
    const TCcittCode code = kCcittVerticalCodes[offset + 3];
    put(code, {TCcittMode::Vertical, code.Length, static_cast<int8_t>(offset)});
  }
  // Only the prefix is matched and counted here; any bits that follow it are left to the decoder.
  put(Parse("0000001"), {TCcittMode::Extension, 7, 0});
  // Seven zeros are no mode code but can begin an end-of-line code. The length of 0 consumes
  // nothing, so the decoder can examine the zeros from their start.
  put(Parse("0000000"), {TCcittMode::Zeros, 0, 0});
  return table;
}

}  // namespace

// Defined constexpr so the tables are built, and checked, at compile time.
constexpr std::array<TCcittCode, kCcittCodeCount> kCcittWhiteCodes = BuildCodes(kWhiteTerminating, kWhiteMakeUp);
// Differs from the white array in its first 91 entries; the 13 extended make-up codes are the
// same.
constexpr std::array<TCcittCode, kCcittCodeCount> kCcittBlackCodes = BuildCodes(kBlackTerminating, kBlackMakeUp);
// The index must be at least 12 bits wide, the length of the longest white codes, which are the
// extended make-up codes.
constexpr std::array<TCcittRunEntry, 1 << kCcittWhiteLookupBits> kCcittWhiteLookup =
    BuildLookup<kCcittWhiteLookupBits>(kCcittWhiteCodes);
// Black make-up codes reach 13 bits, so this index must be at least that wide.
constexpr std::array<TCcittRunEntry, 1 << kCcittBlackLookupBits> kCcittBlackLookup =
    BuildLookup<kCcittBlackLookupBits>(kCcittBlackCodes);
// Needs an index of at least 7 bits, because of the extension prefix and the seven-zero entry.
constexpr std::array<TCcittModeEntry, 1 << kCcittModeLookupBits> kCcittModeLookup = BuildModeLookup();
