// Decoders size their bitmap without clearing it and write every row; a file
// that ends early must still leave no pixel of what the bitmap held before.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "formats/bmp.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

void Fill(TBitmap& b, uint8_t blue, uint8_t green, uint8_t red) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(64, 48);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = blue, p[1] = green, p[2] = red;
    }
}

using Writer = std::function<void(TStream&, const TBitmap&)>;
using Reader = std::function<void(TStream&, TBitmap&)>;

TEST(DecodedRows, AFileThatEndsEarlyLeavesNoOldPixels) {
  const struct {
    const char* name;
    Writer write;
    Reader read;
    bool showsPart;  // PNG refuses the broken file and shows none of it
  } formats[] = {
      {"BMP",
       [](TStream& s, const TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         BmpWriteStream(s, b, p, g);
       },
       [](TStream& s, TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         BmpReadStream(s, b, -1, p, g, false);
       },
       true},
      {"PCX",
       [](TStream& s, const TBitmap& b) {
         TIOParamsVals p;
         p.BitsPerSample = 8, p.SamplesPerPixel = 3, p.PcxRle = true;
         TFilterProgress g = NullProgress;
         PcxWriteStream(s, b, p, g);
       },
       [](TStream& s, TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         PcxReadStream(s, b, p, s.Size(), g, false);
       },
       true},
      {"PNG",
       [](TStream& s, const TBitmap& b) {
         TIOParamsVals p;
         p.BitsPerSample = 8, p.SamplesPerPixel = 3, p.PngCompression = 0;
         TFilterProgress g = NullProgress;
         PngWriteStream(s, b, p, g);
       },
       [](TStream& s, TBitmap& b) {
         TIOParamsVals p;
         TFilterProgress g = NullProgress;
         PngReadStream(s, b, p, g, false);
       },
       false},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    TBitmap old, made;
    Fill(old, 255, 255, 255);
    Fill(made, 10, 20, 30);
    TMemoryStream whole;
    f.write(whole, made);
    // The same size as before: the new block is often the old memory again.
    TMemoryStream half;
    half.Write(whole.Memory(), whole.Size() / 2);
    half.SetPosition(0);
    TBitmap b;
    b.Assign(old);
    try {
      f.read(half, b);
    } catch (const Exception&) {
      // A reader may refuse the rest; what it leaves is checked all the same.
    }
    ASSERT_EQ(b.Width(), 64);
    int decoded = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const uint8_t* p = b.ScanLine(y) + 3 * x;
        // The row where the data ends may hold some planes or channels only.
        const uint8_t drawn[3] = {10, 20, 30};
        for (int k = 0; k < 3; ++k)
          ASSERT_TRUE(p[k] == 0 || p[k] == drawn[k]) << "pixel " << x << "," << y << " channel " << k << " is " << int{p[k]};
        decoded += p[0] == 10 && p[1] == 20 && p[2] == 30;
      }
    if (f.showsPart) {
      EXPECT_GT(decoded, 0) << "the rows the file holds are shown";
    }
  }
}

}  // namespace
