// A metafile made into a GIF frame: drawn by the metafile player, with what
// it leaves undrawn as the frame's transparent colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/gifpicture/gifextensions.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/byteorder.h"
#include "platform/core/streams.h"
#include "platform/gui/metafile/metafile.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
void Record(Bytes& b, uint16_t function, const std::vector<uint16_t>& words) {
  Put32(b, static_cast<uint32_t>(3 + words.size()));
  Put16(b, function);
  for (uint16_t w : words) Put16(b, w);
}

constexpr int kWidth = 20, kHeight = 10;
// The filled box. A rectangle leaves out its right and bottom edge, and one
// drawn without a pen one more pixel there.
constexpr int kLeft = 4, kTop = 2, kRight = 11, kBottom = 6;

// A placeable WMF of 20 x 10 units at 96 units an inch (20 x 10 pixels on the
// tests' 96 dpi screen) with one box filled in Colour and no outline.
Bytes BoxWmf(uint32_t colour) {
  Bytes records;
  Record(records, 0x02FA, {5, 0, 0, 0, 0});  // CreatePenIndirect: PS_NULL
  Record(records, 0x012D, {0});              // SelectObject
  Record(records, 0x02FC, {0, static_cast<uint16_t>(colour), static_cast<uint16_t>(colour >> 16), 0});  // solid brush
  Record(records, 0x012D, {1});
  Record(records, 0x041B, {kBottom + 2, kRight + 2, kTop, kLeft});  // Rectangle: bottom, right, top, left
  Record(records, 0x0000, {});                                      // end of file
  Bytes wmf;
  Put32(wmf, 0x9AC6CDD7);
  Put16(wmf, 0);
  for (uint16_t v : {0, 0, kWidth, kHeight}) Put16(wmf, v);
  Put16(wmf, 96);
  Put32(wmf, 0);
  uint16_t sum = 0;
  for (size_t i = 0; i < wmf.size(); i += 2) sum ^= LoadLE16(wmf.data() + i);
  Put16(wmf, sum);
  Put16(wmf, 1), Put16(wmf, 9), Put16(wmf, 0x0300);
  Put32(wmf, static_cast<uint32_t>((18 + records.size()) / 2));
  Put16(wmf, 2), Put32(wmf, 8), Put16(wmf, 0);
  wmf.insert(wmf.end(), records.begin(), records.end());
  return wmf;
}

// Black is a colour the metafile draws like any other, not the undrawn area.
TEST(GifMetafileImport, TheDrawnBoxKeepsItsColourAndTheRestIsTransparent) {
  const struct {
    uint32_t colorref;
    TGIFColor colour;
  } cases[] = {{0x0000FF, {255, 0, 0}}, {0x000000, {0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorref);
    TMetafile metafile;
    const Bytes wmf = BoxWmf(c.colorref);
    TMemoryStream stream;
    stream.Write(wmf.data(), static_cast<int64_t>(wmf.size()));
    stream.SetPosition(0);
    metafile.LoadFromStream(stream);
    ASSERT_EQ(metafile.Width(), kWidth);
    ASSERT_EQ(metafile.Height(), kHeight);

    TGIFPicture gif;
    TGIFSubImage frame(&gif);
    frame.Assign(metafile);
    ASSERT_EQ(frame.Width(), kWidth);
    ASSERT_EQ(frame.Height(), kHeight);
    ASSERT_TRUE(frame.Transparent());
    ASSERT_NE(frame.GraphicControl, nullptr);
    EXPECT_TRUE(frame.GraphicControl->Transparent());
    const int t = frame.TransparentIndex();
    EXPECT_EQ(t, frame.GraphicControl->TransparentColorIndex());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t p = frame.RowAddress(y)[x];
        if (x >= kLeft && x <= kRight && y >= kTop && y <= kBottom) {
          EXPECT_NE(p, t) << x << "," << y;
          EXPECT_EQ(frame.LocalColors.Colors(p), c.colour) << x << "," << y;
        } else {
          EXPECT_EQ(p, t) << x << "," << y;
        }
      }
  }
}

}  // namespace
