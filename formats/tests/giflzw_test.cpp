#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/giflzw.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Packs codes least significant bit first and wraps them in sub-blocks of
// BlockSize bytes behind the code size byte, with the terminator.
Bytes MakeImageData(int CodeSize, const std::vector<std::pair<int, int>>& CodesAndWidths, size_t BlockSize = 255) {
  Bytes packed;
  uint32_t acc = 0;
  int bits = 0;
  for (auto [code, width] : CodesAndWidths) {
    acc |= static_cast<uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      packed.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) packed.push_back(static_cast<uint8_t>(acc));
  Bytes out{static_cast<uint8_t>(CodeSize)};
  for (size_t i = 0; i < packed.size(); i += BlockSize) {
    size_t n = std::min(BlockSize, packed.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(i), packed.begin() + static_cast<ptrdiff_t>(i + n));
  }
  out.push_back(0);
  return out;
}

TMemoryStream StreamOf(const Bytes& data) {
  TMemoryStream s;
  s.Write(data.data(), static_cast<int64_t>(data.size()));
  s.SetPosition(0);
  return s;
}

Bytes Encode(const Bytes& pixels, int height, int width, bool interlaced, int bits) {
  TMemoryStream s;
  GifLzwEncode(s, height, width, interlaced, pixels.data(), bits);
  return Bytes(s.Memory(), s.Memory() + s.Size());
}

// Decodes into a buffer pre-filled with Fill.
Bytes Decode(const Bytes& data, int height, int width, bool interlaced, uint8_t fill = 0xEE) {
  Bytes out(static_cast<size_t>(height) * static_cast<size_t>(width), fill);
  TMemoryStream s = StreamOf(data);
  GifLzwDecode(s, height, width, interlaced, out.data());
  return out;
}

// The sub-blocks of encoded data joined, without the code size byte.
Bytes JoinSubBlocks(const Bytes& data) {
  Bytes joined;
  for (size_t i = 1; i < data.size() && data[i] != 0; i += data[i] + 1u)
    joined.insert(joined.end(), data.begin() + static_cast<ptrdiff_t>(i + 1),
                  data.begin() + static_cast<ptrdiff_t>(i + 1 + data[i]));
  return joined;
}

Bytes Rechunk(const Bytes& data, size_t blockSize) {
  Bytes joined = JoinSubBlocks(data);
  Bytes out{data[0]};
  for (size_t i = 0; i < joined.size(); i += blockSize) {
    size_t n = std::min(blockSize, joined.size() - i);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), joined.begin() + static_cast<ptrdiff_t>(i), joined.begin() + static_cast<ptrdiff_t>(i + n));
  }
  out.push_back(0);
  return out;
}

Bytes RandomPixels(size_t count, int bits, uint32_t seed, int runLength = 1) {
  std::mt19937 rng(seed);
  Bytes p(count);
  uint8_t v = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i % static_cast<size_t>(runLength) == 0) v = static_cast<uint8_t>(rng() & ((1u << bits) - 1));
    p[i] = v;
  }
  return p;
}

