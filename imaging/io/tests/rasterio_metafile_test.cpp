// Windows metafiles rendered into TRasterIO's bitmap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"

namespace {

using namespace rasteriotest;

// Builds small placeable WMF files byte by byte and renders them through TRasterIO, where the size
// and colour of the result can be worked out beforehand. Put16, Put32 and Record write the
// little-endian pieces, and HalfRedWmf puts them together with the checksum and sizes a reader may
// verify. The tests cover the size rule, the background showing through undrawn parts, and files
// that cannot be shown. A drawing exported by LibreOffice is compared with its PNG, within a
// tolerance.
void Put16(std::string& b, uint16_t v) {
  uint8_t bytes[2];
  StoreLE16(bytes, v);
  b.append(reinterpret_cast<const char*>(bytes), 2);
}
// The low word goes first, which together with Put16 gives little-endian order for the whole
// value.
void Put32(std::string& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
// A record's size is counted in 16 bit words and includes its own header: two words for the size
// and one for the function. The pen with 5 parameters is therefore written as 8.
void Record(std::string& b, uint16_t function, const std::vector<uint16_t>& words) {
  Put32(b, static_cast<uint32_t>(3 + words.size()));
  Put16(b, function);
  for (uint16_t w : words) Put16(b, w);
}

// A placeable WMF of 100 x 50 units at 96 units an inch (100 x 50 pixels on
// the tests' 96 dpi screen) whose left half is a red rectangle without outline;
// the right half is not drawn.
std::string HalfRedWmf() {
  std::string records;
  // Created objects take the lowest free slot: the pen becomes 0 and the brush 1, the numbers the
  // two SelectObject records use. Changing the order of creation would change those numbers.
  Record(records, 0x02FA, {5, 0, 0, 0, 0});  // CreatePenIndirect: PS_NULL
  Record(records, 0x012D, {0});              // SelectObject
  Record(records, 0x02FC, {0, 0x00FF, 0, 0});  // CreateBrushIndirect: solid red
  Record(records, 0x012D, {1});
  // Without a pen the box ends two units before its right and bottom values, so 51 fills columns 0
  // to 49 and rows 0 to 49: the left half at full height.
  Record(records, 0x041B, {51, 51, 0, 0});  // Rectangle: bottom, right, top, left
  Record(records, 0x0000, {});              // end of file
  std::string wmf;
  Put32(wmf, 0x9AC6CDD7);
  Put16(wmf, 0);
  for (uint16_t v : {0, 0, 100, 50}) Put16(wmf, v);
  Put16(wmf, 96);
  Put32(wmf, 0);
  // The checksum is the XOR of the ten 16 bit words written so far, 20 bytes, so it has to be
  // computed before anything else is appended.
  uint16_t sum = 0;
  for (size_t i = 0; i < wmf.size(); i += 2) sum ^= LoadLE16(reinterpret_cast<const uint8_t*>(wmf.data()) + i);
  Put16(wmf, sum);
  Put16(wmf, 1), Put16(wmf, 9), Put16(wmf, 0x0300);
  // The size in words covers the 18 byte standard header and the records, but not the 22 byte
  // placeable header before them: (18 + 66) / 2 = 42.
  Put32(wmf, static_cast<uint32_t>((18 + records.size()) / 2));
  // Two objects, the pen and the brush, and 8 words for the largest record, which is the pen's.
  // More objects or a longer record need these numbers adapted.
  Put16(wmf, 2), Put32(wmf, 8), Put16(wmf, 0);
  return wmf + records;
}

// Expects a 24 bit bitmap: three bytes a pixel, blue first. TColor keeps red in its lowest byte,
// hence the reversed order.
TColor PixelAt(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

// A side given as -1 follows from the other one, and one pixel is then taken off both. A height of
// 100 makes the 100 x 50 picture 200 x 100, so the bitmap is 199 x 99.
TEST(RasterIOMetafile, TheBitmapIsOnePixelSmallerThanTheSizeAsked) {
  testsupport::TempDir dir;
  const std::string file = dir.File("half.wmf");
  testsupport::WriteFile(file, HalfRedWmf());
  const struct {
    int width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {-1, -1, 99, 49},   // the metafile's own size
      {-1, 100, 199, 99}, // the height given, the width in proportion
      {60, -1, 59, 29},   // the width given
      {40, 30, 39, 29},   // both given
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    TRecordingView view;
    // Lime occurs nowhere in the drawing, so finding it in the right half proves that the view's
    // background was painted there.
    view.SetBackground(clLime);
    TRasterIO io(nullptr);
    io.SetAttachedRaster(&view);
    // Four leftover entries, so that the count of 0 checked below shows the import cleared the
    // colour map.
    io.Params().ColorMap.resize(4);
    io.ImportMetafile(file, c.width, c.height);
    const TBitmap& b = *view.GetBitmap();
    ASSERT_EQ(b.Width(), c.expectedWidth);
    ASSERT_EQ(b.Height(), c.expectedHeight);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(PixelAt(b, c.expectedWidth / 4, c.expectedHeight / 2), clRed);
    EXPECT_EQ(PixelAt(b, c.expectedWidth * 3 / 4, c.expectedHeight / 2), clLime) << "the background shows";

    const TIOParamsVals& p = io.Params();
    EXPECT_EQ(p.FileType, FileKind::WMF);
    EXPECT_EQ(p.FileName, file);
    EXPECT_EQ(p.Width, c.expectedWidth);
    EXPECT_EQ(p.Height, c.expectedHeight);
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.DpiX, 96);
    EXPECT_EQ(p.ColorMapCount(), 0);
    EXPECT_EQ(view.DpiX(), 96);
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(view.imageChanges, 1);
  }
}

// The file does not exist, yet nothing is raised: a side of zero ends the import before the file
// is opened, and both bitmap and Params stay as they were.
TEST(RasterIOMetafile, AZeroSideImportsNothing) {
  testsupport::TempDir dir;
  TBitmap bitmap;
  bitmap.SetSize(5, 5);
  TRasterIO io(nullptr);
  io.AttachBitmap(&bitmap);
  io.ImportMetafile(dir.File("missing.wmf"), 0, 10);
  io.ImportMetafile(dir.File("missing.wmf"), 10, 0);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(io.Params().FileType, FileKind::None);
}

// LibreOffice's WMF and EMF of one drawing, 240 x 144 pixels, against its PNG.
TEST(RasterIOMetafile, LibreOfficeFilesLoadByExtensionAndLookLikeItsPng) {
  const std::string fixtures = testsupport::SourceDir() + "/platform/gui/tests/fixtures/";
  const testsupport::Image png = testsupport::ReferenceDecode(fixtures + "libreoffice-drawing.png");
  for (const auto& [name, kind] : {std::pair{"libreoffice-drawing.wmf", FileKind::WMF},
                                   std::pair{"libreoffice-drawing.emf", FileKind::EMF}}) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    io.SetBackground(clWhite);
    io.LoadFromFile(fixtures + name);
    EXPECT_EQ(io.Params().FileType, kind);
    // 240 x 144 less one pixel on both sides, the same rule as for ImportMetafile with no size
    // given.
    ASSERT_EQ(bitmap.Width(), 239);
    ASSERT_EQ(bitmap.Height(), 143);
    const testsupport::Image ours = BitmapImage(bitmap);
    int close = 0;
    for (int y = 0; y < 143; ++y)
      for (int x = 0; x < 239; ++x) {
        // The two images differ in width, so each offset uses its own row length; a shared one
        // would shift the comparison further with every row.
        const uint8_t* a = &ours.rgb[3 * (size_t(y) * 239 + x)];
        const uint8_t* b = &png.rgb[3 * (size_t(y) * png.width + x)];
        close += std::abs(a[0] - b[0]) <= 48 && std::abs(a[1] - b[1]) <= 48 && std::abs(a[2] - b[2]) <= 48;
      }
    // Edges and text may be smoothed differently, so a pixel counts as close within 48 per
    // channel, and more than 32468 of the 34177 pixels must be close.
    EXPECT_GT(close, 239 * 143 * 95 / 100);
  }
}

TEST(RasterIOMetafile, BrokenOrMissingFilesRaiseTheMetafileText) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("bad.emf"), "no metafile in here at all");
  std::string tiny = HalfRedWmf();
  // The box follows the 4 byte key and a 2 byte handle, which puts its right side at offset 10 and
  // its bottom at 12. 100 and 50 fit in the low byte, so changing one byte each is enough.
  tiny[10] = 1, tiny[12] = 1;  // a box of 1 x 1 units: nothing left to show
  tiny[20] = 0, tiny[21] = 0;
  uint16_t sum = 0;
  // The checksum is made anew over the same 20 bytes, so the file is refused for its size and not
  // for a wrong sum.
  for (size_t i = 0; i < 20; i += 2) sum ^= LoadLE16(reinterpret_cast<const uint8_t*>(tiny.data()) + i);
  tiny[20] = static_cast<char>(sum), tiny[21] = static_cast<char>(sum >> 8);
  testsupport::WriteFile(dir.File("tiny.wmf"), tiny);
  // Unreadable content, a missing file and an empty picture all end in the same text, so callers
  // cannot tell the causes apart by the message.
  for (const std::string name : {"bad.emf", "missing.wmf", "tiny.wmf"}) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    TRasterIO io(nullptr);
    io.AttachBitmap(&bitmap);
    try {
      io.LoadFromFile(dir.File(name));
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "unrecognized WMF or EMF");
    }
  }
}

}  // namespace
