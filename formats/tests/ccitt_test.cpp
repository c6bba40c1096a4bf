/*
 * Encodes bit-packed rows with four CCITT codings and decodes them again, checking the result
 * against hand-written bit strings and against the source rows. CcittEncode and CcittDecode drive
 * the row functions one row at a time and hold the state that links the rows: unfinished output
 * bits and a reference row when coding, a read position and a reference row when decoding. Source
 * rows hold black as 1 and decoded rows hold it as 0, so comparisons with source rows go through
 * AsDecoded. SampleRows supplies mixed pictures for the round trips and for the cut stream of the
 * damaged-data test.
 */
#include "formats/ccitt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/base/rsutils.h"
#include "platform/core/streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes StreamBytes(TMemoryStream& s) { return Bytes(s.Memory(), s.Memory() + s.Size()); }

// Bits written as '0'/'1' characters, padded with zeros to whole bytes.
Bytes FromBits(const std::string& bits) {
  // The size rounds up, so 17 characters give 3 bytes. The first character lands in the top bit of
  // its byte: character 9 becomes 0x40 of byte 1.
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return out;
}

// Spans are half open, from included and to excluded: {0, 3} at width 8 gives 0xE0.
Bytes RowOf(int32_t width, const std::vector<std::pair<int32_t, int32_t>>& blackSpans) {
  Bytes row((width + 7) / 8, 0);
  for (auto [from, to] : blackSpans)
    for (int32_t x = from; x < to; ++x) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return row;
}

// The encoders code 1 bits as black; the decoders give black as 0 bits.
Bytes AsDecoded(const Bytes& row, int32_t width) {
  Bytes out(row.size());
  for (size_t i = 0; i < row.size(); ++i) out[i] = static_cast<uint8_t>(~row[i]);
  // Inverting also turns the padding to 1, while decoded rows keep it 0. At width 5 the mask is
  // 0xF8. A width of whole bytes must skip this step, because the shift by 8 would leave a mask of
  // 0 and erase the last byte.
  if (width % 8) out.back() &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  return out;
}

// MH rows have no end-of-line code and are padded to whole bytes. G3 puts an EOL before each row,
// G3_2D adds a tag bit that tells one- from two-dimensional rows, and G4 codes rows against the
// row before without any EOL between them.
enum class Coding { MH, G3, G3_2D, G4 };

Bytes CcittEncode(Coding coding, const std::vector<Bytes>& rows, int32_t width) {
  TMemoryStream s;
  // These live outside the loop because a row's code may end inside a byte; the next row then
  // continues in that same byte.
  int pendingBits = 0;
  uint8_t pendingByte = 0;
  const uint8_t* ref = nullptr;
  for (const Bytes& row : rows) {
    switch (coding) {
      case Coding::MH: CcittEncodeMHRow(row.data(), width, s); break;
      case Coding::G3: CcittEncode1DRow(row.data(), width, s, pendingBits, pendingByte); break;
      case Coding::G3_2D: CcittEncodeG3Row(row.data(), width, s, ref, pendingBits, pendingByte); break;
      case Coding::G4: CcittEncodeG4Row(row.data(), width, s, ref, pendingBits, pendingByte); break;
    }
  }
  // A call with a null row and width 0 closes the stream. It writes out the last partial byte,
  // after one EOL for G3_2D and two for G4. MH has nothing to close, as its rows already end on a
  // byte.
  switch (coding) {
    case Coding::MH: break;
    case Coding::G3: CcittEncode1DRow(nullptr, 0, s, pendingBits, pendingByte); break;
    case Coding::G3_2D: CcittEncodeG3Row(nullptr, 0, s, ref, pendingBits, pendingByte); break;
    case Coding::G4: CcittEncodeG4Row(nullptr, 0, s, ref, pendingBits, pendingByte); break;
  }
  // Bits still pending here would be missing from the returned bytes.
  EXPECT_EQ(pendingBits, 0);
  return StreamBytes(s);
}

// Decodes rows from exactly the data given, as the TIFF reader walks a strip.
std::vector<Bytes> CcittDecode(Coding coding, const Bytes& data, int32_t width, int rows, int fillOrder = 1) {
  std::vector<Bytes> out;
  const std::span<const uint8_t> all(data);
  // The first two-dimensional row is coded against an imaginary white row, which is all 1 bits in
  // decoded form. The loop itself never copies a row into ref.
  Bytes ref((width + 7) / 8, 0xFF);
  int64_t bitPos = 0, bytePos = 0;
  for (int y = 0; y < rows; ++y) {
    // The alternating pattern makes bytes that the decoder fails to write visible in the
    // comparisons.
    Bytes row((width + 7) / 8, 0xAA);
    switch (coding) {
      case Coding::MH:
        // MH rows start on byte boundaries, so this position counts bytes where the other codings
        // count bits. The clamp keeps the subspan offset legal even if the position passes the end
        // of the data.
        bytePos += CcittDecodeMHRow(row.data(), all.subspan(std::min<size_t>(bytePos, all.size())), width, fillOrder);
        break;
      case Coding::G3: bitPos = CcittDecode1DRow(row.data(), all, width, fillOrder, bitPos); break;
      case Coding::G3_2D:
      // One decoder serves both codings, and no argument tells it which of them it reads.
      case Coding::G4: bitPos = CcittDecode2DRow(row.data(), all, width, fillOrder, bitPos, ref.data()); break;
    }
    out.push_back(row);
  }
  return out;
}