std::string ErrorOf(const Bytes& data, int height, int width) {
  try {
    Decode(data, height, width, false);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "";
}

TEST(GifLzw, RoundTripsEveryDepthAndRowOrder) {
  for (int bits = 1; bits <= 8; ++bits) {
    for (bool interlaced : {false, true}) {
      for (int runLength : {1, 7}) {
        const int width = 61, height = 37;
        Bytes pixels = RandomPixels(width * height, bits, static_cast<uint32_t>(bits * 10 + runLength), runLength);
        Bytes data = Encode(pixels, height, width, interlaced, bits);
        EXPECT_EQ(Decode(data, height, width, interlaced), pixels)
            << "bits " << bits << " interlaced " << interlaced << " run " << runLength;
      }
    }
  }
}

TEST(GifLzw, InterlacedRowsOfEveryShortHeightRoundTrip) {
  for (int height = 1; height <= 17; ++height) {
    Bytes pixels(static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 3);
    EXPECT_EQ(Decode(Encode(pixels, height, 3, true, 5), height, 3, true), pixels) << "height " << height;
  }
}

TEST(GifLzw, InterlacedThreeRowsAreStoredInPassOrder) {
  Bytes rows{10, 11, 12};  // one pixel a row
  Bytes data = Encode(rows, 3, 1, true, 4);
  // Read back without interlacing: the stored order is row 0, row 2, row 1.
  EXPECT_EQ(Decode(data, 3, 1, false), (Bytes{10, 12, 11}));
  EXPECT_EQ(Decode(data, 3, 1, true), rows);
}

TEST(GifLzw, BilevelDataStartsWithCodeSizeTwoAndAThreeBitClear) {
  Bytes data = Encode(Bytes{0, 1, 1, 0}, 2, 2, false, 1);
  ASSERT_GE(data.size(), 3u);
  EXPECT_EQ(data[0], 2);
  EXPECT_EQ(data[2] & 7, 4);  // clear code 4 in the first three bits
  EXPECT_EQ(data.back(), 0);
}

TEST(GifLzw, EncoderWrites254ByteSubBlocksAndClearsAFullTable) {
  const int width = 256, height = 256;
  Bytes noise = RandomPixels(width * height, 8, 99);
  Bytes data = Encode(noise, height, width, false, 8);
  ASSERT_GT(data.size(), 600u);
  EXPECT_EQ(data[1], 254);
  EXPECT_EQ(data[2 + 254], 254);
  EXPECT_EQ(Decode(data, height, width, false), noise);
  // The same codes in 255-byte and in odd-sized sub-blocks decode the same.
  EXPECT_EQ(Decode(Rechunk(data, 255), height, width, false), noise);
  EXPECT_EQ(Decode(Rechunk(data, 1), height, width, false), noise);
  EXPECT_EQ(Decode(Rechunk(data, 100), height, width, false), noise);
}

TEST(GifLzw, HandMadeCodesIncludingTheCodeThatIsBeingDefined) {
  // Code size 2: clear 4, end 5, first free 6, codes 3 bits wide.
  // 1, 6 (= "1 1", defined by this very code), 2, end.
  Bytes data = MakeImageData(2, {{4, 3}, {1, 3}, {6, 3}, {2, 3}, {5, 3}});
  EXPECT_EQ(Decode(data, 1, 4, false), (Bytes{1, 1, 1, 2}));
}

TEST(GifLzw, DataWithoutALeadingClearCodeDecodes) {
  Bytes data = MakeImageData(2, {{3, 3}, {0, 3}, {6, 3}, {5, 3}});
  EXPECT_EQ(Decode(data, 1, 4, false), (Bytes{3, 0, 3, 0}));
}

TEST(GifLzw, UnknownCodeRightAfterAClearIsPixelZero) {
  Bytes data = MakeImageData(2, {{4, 3}, {7, 3}, {1, 3}, {5, 3}});
  EXPECT_EQ(Decode(data, 1, 2, false), (Bytes{0, 1}));
}

TEST(GifLzw, DataEndingEarlyFillsWhatItHas) {
  // No end code: the codes and the last byte's padding (one 4-bit code 0)
  // give four pixels; the others keep their values.
  EXPECT_EQ(Decode(MakeImageData(2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}}), 2, 4, false),
            (Bytes{1, 2, 3, 0, 0xEE, 0xEE, 0xEE, 0xEE}));
  // No data at all leaves the buffer untouched.
  EXPECT_EQ(Decode(Bytes{2, 0}, 1, 3, false), (Bytes{0xEE, 0xEE, 0xEE}));
  // Pixels beyond the last row are dropped.
  EXPECT_EQ(Decode(MakeImageData(2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 3}}), 1, 2, false), (Bytes{1, 2}));
}

