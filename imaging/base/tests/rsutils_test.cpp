/*
 * Covers the supporting pieces of the imaging code: a growing byte array, a hash set of integers,
 * bit and size arithmetic, rectangle tests, a stream that only counts, typed lists and a parameter
 * set. Pure functions are checked with tables of inputs and literal results, and most failure
 * messages print the inputs, because the rows of a table share one assertion. Stateful classes are
 * driven through short sequences in which each expectation depends on the calls before it, so
 * those lines cannot be reordered.
 */
#include "imaging/base/rsutils.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <set>

#include "imaging/base/nulstream.h"
#include "imaging/base/rslists.h"
#include "imaging/base/twainparams.h"
#include "platform/core/exceptions.h"
#include "testsupport/testsupport.h"

namespace {

// Each byte is its index times 7, modulo 256: byte 37 holds 259 - 256 = 3. The pattern repeats
// only after 256 bytes, so data that is shifted or out of order shows up in memcmp. The position
// is set back to 0 because readers start from there.
TMemoryStream CountingBytes(int n) {
  TMemoryStream stream;
  for (int i = 0; i < n; ++i) {
    auto b = static_cast<uint8_t>(i * 7);
    stream.Write(&b, 1);
  }
  stream.SetPosition(0);
  return stream;
}

TEST(RsByteArray, AppendingBeyondCapacityReallocatesOnceAndKeepsOrder) {
  TRsByteArray bytes;
  EXPECT_EQ(bytes.Size(), 0);
  EXPECT_EQ(bytes.Capacity(), 4096);

  TMemoryStream source = CountingBytes(5000);
  bytes.AppendFromStream(source, 3000);
  EXPECT_EQ(bytes.Capacity(), 4096);
  // 5000 bytes exceed the capacity of 4096, so the array reallocates to the needed size plus one
  // step: 5000 + 4096 = 9096. The source stream continues where the first read ended, so its whole
  // memory can be compared below.
  bytes.AppendFromStream(source, 2000);
  EXPECT_EQ(bytes.Size(), 5000);
  EXPECT_EQ(bytes.Capacity(), 9096);
  EXPECT_EQ(std::memcmp(bytes.Data(), source.Memory(), 5000), 0);
}

TEST(RsByteArray, ShrinkingReallocatesOnlyBeyondOneStep) {
  TRsByteArray bytes;
  TMemoryStream source = CountingBytes(9000);
  bytes.AppendFromStream(source, 9000);
  ASSERT_EQ(bytes.Capacity(), 13096);

  // The gap is 13096 - 9500 = 3596, less than a step of 4096, so the block is kept. At 1000 the
  // gap is 12096, and the array reallocates to 1000 + 4096.
  bytes.SetSize(9500);  // less than one step below the capacity
  EXPECT_EQ(bytes.Capacity(), 13096);
  bytes.SetSize(1000);
  EXPECT_EQ(bytes.Size(), 1000);
  EXPECT_EQ(bytes.Capacity(), 5096);
  EXPECT_EQ(std::memcmp(bytes.Data(), source.Memory(), 1000), 0);
}

TEST(RsByteArray, ShortStreamKeepsOnlyTheBytesRead) {
  TRsByteArray bytes;
  TMemoryStream first = CountingBytes(10);
  bytes.AppendFromStream(first, 10);
  TMemoryStream shortStream = CountingBytes(6);
  // 100 bytes are asked for but only 6 are there, so the size must end at 10 + 6 and not at 110.
  bytes.AppendFromStream(shortStream, 100);
  ASSERT_EQ(bytes.Size(), 16);
  EXPECT_EQ(std::memcmp(bytes.Data() + 10, shortStream.Memory(), 6), 0);
  bytes.AppendFromStream(shortStream, 50);  // at the end: nothing more
  EXPECT_EQ(bytes.Size(), 16);
}

TEST(RsByteArray, RejectsNegativeAndOverflowingSizes) {
  TRsByteArray bytes;
  EXPECT_THROW(bytes.SetSize(-1), ERangeError);
  // The size itself fits int32, but adding the step of 4096 does not. After either failure the
  // array must be as it was before.
  EXPECT_THROW(bytes.SetSize(std::numeric_limits<int32_t>::max()), EOutOfMemory);
  EXPECT_EQ(bytes.Size(), 0);
  EXPECT_EQ(bytes.Capacity(), 4096);
}

TEST(Hash1, CountsDistinctValuesAndChainsCollisions) {
  // The argument is a number of bits: 2 to the power of 13 makes 8192 slots.
  THash1 hash(13);
  EXPECT_EQ(hash.SlotCount(), 8192u);
  EXPECT_TRUE(hash.Insert(74565));
  EXPECT_FALSE(hash.Insert(74565));
  EXPECT_EQ(hash.Count(), 1);

  // 0, 8192 and 16384 share slot 0: the first becomes the head of a chain.
  EXPECT_TRUE(hash.Insert(0));
  EXPECT_TRUE(hash.Insert(8192));
  EXPECT_TRUE(hash.Insert(16384));
  // The repeats cover each position in the chain, so a lookup that examined only its head would
  // fail. The value 0 must count as a real entry, not as the mark of an empty slot.
  EXPECT_FALSE(hash.Insert(0));
  EXPECT_FALSE(hash.Insert(8192));
  EXPECT_FALSE(hash.Insert(16384));
  EXPECT_EQ(hash.Count(), 4);
}

TEST(Hash1, AgreesWithASetOnManyValues) {
  // With 0 bits there is a single slot and all values share one chain; 4 bits give 16 slots.
  for (int bits : {0, 4, 13}) {
    THash1 hash(bits);
    std::set<uint32_t> reference;
    std::mt19937 random(bits);
    for (int i = 0; i < 20000; ++i) {
      // Multiplying by 65537 puts the same number into the upper and lower 16 bits. At most 5000
      // distinct values arise from 20000 draws, and none overflows 32 bits.
      uint32_t value = random() % 5000 * 65537;  // many repeats and collisions
      EXPECT_EQ(hash.Insert(value), reference.insert(value).second) << "bits " << bits;
    }
    EXPECT_EQ(hash.Count(), static_cast<int32_t>(reference.size()));
  }
}

TEST(Hash1, RejectsSlotTablesThatCannotExist) {
  EXPECT_THROW(THash1(-1), ERangeError);
  EXPECT_THROW(THash1(31), ERangeError);
}

TEST(BitHelpers, MaskBitCount) {
  // The last row has a gap in its mask: set bits are counted, not the width of the field.
  const struct { uint32_t mask; int bits; } cases[] = {
      {0, 0}, {0xF800, 5}, {0x07E0, 6}, {0x001F, 5}, {0xFF000000, 8}, {0xFFFFFFFF, 32}, {0b1011, 2}};
  for (auto c : cases) EXPECT_EQ(MaskBitCount(c.mask), c.bits) << std::hex << c.mask;
}

TEST(BitHelpers, BitsForColors) {
  // The result is the smallest number of bits whose power of two reaches n: 16 needs 4 and 17
  // needs 5. Zero and negative counts give -1. The largest int32 needs 31 bits, and 1 shifted that
  // far no longer fits a signed 32-bit integer.
  const struct { int32_t n; int bits; } cases[] = {
      {1, 0}, {2, 1}, {3, 2}, {16, 4}, {17, 5}, {256, 8}, {257, 9}, {0, -1}, {-5, -1},
      {1 << 30, 30}, {std::numeric_limits<int32_t>::max(), 31}};
  for (auto c : cases) EXPECT_EQ(BitsForColors(c.n), c.bits) << c.n;
}

TEST(BitHelpers, DibRowSize) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and become 12. The
  // last row gives 2 to the power of 32 bytes, so the calculation has to be done in 64 bits.
  const struct { int32_t width, bitCount; int64_t bytes; } cases[] = {
      {3, 24, 12}, {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {0, 24, 0}, {5, 4, 4}, {1 << 30, 32, int64_t{1} << 32}};
  for (auto c : cases) EXPECT_EQ(DibRowSize(c.width, c.bitCount), c.bytes) << c.width << "x" << c.bitCount;
}

TEST(BitHelpers, PixelFormatBits) {
  // pf15bit reports its 15 colour bits, not the 16 it is stored in. Formats without a fixed depth
  // give 0.
  const struct { TPixelFormat format; int bits; } cases[] = {
      {pfDevice, 0}, {pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf15bit, 15},
      {pf16bit, 16}, {pf24bit, 24}, {pf32bit, 32}, {pfCustom, 0}};
  for (auto c : cases) EXPECT_EQ(PixelFormatBits(c.format), c.bits) << c.format;
}

TEST(BitHelpers, ReverseBits) {
  const struct { uint32_t in, out; } cases32[] = {
      {0, 0}, {1, 0x80000000}, {0x12345678, 0x1E6A2C48}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (auto c : cases32) {
    uint32_t v = c.in;
    ReverseBits32(v);
    EXPECT_EQ(v, c.out) << std::hex << c.in;
  }
  // 0xB4 is 10110100 in binary, which reads backwards as 00101101, or 0x2D.
  const struct { uint8_t in, out; } cases8[] = {{0x01, 0x80}, {0xB4, 0x2D}, {0xF0, 0x0F}, {0, 0}};
  for (auto c : cases8) {
    uint8_t b = c.in;
    ReverseBits8(b);
    EXPECT_EQ(b, c.out) << int(c.in);
  }
}

TEST(BitHelpers, ColorCountForDepthWrapsAt32Bits) {
  // The count is 2 to the power of bits times samples: 4 and 3 give 4096. From 32 bits on the
  // result must be 0, where a plain 32-bit shift would be undefined. No samples, or a negative
  // number of them, give 1.
  const struct { int bits, samples; uint32_t count; } cases[] = {
      {1, 1, 2}, {4, 1, 16}, {8, 1, 256}, {4, 3, 4096}, {8, 3, 16777216}, {16, 1, 65536},
      {8, 4, 0}, {16, 3, 0}, {8, 0, 1}, {8, -1, 1}, {31, 1, 0x80000000u}, {32, 1, 0}, {40, 1, 0}, {-1, 1, 0}};
  for (auto c : cases) EXPECT_EQ(ColorCountForDepth(c.bits, c.samples), c.count) << c.bits << "^" << c.samples;
}

TEST(FileHelpers, FileSizeByName) {
  testsupport::TempDir dir;
  std::string file = dir.File("five.bin");
  testsupport::WriteFile(file, "12345");
  EXPECT_EQ(FileSizeByName(file), 5);
  EXPECT_EQ(FileSizeByName(dir.File("missing")), -1);
  EXPECT_EQ(FileSizeByName(dir.Path()), -1);
  // A FIFO has no size and must not block the caller.
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a function
  // that simply opened the file would hang the test.
  EXPECT_EQ(FileSizeByName(fifo), -1);
}

TEST(Geometry, RectsIntersect) {
  // A is given by two opposite corners in any order, B by left, top, right and bottom. Edges
  // belong to both rectangles, so touching at x = 10 is a hit and starting at 11 is not.
  const struct { int ax1, ay1, ax2, ay2, bl, bt, br, bb; bool hit; } cases[] = {
      {0, 0, 10, 10, 5, 5, 20, 20, true},
      {10, 10, 0, 0, 5, 5, 20, 20, true},    // A by its other corners
      {0, 0, 10, 10, 10, 0, 20, 10, true},   // shared edge
      {0, 0, 10, 10, 11, 0, 20, 10, false},
      {0, 0, 10, 10, 0, 11, 10, 20, false},
      {2, 2, 4, 4, -5, -5, 15, 15, true},    // B covers A
  };
  for (auto c : cases)
    EXPECT_EQ(RectsIntersect(c.ax1, c.ay1, c.ax2, c.ay2, c.bl, c.bt, c.br, c.bb), c.hit)
        << c.bl << "," << c.bt << "," << c.br << "," << c.bb;
}

// 2 means that B lies wholly inside A and 1 that it does so partly. 0 does not mean that they are
// apart: a B that covers A also gives 0, although RectsIntersect reports a hit for such a pair.
TEST(Geometry, RectContainment) {
  // A is (0, 0, 10, 10) throughout.
  const struct { int bl, bt, br, bb, result; } cases[] = {
      {2, 2, 5, 5, 2},      {0, 0, 10, 10, 2},  // inside, edges included
      {5, 5, 15, 15, 1},    {-5, -5, 5, 5, 1},  // one corner inside
      {2, 5, 8, 15, 1},     {10, 0, 20, 10, 1}, // one edge crossing, one shared edge
      {-5, -5, 15, 15, 0},                      // B covers A
      {5, -5, 15, 15, 0},                       // only the left edge's x lies within A
      {20, 20, 30, 30, 0},
  };
  for (auto c : cases)
    EXPECT_EQ(RectContainment(0, 0, 10, 10, c.bl, c.bt, c.br, c.bb), c.result)
        << c.bl << "," << c.bt << "," << c.br << "," << c.bb;
}

TEST(Geometry, PointInRectIncludesEdges) {
  EXPECT_TRUE(PointInRect(0, 0, 0, 0, 10, 10));
  EXPECT_TRUE(PointInRect(10, 10, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRect(11, 5, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRect(5, -1, 0, 0, 10, 10));
}

TEST(NulStream, CountsWithoutStoring) {
  TNulStream stream;
  char bytes[10] = {};
  EXPECT_EQ(stream.Write(bytes, 10), 10);
  // Size is the furthest position reached, so going back does not reduce it: writing 2 bytes from
  // position 4 ends at 6 while the size stays 10.
  EXPECT_EQ(stream.Seek(4, TSeekOrigin::soBeginning), 4);
  EXPECT_EQ(stream.Write(bytes, 2), 2);
  EXPECT_EQ(stream.Position(), 6);
  EXPECT_EQ(stream.Size(), 10);

  EXPECT_EQ(stream.Seek(-3, TSeekOrigin::soEnd), 7);
  EXPECT_EQ(stream.Size(), 10);
  // The buffer is null because reading stores nothing in it. The position goes from 7 to 12, past
  // the old end, and takes the size with it.
  EXPECT_EQ(stream.Read(nullptr, 5), 5);  // reading moves on like writing
  EXPECT_EQ(stream.Size(), 12);
  // Seeking past the end raises the size at once, without a write. Seeking before the start, as
  // below, stops at 0.
  EXPECT_EQ(stream.Seek(20, TSeekOrigin::soCurrent), 32);
  EXPECT_EQ(stream.Size(), 32);
  EXPECT_EQ(stream.Seek(-100, TSeekOrigin::soCurrent), 0);
  EXPECT_EQ(stream.Write(bytes, -1), 0);
}

TEST(NulStream, MeasuresWhatACopyWouldWrite) {
  TMemoryStream source = CountingBytes(70000);
  TNulStream counter;
  // A count of 0 asks for the whole source, as the size below confirms.
  counter.CopyFrom(source, 0);
  EXPECT_EQ(counter.Size(), 70000);
}

TEST(RsLists, SetCountDeleteClearAndFlags) {
  TRsIntegerList list;
  EXPECT_EQ(list.ItemSize(), 4);
  EXPECT_EQ(list.ChangedFlags(), 0);
  list.SetCount(4);
  auto* items = reinterpret_cast<int32_t*>(list.Data());
  for (int i = 0; i < 4; ++i) items[i] = 10 + i;
  // Only the lowest bit is tested, so the list is free to set other flags.
  EXPECT_EQ(list.ChangedFlags() & 1, 1);

  list.SetCount(3);  // keeps the leading items
  // Removing index 1 from 10, 11, 12 closes the gap and leaves 10 and 12. Index 2 is then the
  // first one past the end.
  list.Delete(1);
  list.Delete(-1);
  list.Delete(2);  // past the end: ignored
  ASSERT_EQ(list.Count(), 2);
  // The pointer is fetched again after the count has changed, so the test does not depend on the
  // storage staying where it was.
  items = reinterpret_cast<int32_t*>(list.Data());
  EXPECT_EQ(items[0], 10);
  EXPECT_EQ(items[1], 12);
  EXPECT_THROW(list.SetCount(-1), ERangeError);

  list.UpperBound = 7;
  // Clear resets the flags and the bounds as well as the items, unlike setting the count to 0 by
  // hand.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ChangedFlags(), 0);
  EXPECT_EQ(list.UpperBound, 0);
}

TEST(RsLists, AssignCopiesDataAndBounds) {
  TRsDoubleList source;
  source.SetCount(2);
  reinterpret_cast<double*>(source.Data())[1] = 2.5;
  source.LowerBound = -1;
  source.UpperBound = 1;
  source.Step = 0.25;
  source.CurrentValue = 0.5;

  TRsDoubleList copy;
  copy.Assign(source);
  // Emptying the source after the copy shows that the copy holds its own data.
  source.SetCount(0);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.ItemSize(), 8);
  EXPECT_EQ(copy.ChangedFlags() & 1, 1);
  EXPECT_EQ(reinterpret_cast<const double*>(copy.Data())[1], 2.5);
  EXPECT_EQ(copy.LowerBound, -1);
  EXPECT_EQ(copy.UpperBound, 1);
  EXPECT_EQ(copy.Step, 0.25);
  EXPECT_EQ(copy.CurrentValue, 0.5);
}

TEST(TWainParams, StartsAndResetsToInitialValues) {
  TObject owner;
  // The owner is a local object declared first, so it outlives the parameters, which merely point
  // to it.
  TRsTWainParams params(&owner);
  EXPECT_EQ(params.Owner, &owner);
  EXPECT_DOUBLE_EQ(params.Gamma, 2.2);
  EXPECT_EQ(params.XResolution.ItemSize(), 8);
  EXPECT_EQ(params.PixelType.ItemSize(), 4);

  // The fields are moved away from their initial values so that Reset has something to undo.
  params.Items.push_back(std::vector<uint8_t>(64));
  params.Contrast.SetCount(3);
  params.Gamma = 1.0;
  params.AcquireCount = 5;
  params.Reset();
  EXPECT_TRUE(params.Items.empty());
  EXPECT_EQ(params.Contrast.Count(), 0);
  EXPECT_DOUBLE_EQ(params.Gamma, 2.2);
  EXPECT_EQ(params.AcquireCount, 1);
  // These two were not altered above, so they confirm that Reset leaves them at their initial
  // values.
  EXPECT_TRUE(params.VisibleDialog);
  EXPECT_FALSE(params.BufferedTransfer);
}

}  // namespace