TEST(CcittTest, WhiteFaxLineCodesAsTheLongestWhiteMakeUp) {
  const int32_t width = 1728;
  const Bytes white(width / 8, 0);
  TMemoryStream s;
  CcittEncodeMHRow(white.data(), width, s);
  // Make-up 1728 (010011011), terminating 0 (00110101), padding.
  EXPECT_EQ(StreamBytes(s), FromBits("01001101100110101"));

  Bytes coded = StreamBytes(s);
  coded.push_back(0x55);  // the next row's first byte stays unread
  Bytes row(width / 8, 0);
  // The codes take 9 + 8 = 17 bits, hence 3 bytes. The row started as 0, which is black in decoded
  // form, so white pixels can only come from the decoder.
  EXPECT_EQ(CcittDecodeMHRow(row.data(), coded, width, 1), 3);
  EXPECT_EQ(row, Bytes(width / 8, 0xFF));
}

// A run is split into make-up codes, largest first, and one terminating code for the remaining 0
// to 63 pixels: 3000 = 2560 + 384 + 56. The terminating code is written even when nothing remains,
// as in 2624 = 2560 + 64 + 0.
TEST(CcittTest, RunsCodeAsTheStandardSays) {
  struct Case {
    const char* name;
    int32_t width;
    std::vector<std::pair<int32_t, int32_t>> black;
    std::string bits;
  };
  const Case cases[] = {
      // A white run of 0 first, black 3 (10), white 5 (1100).
      {"starts black",
       8,
       {{0, 3}},
       "00110101"
       "10"
       "1100"},
      // 2560 (000000011111), 384 (00110111), 56 (01011001).
      {"long white run",
       3000,
       {},
       "000000011111"
       "00110111"
       "01011001"},
      // White 0, then black 2560 + 64 (0000001111) + 0 (0000110111).
      {"long black run",
       2624,
       {{0, 2624}},
       "00110101"
       "000000011111"
       "0000001111"
       "0000110111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s;
    CcittEncodeMHRow(RowOf(c.width, c.black).data(), c.width, s);
    EXPECT_EQ(StreamBytes(s), FromBits(c.bits));
  }
}

TEST(CcittTest, GroupThreeFramesEveryRowWithEndOfLineCodes) {
  const int32_t width = 8;
  const std::vector<Bytes> rows = {RowOf(width, {}), RowOf(width, {})};
  const std::string eol = "000000000001";
  // One-dimensional: EOL before each row (white 8 is 10011), no closing code.
  EXPECT_EQ(CcittEncode(Coding::G3, rows, width), FromBits(eol + "10011" + eol + "10011"));
  // Two-dimensional: EOL and tag 1 with a 1D row, EOL and tag 0 with a V0, one closing EOL.
  EXPECT_EQ(CcittEncode(Coding::G3_2D, rows, width), FromBits(eol + "1" + "10011" + eol + "0" + "1" + eol));
}

// The row equals the imaginary white row above it, so a single V0 bit describes all 1728 pixels.
// The two EOL codes after it close the stream.
TEST(CcittTest, GroupFourWhiteRowIsOneVerticalCode) {
  const int32_t width = 1728;
  const std::string eol = "000000000001";
  EXPECT_EQ(CcittEncode(Coding::G4, {RowOf(width, {})}, width), FromBits("1" + eol + eol));
}

TEST(CcittTest, EndOfLineCodesWithFillAreSkippedAtTheRowStart) {
  const int32_t width = 8;
  // Fill zeros before each EOL, then a white 8.
  const Bytes data = FromBits(
      "0000"
      "000000000001"
      "10011"
      "0000000000000000000000000000000000001"
      "10011");
  // An EOL is at least eleven zeros and a 1, so any extra zeros in front belong to the same code.
  const auto rows = CcittDecode(Coding::G3, data, width, 2);
  EXPECT_EQ(rows[0], Bytes{0xFF});
  EXPECT_EQ(rows[1], Bytes{0xFF});
}

TEST(CcittTest, EndOfLineInsideARowEndsItWhiteAndStartsTheNext) {
  const int32_t width = 16;
  // White 2 (0111), black 2 (11), then the next row's EOL and white 16 (101010).
  const Bytes data = FromBits(
      "0111"
      "11"
      "000000000001"
      "101010");
  const auto rows = CcittDecode(Coding::G3, data, width, 2);
  // Pixels 2 and 3 are the black 0 bits, which makes 11001111, or 0xCF. The 12 pixels that were
  // never coded become white.
  EXPECT_EQ(rows[0], (Bytes{0xCF, 0xFF}));
  EXPECT_EQ(rows[1], (Bytes{0xFF, 0xFF}));
}

// Rows of every kind of structure: long runs, single pixels, noise.
std::vector<Bytes> SampleRows(int32_t width, int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Bytes> rows;
  for (int y = 0; y < count; ++y) {
    Bytes row((width + 7) / 8, 0);
    // Kind 3 has black edges only in odd rows, so rows 8 and 18 are entirely white. At width 5200
    // kind 2 makes a black run of 3464 pixels, longer than the largest make-up code.
    const int kind = y % 5;
    for (int32_t x = 0; x < width; ++x) {
      bool black = false;
      switch (kind) {
        case 0: black = random() % 2; break;                              // noise
        case 1: black = (x / 3 + y) % 7 == 0; break;                      // thin strokes
        case 2: black = x > width / 3 && x < width - 2; break;            // a long black run
        case 3: black = y % 2 ? x == 0 || x == width - 1 : false; break;  // edges only
        case 4: black = random() % 50 == 0; break;                        // sparse dots
      }
      if (black) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CcittTest, EveryCodingRoundTripsInBothFillOrders) {
  // The widths lie around the limits of the format: whole bytes, 64 as the first make-up code, and
  // 2560 as the largest. A white row of 5200 needs that largest code twice.
  for (int32_t width : {1, 7, 8, 9, 63, 64, 65, 1728, 2561, 5200}) {
    const std::vector<Bytes> rows = SampleRows(width, 23, static_cast<uint32_t>(width));
    for (Coding coding : {Coding::MH, Coding::G3, Coding::G3_2D, Coding::G4}) {
      SCOPED_TRACE("width " + std::to_string(width) + " coding " + std::to_string(static_cast<int>(coding)));
      Bytes data = CcittEncode(coding, rows, width);
      for (int fillOrder : {1, 2}) {
        // The bits are reversed in place, so fill order 1 has to be tested first, while the data
        // is still as encoded.
        if (fillOrder == 2)
          for (uint8_t& b : data) ReverseBits8(b);
        const auto decoded = CcittDecode(coding, data, width, static_cast<int>(rows.size()), fillOrder);
        for (size_t y = 0; y < rows.size(); ++y) ASSERT_EQ(decoded[y], AsDecoded(rows[y], width)) << "row " << y;
      }
    }
  }
}

TEST(CcittTest, PendingBitsCarryAcrossCalls) {
  const int32_t width = 5;
  TMemoryStream s;
  int pendingBits = 0;
  uint8_t pendingByte = 0;
  // EOL and white 5 (1100): 16 bits.
  CcittEncode1DRow(RowOf(width, {}).data(), width, s, pendingBits, pendingByte);
  EXPECT_EQ(s.Size(), 2);
  EXPECT_EQ(pendingBits, 0);
  // EOL, white 0 (00110101), black 1 (010), white 4 (1011): 27 bits.
  CcittEncode1DRow(RowOf(width, {{0, 1}}).data(), width, s, pendingBits, pendingByte);
  // The 27 bits follow two full bytes: three more bytes are complete and 3 bits wait for the next
  // call.
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(pendingBits, 3);
  // Closing pads the 3 waiting bits to a sixth byte and adds no EOL.
  CcittEncode1DRow(nullptr, 0, s, pendingBits, pendingByte);
  EXPECT_EQ(pendingBits, 0);
  EXPECT_EQ(StreamBytes(s), FromBits("000000000001"
                                     "1100"
                                     "000000000001"
                                     "00110101"
                                     "010"
                                     "1011"));
}

// Data the encoders never make: nothing is read outside it, nothing written
// past the row, and every row ends.
TEST(CcittTest, HostileDataStaysInsideItsBuffers) {
  std::mt19937 random(7);
  std::vector<Bytes> inputs = {Bytes(64, 0x00), Bytes(64, 0xFF), Bytes{}, Bytes{0x00},
                               FromBits("0000001111"
                                        "1")};
  for (int i = 0; i < 40; ++i) {
    Bytes b(1 + random() % 300);
    for (uint8_t& v : b) v = static_cast<uint8_t>(random());
    inputs.push_back(b);
  }
  const Bytes g4 = CcittEncode(Coding::G4, SampleRows(300, 20, 3), 300);
  // Half of a valid stream gives codes that are correct up to the point where the data stops.
  inputs.emplace_back(g4.begin(), g4.begin() + static_cast<ptrdiff_t>(g4.size() / 2));
  for (const Bytes& input : inputs) {
    for (int32_t width : {3, 300}) {  // both leave padding bits in the last byte
      // G4 is not listed because CcittDecode handles it exactly as G3_2D.
      for (Coding coding : {Coding::MH, Coding::G3, Coding::G3_2D}) {
        // The vectors are sized exactly, so the address sanitizer sees any stray access.
        const auto rows = CcittDecode(coding, input, width, 30);
        // The mask is 0x1F for width 3 and 0x0F for width 300. CcittDecode fills rows with 0xAA
        // first, which has bits set in both masks, so the decoder must have cleared them.
        for (const Bytes& row : rows) EXPECT_EQ(row.back() & (0xFF >> (width % 8)), 0) << "padding bits stay 0";
      }
    }
  }
}

}  // namespace