TEST(GifLzw, TruncatedStreamsDecodeTheirPrefixWithoutError) {
  const int width = 40, height = 30;
  Bytes pixels = RandomPixels(width * height, 4, 5, 3);
  for (bool interlaced : {false, true}) {
    Bytes data = Encode(pixels, height, width, interlaced, 4);
    for (size_t cut : {size_t{1}, size_t{2}, size_t{3}, size_t{50}, data.size() / 2, data.size() - 2}) {
      Bytes part(data.begin(), data.begin() + static_cast<ptrdiff_t>(cut));
      Bytes out;
      ASSERT_NO_THROW(out = Decode(part, height, width, interlaced)) << cut;
      if (!interlaced) {
        // The decoded pixels are a prefix of the image; the rest is untouched.
        size_t n = 0;
        while (n < out.size() && out[n] == pixels[n]) ++n;
        for (size_t i = n; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "cut " << cut << " at " << i;
      }
    }
  }
}

TEST(GifLzw, StreamPositionEndsAfterTheTerminator) {
  Bytes data = Encode(Bytes{1, 2, 3, 4}, 2, 2, false, 2);
  data.push_back(0x3B);
  TMemoryStream s = StreamOf(data);
  Bytes out(4);
  GifLzwDecode(s, 2, 2, false, out.data());
  EXPECT_EQ(s.Position(), static_cast<int64_t>(data.size()) - 1);
  // Long chains are read ahead in blocks; the terminator falls at other
  // places of a block with each sub-block size, and the stream still stands
  // right after it, with every pixel decoded.
  const int width = 301, height = 203;
  const Bytes noise = RandomPixels(width * height, 8, 41);
  const Bytes encoded = Encode(noise, height, width, false, 8);
  for (size_t blockSize : {size_t{255}, size_t{1}, size_t{7}, size_t{100}}) {
    Bytes chain = Rechunk(encoded, blockSize);
    chain.push_back(0x3B);
    TMemoryStream cs = StreamOf(chain);
    Bytes pixels(noise.size());
    GifLzwDecode(cs, height, width, false, pixels.data());
    EXPECT_EQ(cs.Position(), static_cast<int64_t>(chain.size()) - 1) << blockSize;
    EXPECT_EQ(pixels, noise) << blockSize;
  }
}

TEST(GifLzw, CorruptDataRaises) {
  struct Case {
    const char* what;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"code size 1", Bytes{1, 1, 0x0C, 0}},
      {"code size 10", Bytes{10, 1, 0, 0}},
      {"code size 12", Bytes{12, 1, 0, 0}},
      {"missing code size", Bytes{}},
      {"end right after clear", MakeImageData(2, {{4, 3}, {5, 3}})},
      {"end after two clears", MakeImageData(2, {{4, 3}, {4, 3}, {5, 3}})},
      {"code above the first free code", MakeImageData(2, {{4, 3}, {1, 3}, {7, 3}})},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.data, 4, 4), "Corrupted GIF") << c.what;
}

TEST(GifLzw, FullTableWithoutAClearKeepsDecodingWithTheFullTable) {
  // Code size 2, one pixel per code at first: every code is a literal, so the
  // table fills after 4090 codes; then 12-bit codes go on without a clear.
  std::vector<std::pair<int, int>> codes{{4, 3}};
  Bytes expected;
  int width = 3, nextFree = 6;
  for (int i = 0; i < 4092; ++i) {
    const int pixel = i % 4;
    codes.push_back({pixel, width});
    expected.push_back(static_cast<uint8_t>(pixel));
    if (i > 0 && nextFree < 4096) {
      ++nextFree;
      if (nextFree == (1 << width) && width < 12) ++width;
    }
  }
  ASSERT_EQ(width, 12);
  // Code 6 is "0 1", defined by the first two literals.
  codes.push_back({6, 12});
  expected.insert(expected.end(), {0, 1});
  codes.push_back({2, 12});
  expected.push_back(2);
  codes.push_back({5, 12});
  Bytes data = MakeImageData(2, codes);
  EXPECT_EQ(Decode(data, 1, static_cast<int>(expected.size()), false), expected);
}

// The bound readers size frames by is never below what data can code: the
// longest strings (each code the one being defined, then the longest entry
// of a full table) and a uniform picture of our encoder.
TEST(GifLzw, MostPixelsIsNoLessThanTheLongestStringsCode) {
  std::vector<std::pair<int, int>> codes{{4, 3}, {0, 3}};
  int64_t pixels = 1;
  int width = 3, nextFree = 6;
  for (; nextFree < 4096; ++nextFree) {
    codes.push_back({nextFree, width});
    pixels += nextFree - 4;  // code 6 stands for 2 pixels, 7 for 3, ...
    if (nextFree + 1 == (1 << width) && width < 12) ++width;
  }
  for (int i = 0; i < 100; ++i) codes.push_back({4095, 12});
  pixels += 100 * int64_t{4095 - 4};
  const Bytes data = MakeImageData(2, codes);
  const Bytes decoded = Decode(data, 1, static_cast<int>(pixels), false);
  EXPECT_EQ(decoded.back(), 0) << "every pixel decoded";
  EXPECT_GE(GifLzwMostPixels(static_cast<int64_t>(JoinSubBlocks(data).size())), pixels);

  const Bytes uniform = Encode(Bytes(3000 * 3001, 0), 3001, 3000, false, 8);
  EXPECT_GE(GifLzwMostPixels(static_cast<int64_t>(JoinSubBlocks(uniform).size())), 3000 * 3001);
  EXPECT_EQ(GifLzwMostPixels(0), 0);
}

}  // namespace
