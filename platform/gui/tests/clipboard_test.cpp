/*
 * Puts byte blocks on the clipboard through OpenClipboard, SetClipboardData and GetClipboardData,
 * and checks them both by reading them back the same way and by looking at the MIME data in Qt's
 * clipboard. Put and Get open and close the clipboard themselves, so between tests it has to be
 * closed. Its content is shared by the tests, so those that read formats first empty or replace
 * what is there.
 */
#include "platform/gui/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <vector>

#include "platform/core/byteorder.h"

namespace {

// The caller owns the block and frees it.
HGLOBAL Block(const std::vector<uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::vector<uint8_t> Bytes(HGLOBAL block) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  // The length comes from GlobalSize, so the byte comparisons hold only while a block reports
  // exactly the size asked for, not one rounded up.
  std::vector<uint8_t> bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// A packed DIB header of the bit count with a few pixel bytes behind.
std::vector<uint8_t> Dib(uint16_t bitCount, uint32_t colorsUsed, size_t tail) {
  // The tail holds the colour table, if there is one, and the pixels. Header fields not stored
  // below keep the filler 0x5A, so a change to them on the way shows in the comparison.
  std::vector<uint8_t> dib(40 + tail, 0x5A);
  StoreLE32(dib.data(), 40);
  StoreLE32(dib.data() + 4, 3);
  StoreLE32(dib.data() + 8, 2);
  StoreLE16(dib.data() + 12, 1);
  StoreLE16(dib.data() + 14, bitCount);
  StoreLE32(dib.data() + 16, 0);
  StoreLE32(dib.data() + 32, colorsUsed);
  return dib;
}

// With empty false the block is added to what the clipboard holds. A failed ASSERT leaves only
// Put, and the calling test goes on.
void Put(UINT format, const std::vector<uint8_t>& bytes, bool empty = true) {
  ASSERT_TRUE(OpenClipboard(1));
  if (empty) {
    ASSERT_TRUE(EmptyClipboard());
  }
  HGLOBAL block = Block(bytes);
  EXPECT_EQ(SetClipboardData(format, block), block);
  ASSERT_TRUE(CloseClipboard());
  GlobalFree(block);  // the clipboard keeps its own copy
}

// A format that is not there gives an empty vector. The opening is checked by EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Get(UINT format) {
  EXPECT_TRUE(OpenClipboard(1));
  HGLOBAL block = GetClipboardData(format);
  std::vector<uint8_t> bytes = block ? Bytes(block) : std::vector<uint8_t>{};
  CloseClipboard();
  return bytes;
}

TEST(Clipboard, DibComesBackByteForByteAndGoesOutAsBmpFile) {
  struct Case {
    uint16_t bitCount;
    uint32_t colorsUsed;
    // The 14-byte file header, the 40-byte DIB header and 4 bytes for each colour: 2 colours at 1
    // bit make 8, 256 at 8 bits make 1024, and 3 named by colorsUsed make 12. At 24 bits there is
    // no table.
    uint32_t pixelOffset;
  } cases[] = {{24, 0, 14 + 40}, {1, 0, 14 + 40 + 8}, {8, 0, 14 + 40 + 1024}, {8, 3, 14 + 40 + 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    // 1100 bytes hold the largest table, 1024, and leave 76 for pixels.
    const std::vector<uint8_t> dib = Dib(c.bitCount, c.colorsUsed, 1100);
    Put(CF_DIB, dib);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(Get(CF_DIB), dib);

    const QByteArray file = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
    ASSERT_EQ(static_cast<size_t>(file.size()), 14 + dib.size());
    const auto* p = reinterpret_cast<const uint8_t*>(file.constData());
    EXPECT_EQ(p[0], 'B');
    EXPECT_EQ(p[1], 'M');
    EXPECT_EQ(LoadLE32(p + 2), 14 + dib.size());
    EXPECT_EQ(LoadLE32(p + 6), 0u);
    EXPECT_EQ(LoadLE32(p + 10), c.pixelOffset);
    EXPECT_EQ(std::memcmp(p + 14, dib.data(), dib.size()), 0);
  }
}

TEST(Clipboard, DibIsReadFromAnotherProgramsBmpFile) {
  const std::vector<uint8_t> dib = Dib(24, 0, 24);
  QByteArray file("BM", 2);
  // The size and the pixel offset in the file header stay zero, so reading must not depend on
  // them.
  file.append(QByteArray(12, '\0'));
  file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  auto* data = new QMimeData;
  data->setData("image/bmp", file);
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(Get(CF_DIB), dib);

  // What is available follows Qt's present content; the DIB read above must not linger.
  QGuiApplication::clipboard()->setMimeData(new QMimeData);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST(Clipboard, RegisteredFormatsAreNamedPrivateTypes) {
  const UINT gif = RegisterClipboardFormat("GIF Image");
  EXPECT_GE(gif, 0xC000u);
  // Names are compared without regard to case, so both spellings give one number.
  EXPECT_EQ(RegisterClipboardFormat("gif image"), gif);
  EXPECT_NE(RegisterClipboardFormat("Shell IDList Array"), gif);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);

  Put(gif, {1, 2, 3});
  // The space in the name is written as %20 in the MIME type.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-lumora-GIF%20Image"));
  EXPECT_EQ(Get(gif), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST(Clipboard, EmptyingRemovesFormatsAndAddingKeepsThem) {
  const UINT a = RegisterClipboardFormat("Lumora Test A");
  const UINT b = RegisterClipboardFormat("Lumora Test B");
  Put(a, {7});
  Put(b, {8}, /*empty=*/false);
  EXPECT_EQ(Get(a), std::vector<uint8_t>{7});
  EXPECT_EQ(Get(b), std::vector<uint8_t>{8});

  ASSERT_TRUE(OpenClipboard(1));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(a));
  EXPECT_FALSE(IsClipboardFormatAvailable(b));
}

TEST(Clipboard, RefusesWhatThePlatformRefuses) {
  HGLOBAL block = Block({1});
  // Closed: nothing can be written, emptied or read.
  EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(1));
  // Openings are not counted: the single close below is enough for window 2 to get in.
  EXPECT_TRUE(OpenClipboard(1));   // the owner again
  EXPECT_FALSE(OpenClipboard(2));  // another window
  EXPECT_EQ(SetClipboardData(2, block), nullptr);       // CF_BITMAP is not offered
  // Holds as long as fewer than 4000 formats have been registered in the process.
  EXPECT_EQ(SetClipboardData(0xC000 + 4000, block), nullptr);  // never registered
  EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(2));
  EXPECT_TRUE(CloseClipboard());
  // Every SetClipboardData above was refused, so the block still belongs to the caller.
  GlobalFree(block);
}

}  // namespace
