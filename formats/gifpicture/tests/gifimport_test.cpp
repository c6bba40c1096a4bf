/*
 * Bitmaps and an icon are turned into GIF frames, and the resulting indices, local colour tables
 * and transparency are checked. A bitmap goes through AssignBitmapToFrame, which reads the
 * reduction method from the picture that owns the frame, so tests that depend on the method set it
 * before importing. Transparency is a second step that needs a frame already filled, because it
 * rewrites pixels and adds a table entry. The icon test covers both steps through one Assign call.
 */
#include "formats/gifpicture/gifimport.h"

#include <gtest/gtest.h>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifreduce.h"
#include "formats/ico.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/icon.h"
#include "testsupport/testsupport.h"

namespace {

std::unique_ptr<TGIFSubImage> Imported(TGIFPicture& gif, const TBitmap& bmp) {
  auto frame = std::make_unique<TGIFSubImage>(&gif);
  AssignBitmapToFrame(*frame, bmp);
  return frame;
}

// Makes one row in which every pixel has its own colour. The low byte of x goes to blue and the
// high byte to red, as 24-bit pixels are stored blue, green, red. Pixel 256 is thus (1, 0, 0) and
// does not repeat pixel 0, which is what makes 257 colours one too many for a table.
void Fill24(TBitmap& bmp, int colours) {
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(colours, 1);
  for (int x = 0; x < colours; ++x) {
    bmp.ScanLine(0)[3 * x] = static_cast<uint8_t>(x);
    bmp.ScanLine(0)[3 * x + 2] = static_cast<uint8_t>(x >> 8);
  }
}

TEST(GifImport, TrueColourWithoutReductionTakesExactlyTheColoursUpTo256) {
  TGIFPicture gif;
  gif.ReductionMethod = rmNone;
  TBitmap bmp;
  Fill24(bmp, 256);
  auto frame = Imported(gif, bmp);
  ASSERT_EQ(frame->LocalColors.Count(), 256);
  for (int x = 0; x < 256; ++x) {
    const TGIFColor& c = frame->LocalColors.Colors(frame->RowAddress(0)[x]);
    EXPECT_EQ(c, (TGIFColor{0, 0, static_cast<uint8_t>(x)}));
  }
  Fill24(bmp, 257);
  try {
    Imported(gif, bmp);
    FAIL() << "no overflow";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Color table overflow");
  }
}

TEST(GifImport, IndexedBitmapsKeepTheirColoursAndBitOrder) {
  TGIFPicture gif;
  struct Case {
    TPixelFormat format;
    uint8_t bytes[2];
    std::vector<uint8_t> pixels;
  } cases[] = {
      {pf4bit, {0x5A, 0x30}, {5, 10, 3}},
      {pf1bit, {0xA0, 0}, {1, 0, 1}},
      {pf8bit, {9, 36}, {9, 36}},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    bmp.SetPixelFormat(c.format);
    bmp.SetSize(static_cast<int>(c.pixels.size()), 1);
    std::vector<TRGBQuad> table(256);
    // The quad's fields run blue, green, red, so entry i has blue i, green 2i and red 7. Different
    // values in each channel make a swapped channel show up in the colour check below.
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = TRGBQuad{uint8_t(i), uint8_t(2 * i), 7, 0};
    bmp.SetColorTable(table);
    // Packed pixels start at the high bits: 0x5A then 0x30 reads as 5, 10, 3, and 0xA0 is binary
    // 1010 0000, which reads as 1, 0, 1.
    bmp.ScanLine(0)[0] = c.bytes[0];
    bmp.ScanLine(0)[1] = c.bytes[1];
    auto frame = Imported(gif, bmp);
    ASSERT_EQ(frame->Width(), static_cast<int>(c.pixels.size()));
    for (size_t x = 0; x < c.pixels.size(); ++x) EXPECT_EQ(frame->RowAddress(0)[x], c.pixels[x]) << int(c.format);
    // The table up to the highest entry used: a 37-colour palette stays 37.
    const int highest = *std::max_element(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(frame->LocalColors.Count(), highest + 1);
    EXPECT_EQ(frame->LocalColors.Colors(highest), (TGIFColor{7, uint8_t(2 * highest), uint8_t(highest)}));
  }
}

TEST(GifImport, AnUnknownReductionFailsAtTheFirstRow) {
  TGIFPicture gif;
  gif.ReductionMethod = 12;
  TBitmap bmp;
  Fill24(bmp, 4);
  // The frame is made here and not by the helper, so that it can still be examined after the
  // exception.
  TGIFSubImage frame(&gif);
  EXPECT_THROW(AssignBitmapToFrame(frame, bmp), EInvalidGraphicOperation);
  // The size is set before any row is converted, so the frame keeps the bitmap's width though the
  // import failed.
  EXPECT_EQ(frame.Width(), 4);
}

TEST(GifImport, MaskedPixelsTakeAnAddedBlackTransparentEntry) {
  TGIFPicture gif;
  gif.ReductionMethod = rmNone;
  TBitmap bmp;
  Fill24(bmp, 4);
  auto frame = Imported(gif, bmp);
  TBitmap mask;
  mask.SetPixelFormat(pf1bit);
  mask.SetSize(4, 1);
  mask.ScanLine(0)[0] = 0x40;  // the second pixel
  TransparencyFromMask(*frame, mask);
  ASSERT_TRUE(frame->Transparent());
  const int t = frame->TransparentIndex();
  EXPECT_EQ(frame->LocalColors.Colors(t), TGIFColor{});
  EXPECT_EQ(frame->RowAddress(0)[1], t);
  // Pixel 0 is black too, the same colour as the added entry. It must keep its own index, since
  // transparency goes by index and not by colour.
  EXPECT_NE(frame->RowAddress(0)[0], t);
  EXPECT_NE(frame->RowAddress(0)[3], t);

  // A table that is full gets no transparency.
  Fill24(bmp, 256);
  auto full = Imported(gif, bmp);
  mask.SetSize(256, 1);
  TransparencyFromMask(*full, mask);
  EXPECT_FALSE(full->Transparent());
}

}  // namespace

namespace {

// An icon made by ImageMagick: a red square inside a transparent border.
TEST(GifImport, AnIconsMaskBecomesTheTransparentColour) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
  testsupport::TempDir dir;
  const std::string file = dir.File("icon.ico");
  // The rectangle includes both corners, so the red square is 8 x 8 pixels, from 4 to 11 each way.
  testsupport::MustRun("/usr/bin/convert -size 16x16 xc:none -fill red -draw 'rectangle 4,4 11,11' " +
                       testsupport::Quote(file));
  TIcon icon;
  TFileStream stream(file, fmOpenRead);
  LoadIconFromIcoStream(icon, stream);
  ASSERT_EQ(icon.Width(), 16);
  ASSERT_FALSE(icon.Mask.Empty());

  TGIFPicture gif;
  // Without reduction the red has to arrive exactly as 255, 0, 0.
  gif.ReductionMethod = rmNone;
  TGIFSubImage frame(&gif);
  frame.Assign(icon);
  ASSERT_TRUE(frame.Transparent());
  const int t = frame.TransparentIndex();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x <= 11 && y >= 4 && y <= 11;
      const uint8_t p = frame.RowAddress(y)[x];
      if (inside)
        EXPECT_EQ(frame.LocalColors.Colors(p), (TGIFColor{255, 0, 0})) << x << "," << y;
      else
        EXPECT_EQ(p, t) << x << "," << y;
    }
}

}  // namespace
