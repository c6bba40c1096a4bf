// The decode limits: a scope tightens them on its own thread only, never
// loosens them, and every codec refuses a picture beyond them.

#include "formats/decodelimits.h"

#include <gtest/gtest.h>

#include <thread>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

TEST(DecodeLimits, AScopeTightensItsThreadUntilItEndsAndNeverLoosens) {
  const TDecodeLimits defaults = DecodeLimits();
  {
    TDecodeLimits tighter;
    tighter.MaxImageBytes = 1 << 20;
    tighter.MaxFramePixels = int64_t{1} << 40;  // looser: ignored
    TDecodeLimitsScope scope(tighter);
    EXPECT_EQ(DecodeLimits().MaxImageBytes, 1 << 20);
    EXPECT_EQ(DecodeLimits().MaxFramePixels, defaults.MaxFramePixels);
    {
      TDecodeLimits inner;
      inner.MaxImageBytes = 1 << 30;
      TDecodeLimitsScope nested(inner);
      EXPECT_EQ(DecodeLimits().MaxImageBytes, 1 << 20);
    }
    int64_t elsewhere = 0;
    std::thread([&] { elsewhere = DecodeLimits().MaxImageBytes; }).join();
    EXPECT_EQ(elsewhere, defaults.MaxImageBytes);
  }
  EXPECT_EQ(DecodeLimits().MaxImageBytes, defaults.MaxImageBytes);
}

// A 300 x 200 picture saved by every writer of the table reads back under
// the defaults and is refused, with its size named, below 180 KB of pixels.
TEST(DecodeLimits, EveryReaderRefusesAPictureBeyondTheImageBytes) {
  RegisterImageFormats();
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(300, 200);
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.Write || !format.Read) continue;
    SCOPED_TRACE(format.Extensions[0]);
    TMemoryStream file;
    TIOParamsVals written;
    TFilterProgress g = NullProgress;
    format.Write(file, picture, written, g);
    auto read = [&] {
      file.SetPosition(0);
      TIOParamsVals p;
      TBitmap b;
      format.Read(file, b, p, g, false);
      return b.Width();
    };
    EXPECT_EQ(read(), 300);
    TDecodeLimits small;
    small.MaxImageBytes = 100 << 10;
    TDecodeLimitsScope scope(small);
    try {
      read();
      ADD_FAILURE() << "read beyond the limit";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find("300 x 200"), std::string::npos) << e.Message();
    }
  }
}

}  // namespace
