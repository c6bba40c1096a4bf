/*
 * Checks that registering the picture formats connects them to the rest of the system: the GIF
 * coder hooks, the MIME lookup and loading by file extension. The fixture registers before each
 * test and puts the hooks back afterwards, so the tests only look at the results. One test makes
 * its pictures with an outside tool and returns early without it.
 */
#include <gtest/gtest.h>

#include "formats/imageformats.h"
#include "formats/ioparams.h"
#include "formats/jpegimage.h"
#include "formats/registration.h"
#include "platform/core/mimeapps.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "testsupport/testsupport.h"

using testsupport::Quote;

namespace {

class Registration : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved before registration can change them; saving later would make TearDown restore the
    // registered coder and leak it into other tests.
    savedDecode = GifLzwDecodeHook;
    savedEncode = GifLzwEncodeHook;
    RegisterImageFormats();
  }
  void TearDown() override {
    GifLzwDecodeHook = savedDecode;
    GifLzwEncodeHook = savedEncode;
  }
  TGifLzwDecodeProc savedDecode;
  TGifLzwEncodeProc savedEncode;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(Registration, StoresTheGifCoderInTheHooks) {
  EXPECT_NE(GifLzwDecodeHook, nullptr);
  EXPECT_NE(GifLzwEncodeHook, nullptr);
  TIOParamsVals made;
  EXPECT_EQ(made.GifLzwDecoder, GifLzwDecodeHook) << "new records copy the coder";
}

// Every extension of a format with a MIME type answers with it, in any case.
TEST_F(Registration, HandsTheFormatsMimeTypesToTheDesktop) {
  for (const TImageFormat& format : ImageFormats()) {
    if (!format.MimeType) continue;
    for (const char* extension : format.Extensions) {
      EXPECT_EQ(MimeTypeForExtension(extension), format.MimeType);
      EXPECT_EQ(MimeTypeForExtension(UpperCase(extension)), format.MimeType);
    }
  }
  EXPECT_EQ(MimeTypeForExtension(".jpeg"), "image/jpeg");
}

TEST_F(Registration, PicturesLoadBitmapsAndJpegsByExtension) {
  if (!testsupport::RequireTool("/usr/bin/convert")) return;
  std::string bmp = dir.File("a.BMP"), jpg = dir.File("b.jpg");
  testsupport::MustRun("/usr/bin/convert -size 9x5 xc:red BMP3:" + Quote(bmp));
  testsupport::MustRun("/usr/bin/convert -size 13x7 xc:blue " + Quote(jpg));

  TPicture pic;
  pic.LoadFromFile(bmp);
  ASSERT_NE(dynamic_cast<TBitmap*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 9);
  // Row 4 is the last of the five rows, and byte 2 of a pixel is red because rows store blue,
  // green, red.
  const uint8_t* px = pic.Bitmap().ScanLine(4);
  EXPECT_EQ(px[2], 255) << "red through the BMP hook of TBitmap";

  pic.LoadFromFile(jpg);
  auto* jpeg = dynamic_cast<TJPEGImage*>(pic.Graphic());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(pic.Width(), 13);
  EXPECT_EQ(pic.Height(), 7);
  // A lower bound instead of 255, since JPEG does not keep exact values.
  EXPECT_GT(jpeg->Bitmap().ScanLine(0)[0], 200) << "blue channel decoded";
}

TEST_F(Registration, JpegImageRoundTripsThroughItsStreamForm) {
  TBitmap src;
  src.SetSize(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) src.ScanLine(y)[3 * x + 1] = 200;
  TJPEGImage jpeg;
  jpeg.Assign(src);
  TMemoryStream m;
  jpeg.SaveToStream(m);
  m.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(m);
  EXPECT_EQ(back.Width(), 16);
  EXPECT_EQ(back.Height(), 8);
  // Pixel 5 starts at byte 15, so byte 16 is its green value; the coding is lossy, hence the
  // margin of 3.
  EXPECT_NEAR(back.Bitmap().ScanLine(3)[3 * 5 + 1], 200, 3);
  auto copy = back.Clone();
  EXPECT_EQ(copy->Width(), 16);
}
