/*
 * Exercises the bitmap routines on small in-memory bitmaps: colour values, bit-run copies,
 * whole-bitmap operations, conversion between 1 and 24 bits, and reduction to two colours. Most
 * tests build a bitmap with NewBitmap, give it known pixels, run one routine and read the result
 * back through PixelAt, BitAt or raw scan lines. Expected values come from hand-worked numbers or
 * a slow pixel-by-pixel model, not from the routine under test. Row padding is checked separately,
 * because the pixel readers never see it.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/tests/bitmappixels.h"
#include "platform/core/exceptions.h"

using namespace bitmappixels;

namespace {

const TRsRGB kBlack{0, 0, 0}, kWhite{255, 255, 255};

// Hands out a fresh copy for each conversion, since a conversion writes its own PercentPerRow into
// the object it is given.
TFilterProgress Quiet() { return NullProgress; }

// Adds each bit as 0 or 1, so "white" here means a set bit whatever the colour table says. It
// suits one-bit bitmaps only.
int CountWhite(const TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += BitAt(b, x, y);
  return n;
}

// The bits of row y past the last pixel, up to the row stride.
bool PaddingClear(const TBitmap& b, int y) {
  const uint8_t* row = b.ScanLine(y);
  int bits = b.BitsPerPixel();
  // Bit 0 of a byte is its highest bit, as in the pixel order. A one-bit row of 3 pixels with a
  // 4-byte stride has bits 3 to 31 checked; a 24-bit row of 7 pixels has bits 168 to 191.
  for (int64_t bit = int64_t{b.Width()} * bits; bit < int64_t{b.RowBytes()} * 8; ++bit)
    if ((row[bit >> 3] >> (7 - (bit & 7))) & 1) return false;
  return true;
}

}  // namespace

TEST(ColourValues, TriplesPackedColoursAndTColors) {
  // The arguments come red first but the triple is stored blue first, so blue 0x33 lands in the
  // first member.
  TRsRGB c = RGBToTriple(0x11, 0x22, 0x33);
  EXPECT_EQ(c, (TRsRGB{0x33, 0x22, 0x11}));
  EXPECT_EQ(PackTriple(c), 0x112233u);
  EXPECT_EQ(TripleToColor(0xAA112233), 0x332211) << "red and blue exchanged, byte 3 cleared";
  EXPECT_EQ(ColorToTriple(RGB(0x11, 0x22, 0x33)), c);
  // clBtnFace names a system colour and holds no RGB value itself, so the expected triple is taken
  // from the running system and does not depend on its theme.
  uint32_t face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ColorToTriple(clBtnFace), RGBToTriple(GetRValue(face), GetGValue(face), GetBValue(face)));
  // The two values differ only in byte 3, which the comparison ignores; the next pair differs in
  // the lowest byte, which counts.
  EXPECT_TRUE(SameTriple(0x11112233, 0x22112233));
  EXPECT_FALSE(SameTriple(0x112233, 0x112234));
}

TEST(ColourValues, NearestPaletteIndexPrefersTheFirstOfEqualEntries) {
  const TRsRGB table[] = {{10, 10, 10}, {30, 30, 30}, {20, 20, 21}, {20, 20, 20}};
  // Only the first two entries are searched. 10 and 30 both lie 10 away from 20 in every channel,
  // so replacing the best entry on an equal distance would return 1.
  EXPECT_EQ(NearestPaletteIndex(table, 2, TRsRGB{20, 20, 20}), 0) << "a tie keeps the lower index";
  // Entry 2 misses by 1 in one channel and entry 3 is exact, so the search must not stop at a
  // close match.
  EXPECT_EQ(NearestPaletteIndex(table, 4, TRsRGB{20, 20, 20}), 3) << "strictly nearer wins";
  EXPECT_EQ(NearestPaletteIndex(table, 4, TRsRGB{31, 29, 30}), 1);
  // An empty table also gives 0, so a caller cannot take the result as proof that entry 0 exists.
  EXPECT_EQ(NearestPaletteIndex(table, 0, TRsRGB{20, 20, 20}), 0);
}

TEST(ColourValues, SwapPaletteRBTouchesCountEntries) {
  TRsRGB table[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  SwapPaletteRB(table, 2);
  EXPECT_EQ(table[0], (TRsRGB{3, 2, 1}));
  EXPECT_EQ(table[1], (TRsRGB{6, 5, 4}));
  EXPECT_EQ(table[2], (TRsRGB{7, 8, 9}));
}

TEST(CopyBits, ThreeBitsAtOffsetSixChangeOnlyTheirBits) {
  const uint8_t source[] = {0xA0};  // 1 0 1
  uint8_t zeros[] = {0x00, 0x00, 0x00};
  // The arguments are target, source, target offset, count and source offset. The bits 1, 0, 1 go
  // to bits 6 and 7 of byte 0 and bit 0 of byte 1, which gives 0x02 and 0x80.
  CopyBits(zeros, source, 6, 3, 0);
  EXPECT_EQ((std::vector<int>(zeros, zeros + 3)), (std::vector<int>{0x02, 0x80, 0x00}));
  const uint8_t inverse[] = {0x40};  // 0 1 0
  uint8_t ones[] = {0xFF, 0xFF, 0xFF};
  // The same run over set bits shows that zeros are written too: 0, 1, 0 turns 0xFF, 0xFF into
  // 0xFD, 0x7F. A copy that merely ORs bits in would pass the first half and fail here.
  CopyBits(ones, inverse, 6, 3, 0);
  EXPECT_EQ((std::vector<int>(ones, ones + 3)), (std::vector<int>{0xFD, 0x7F, 0xFF}));
}

TEST(CopyBits, MatchesABitByBitCopyForEveryAlignment) {
  // The fixed seed makes a failing combination repeatable.
  std::mt19937 rng(7);
  // Offsets 0 to 16 cover each bit position in a byte, with and without whole bytes to skip.
  // Counts 0 to 40 run from nothing, where a buffer may be empty and its data pointer null, to
  // five whole bytes.
  for (int sourceOffset = 0; sourceOffset < 17; ++sourceOffset)
    for (int targetOffset = 0; targetOffset < 17; ++targetOffset)
      for (int count = 0; count < 41; ++count) {
        // Both buffers end with the run, so a read or write past it is caught by the sanitizer.
        std::vector<uint8_t> source((sourceOffset + count + 7) / 8), target((targetOffset + count + 7) / 8);
        for (auto& b : source) b = uint8_t(rng());
        for (auto& b : target) b = uint8_t(rng());
        // Starting from the target's random contents makes the comparison cover the bits before
        // and after the run as well.
        std::vector<uint8_t> expected = target;
        for (int i = 0; i < count; ++i) {
          int s = sourceOffset + i, t = targetOffset + i;
          bool bit = (source[s / 8] >> (7 - s % 8)) & 1;
          // Clears the target bit first and then sets it if needed, so the old random bit cannot
          // survive.
          expected[t / 8] = uint8_t((expected[t / 8] & ~(0x80 >> (t % 8))) | (bit ? 0x80 >> (t % 8) : 0));
        }
        CopyBits(target.data(), source.data(), targetOffset, count, sourceOffset);
        ASSERT_EQ(target, expected) << "source offset " << sourceOffset << " target offset " << targetOffset
                                    << " count " << count;
      }
}

TEST(WholeBitmaps, InvertBitmapBitsInvertsEveryByteWithPadding) {
  auto b = NewBitmap(pf1bit, 3, 2);
  b->ScanLine(0)[0] = 0xA0;
  // Padding is inverted along with the pixels: 0xA0 holds three pixels and five unused bits, and
  // all eight flip to 0x5F. Code that relies on clear padding has to clear it again afterwards.
  InvertBitmapBits(*b);
  EXPECT_EQ(b->ScanLine(0)[0], 0x5F);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(b->ScanLine(0)[i], 0xFF);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b->ScanLine(1)[i], 0xFF);
}

TEST(WholeBitmaps, CopyBitmapTakesFormatSizeAndPixels) {
  auto source = NewBitmap(pf24bit, 7, 3);
  FillRandom(*source, 1);
  // Differs from the source in format, width and height, so nothing can match by chance.
  auto target = NewBitmap(pf1bit, 2, 9);
  CopyBitmap(*source, *target);
  ASSERT_EQ(target->PixelFormat(), pf24bit);
  ASSERT_EQ(target->Width(), 7);
  ASSERT_EQ(target->Height(), 3);
  EXPECT_TRUE(std::equal(source->Bits(), source->Bits() + source->ImageSize(), target->Bits()));

  TBitmap empty;
  empty.SetPixelFormat(pf1bit);
  // A source without pixels still gives a usable target: its format is taken over, but the size
  // becomes 1 by 1, not 0 by 0.
  CopyBitmap(empty, *target);
  EXPECT_EQ(target->PixelFormat(), pf1bit);
  EXPECT_EQ(target->Width(), 1);
  EXPECT_EQ(target->Height(), 1);
}

// Only the part of the rectangle inside the bitmap changes, in every row of
// it; an odd width leaves the row padding alone.
TEST(WholeBitmaps, FillRect24FillsTheClippedRectangle) {
  const TRsRGB before{1, 2, 3}, fill{0x10, 0x20, 0x30};  // blue, green, red
  // In order: overhanging the top left, overhanging the bottom right, exactly the bitmap, empty,
  // and wholly to the right of it. Right and Bottom are exclusive, so the first clips to columns 0
  // to 2 and rows 0 and 1.
  const TRect cases[] = {Rect(-2, -1, 3, 2), Rect(2, 1, 9, 9), Rect(0, 0, 7, 5), Rect(3, 3, 3, 4), Rect(8, 0, 9, 5)};
  for (const TRect& r : cases) {
    auto b = NewBitmap(pf24bit, 7, 5);
    Fill(*b, before);
    // The colour argument has red in its lowest byte: 0x102030 is blue 0x10, green 0x20 and red
    // 0x30, the same colour as the triple above.
    FillRect24(*b, r, 0x102030);
    const TRect inside = IntersectRect(r, Rect(0, 0, 7, 5));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool in = x >= inside.Left && x < inside.Right && y >= inside.Top && y < inside.Bottom;
        EXPECT_EQ(PixelAt(*b, x, y), in ? fill : before) << x << "," << y;
      }
    // Seven pixels take bytes 0 to 20 of a 24-byte row, so byte 21 is the first one that a fill
    // running too far would hit.
    for (int y = 0; y < 5; ++y) EXPECT_EQ(b->ScanLine(y)[21], 0) << "padding of row " << y;
  }
}

TEST(WholeBitmaps, CopyBitmapRectCopiesTheResolvedRectangle) {
  auto source = NewBitmap(pf24bit, 5, 4);
  // Each pixel records its own column and row, so a shifted or transposed copy cannot pass.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(*source, x, y, TRsRGB{uint8_t(x), uint8_t(y), 7});
  // The end coordinates are inclusive, -1 stands for the last column or row, and larger values are
  // cut back. With 5 columns and 4 rows, (2,1)-(99,2) ends at column 4 and gives 3 by 2;
  // (0,0)-(0,0) is one pixel, not the whole image.
  struct Case { int x1, y1, x2, y2, left, top, width, height; };
  for (const Case& c : {Case{0, 0, 0, 0, 0, 0, 1, 1}, Case{1, 1, -1, -1, 1, 1, 4, 3}, Case{2, 1, 99, 2, 2, 1, 3, 2},
                        Case{4, 3, 4, 3, 4, 3, 1, 1}, Case{0, 2, 4, 99, 0, 2, 5, 2}}) {
    TBitmap target;
    CopyBitmapRect(*source, target, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(target.Width(), c.width) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    ASSERT_EQ(target.Height(), c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) EXPECT_EQ(PixelAt(target, x, y), PixelAt(*source, c.left + x, c.top + y));
      EXPECT_TRUE(PaddingClear(target, y));
    }
  }
}

TEST(WholeBitmaps, CopyBitmapRectOfBitsStartsAtAnyColumn) {
  auto source = NewBitmap(pf1bit, 19, 3);
  FillRandom(*source, 2);
  TBitmap target;
  // Columns 3 to 14 make 12 pixels. They start in the middle of a source byte but at bit 0 of the
  // target, so every row has to be shifted.
  CopyBitmapRect(*source, target, 3, 1, 14, 2);
  ASSERT_EQ(target.PixelFormat(), pf1bit);
  ASSERT_EQ(target.Width(), 12);
  ASSERT_EQ(target.Height(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(BitAt(target, x, y), BitAt(*source, 3 + x, 1 + y)) << x << "," << y;
}

TEST(WholeBitmaps, CopyBitmapRectOutsideTheImageRaises) {
  auto source = NewBitmap(pf24bit, 5, 4);
  TBitmap target, empty;
  // The refused cases are an end left of the start, a negative start (-1 has its special meaning
  // only as an end), a start one past the last column, and a source without pixels.
  EXPECT_THROW(CopyBitmapRect(*source, target, 3, 0, 2, 1), EInvalidGraphicOperation);
  EXPECT_THROW(CopyBitmapRect(*source, target, -1, 0, 2, 1), EInvalidGraphicOperation);
  EXPECT_THROW(CopyBitmapRect(*source, target, 5, 0, -1, -1), EInvalidGraphicOperation);
  EXPECT_THROW(CopyBitmapRect(empty, target, 0, 0, -1, -1), EInvalidGraphicOperation);
}

TEST(Conversions, OneToTwentyFourBitShowsOneAsWhiteWhateverThePalette) {
  // Widths 1 to 17 leave every possible number of pixels in the last source byte, including rows
  // that fill it exactly.
  for (int width = 1; width <= 17; ++width) {
    auto source = NewBitmap(pf1bit, width, 3);
    // Entry 0 is white and entry 1 black here. A conversion that looked the bits up in this table
    // would come out inverted.
    source->SetColorTable({TRGBQuad{255, 255, 255, 0}, TRGBQuad{0, 0, 0, 0}});
    FillRandom(*source, unsigned(width));
    TBitmap target;
    TFilterProgress progress = Quiet();
    Convert1To24Bit(*source, target, progress);
    ASSERT_EQ(target.PixelFormat(), pf24bit);
    ASSERT_EQ(target.Width(), width);
    ASSERT_EQ(target.Height(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(PixelAt(target, x, y), BitAt(*source, x, y) ? kWhite : kBlack) << width << ": " << x << "," << y;
      EXPECT_TRUE(PaddingClear(target, y)) << width;
    }
  }
}

TEST(Conversions, ProgressIsReportedAfterEachRow) {
  auto source = NewBitmap(pf1bit, 9, 3);
  std::vector<int> reported;
  TFilterProgress progress;
  progress.OnProgress = [&](TObject*, int per) { reported.push_back(per); };
  TBitmap target;
  Convert1To24Bit(*source, target, progress);
  // The divisor is the row count plus a half, so three rows advance by 28.57 each. The running
  // totals 28.57, 57.14 and 85.71 are reported truncated, and 100 is never reached.
  EXPECT_DOUBLE_EQ(progress.PercentPerRow, 100 / 3.5);
  EXPECT_EQ(reported, (std::vector<int>{28, 57, 85}));
  reported.clear();
  // Reuses the progress object and the 24-bit result, so the second pass must restart its count
  // for the same three values to appear.
  ConvertTo1Bit(target, progress);
  EXPECT_EQ(reported, (std::vector<int>{28, 57, 85}));
}

TEST(Conversions, OtherFormatsBecomeTwentyFourBitCopies) {
  auto source = NewBitmap(pf8bit, 3, 2);
  source->ScanLine(1)[2] = 215;  // white in the default table
  TBitmap target;
  TFilterProgress progress = Quiet();
  // Unlike one-bit input, an 8-bit source goes through its colour table: index 215 becomes white
  // and index 0 black.
  Convert1To24Bit(*source, target, progress);
  ASSERT_EQ(target.PixelFormat(), pf24bit);
  EXPECT_EQ(PixelAt(target, 2, 1), kWhite);
  EXPECT_EQ(PixelAt(target, 0, 0), kBlack);
}

TEST(Conversions, DitherTurnsWhiteWhiteBlackBlackAndGreyHalfWhite) {
  // 64 by 64 gives 4096 pixels. Mid grey should turn about 2048 of them white, with a tolerance of
  // 64 either way, which is one pixel in each 8 by 8 block.
  struct Case { uint8_t level; int low, high; };
  for (const Case& c : {Case{255, 4096, 4096}, Case{0, 0, 0}, Case{128, 1984, 2112}}) {
    auto b = NewBitmap(pf24bit, 64, 64);
    Fill(*b, TRsRGB{c.level, c.level, c.level});
    TFilterProgress progress = Quiet();
    ConvertTo1Bit(*b, progress);
    ASSERT_EQ(b->PixelFormat(), pf1bit);
    ASSERT_EQ(b->Width(), 64);
    ASSERT_EQ(b->Height(), 64);
    int white = CountWhite(*b);
    EXPECT_GE(white, c.low) << int(c.level);
    EXPECT_LE(white, c.high) << int(c.level);
  }
}

TEST(Conversions, DitherThresholdsAreIndexedByColumnThenRow) {
  // Luminance 12 scales to level 3: only the thresholds 0, 1 and 2 are passed.
  auto b = NewBitmap(pf24bit, 8, 8);
  Fill(*b, TRsRGB{12, 12, 12});
  TFilterProgress progress = Quiet();
  ConvertTo1Bit(*b, progress);
  std::vector<std::pair<int, int>> white;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (BitAt(*b, x, y)) white.emplace_back(x, y);
  // The pairs are column, then row. Exchanging the two indices would put (4,0) in place of (0,4);
  // the other two positions look the same either way.
  EXPECT_EQ(white, (std::vector<std::pair<int, int>>{{0, 0}, {0, 4}, {4, 4}}));
}

TEST(Conversions, DitherOfOddWidthsKeepsPaddingClear) {
  for (int width = 1; width <= 17; ++width) {
    auto b = NewBitmap(pf24bit, width, 2);
    // White sets every pixel bit, so a dither that went on to the end of the last byte would leave
    // set bits in the padding.
    Fill(*b, kWhite);
    TFilterProgress progress = Quiet();
    ConvertTo1Bit(*b, progress);
    EXPECT_EQ(CountWhite(*b), 2 * width);
    EXPECT_TRUE(PaddingClear(*b, 0) && PaddingClear(*b, 1)) << width;
  }
}

TEST(Conversions, DitherLeavesOtherFormatsAlone) {
  auto b = NewBitmap(pf1bit, 9, 2);
  FillRandom(*b, 3);
  // The conversion works in place, so the bytes are saved first for comparison.
  std::vector<uint8_t> before(b->Bits(), b->Bits() + b->ImageSize());
  TFilterProgress progress = Quiet();
  ConvertTo1Bit(*b, progress);
  EXPECT_EQ(std::vector<uint8_t>(b->Bits(), b->Bits() + b->ImageSize()), before);
}

TEST(Bilevel, NotTwoColoursGivesNothing) {
  TRsRGB c0, c1;
  auto one = NewBitmap(pf24bit, 4, 3);
  Fill(*one, TRsRGB{9, 9, 9});
  EXPECT_EQ(MakeBilevelBitmap(*one, c0, c1), nullptr);
  auto three = NewBitmap(pf24bit, 4, 3);
  SetPixel(*three, 1, 0, kWhite);
  // The extra colour sits in the very last pixel, so the scan may not settle for two colours
  // before it has seen the whole image.
  SetPixel(*three, 3, 2, TRsRGB{1, 2, 3});
  EXPECT_EQ(MakeBilevelBitmap(*three, c0, c1), nullptr);
  // A one-bit source gives null as well, so null does not by itself mean that there were too many
  // colours.
  auto bits = NewBitmap(pf1bit, 4, 3);
  EXPECT_EQ(MakeBilevelBitmap(*bits, c0, c1), nullptr);
  TBitmap empty;
  EXPECT_EQ(MakeBilevelBitmap(empty, c0, c1), nullptr);
}

TEST(Bilevel, BlackIsColourZeroWhicheverComesFirst) {
  for (TRsRGB first : {kBlack, kWhite}) {
    auto b = NewBitmap(pf24bit, 11, 3);
    Fill(*b, first);
    TRsRGB other = first == kBlack ? kWhite : kBlack;
    // Column 10 lies in the second byte of the row, so the bit position has to carry over into a
    // new byte.
    SetPixel(*b, 10, 0, other);
    SetPixel(*b, 4, 2, other);
    TRsRGB c0, c1;
    auto bilevel = MakeBilevelBitmap(*b, c0, c1);
    ASSERT_NE(bilevel, nullptr);
    EXPECT_EQ(c0, kBlack);
    EXPECT_EQ(c1, kWhite);
    ASSERT_EQ(bilevel->PixelFormat(), pf1bit);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) EXPECT_EQ(BitAt(*bilevel, x, y), PixelAt(*b, x, y) == kWhite) << x << "," << y;
  }
}

TEST(Bilevel, DarknessIsTheRoundedLuminance) {
  // `swapped` is set where the second colour met is the darker one and must become colour 0. Pure
  // red is brighter than pure blue, so the first case swaps and the last does not.
  struct Case { TRsRGB first, second; bool swapped; };
  // (0,0,9) has luminance 0.63 and (1,0,0) 0.21: they differ only once rounded.
  // (1,0,0) and (0,0,1) both round to 0: the first met stays colour 0.
  for (const Case& c : {Case{RGBToTriple(255, 0, 0), RGBToTriple(0, 0, 255), true},
                        Case{RGBToTriple(0, 0, 9), RGBToTriple(1, 0, 0), true},
                        Case{RGBToTriple(1, 0, 0), RGBToTriple(0, 0, 1), false},
                        Case{RGBToTriple(0, 0, 255), RGBToTriple(255, 0, 0), false}}) {
    auto b = NewBitmap(pf24bit, 3, 1);
    Fill(*b, c.first);
    SetPixel(*b, 2, 0, c.second);
    TRsRGB c0, c1;
    auto bilevel = MakeBilevelBitmap(*b, c0, c1);
    ASSERT_NE(bilevel, nullptr);
    EXPECT_EQ(c0, c.swapped ? c.second : c.first);
    EXPECT_EQ(c1, c.swapped ? c.first : c.second);
    // The mask keeps the three pixels, which hold first, first, second. Swapped, they read 1, 1, 0
    // or 0xC0; otherwise 0, 0, 1 or 0x20.
    EXPECT_EQ(bilevel->ScanLine(0)[0] & 0xE0, c.swapped ? 0xC0 : 0x20);
  }
}
