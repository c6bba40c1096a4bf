/*
 * Checks the JPEG reader and writer against ImageMagick, the libjpeg tools and each other. Files
 * made by those tools go through LoadFile or LoadBytes into a bitmap and a TIOParamsVals, which
 * carries requests such as the scale in and findings such as the colour space out. Written
 * pictures become a byte string whose markers are inspected and whose pixels are decoded again.
 * Since JPEG is lossy and decoders round differently, pictures are compared by a lowest
 * signal-to-noise ratio in decibels, not for equality.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <jerror.h>

#include "formats/jpegcodec.h"
#include "formats/jpegglue.h"
#include "formats/tests/jpegpng_fixtures.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "testsupport/bitmapimages.h"

using fixtures::BitmapToImage;
using fixtures::ImageToBitmap;
using fixtures::Psnr;
using jpegpng::Convert;
using jpegpng::LoadBytes;
using jpegpng::LoadFile;
using jpegpng::MagickDecode;
using jpegpng::Output;
using jpegpng::RoseImage;
using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const jpegpng::Reader kJpeg = JpegReadStream;
const std::string kErrorPrefix = "Unrecognized JPeg - JPEG error #";

// The size is passed explicitly because JPEG data contains zero bytes, at which a plain C string
// would end. The bytes are copied out before the stream is destroyed.
std::string WriteToString(const TBitmap& b, TIOParamsVals& p, TFilterProgress g = NullProgress) {
  TMemoryStream s;
  JpegWriteStream(s, b, p, g);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// Walks the samples in threes, so the data must consist of whole RGB pixels. An empty picture
// counts as grey.
bool AllGrey(const Image& image) {
  for (size_t i = 0; i < image.rgb.size(); i += 3)
    if (image.rgb[i] != image.rgb[i + 1] || image.rgb[i] != image.rgb[i + 2]) return false;
  return true;
}

// What the markers before the first scan say about how a file is stored.
struct Markers {
  // Stays 0 when no frame header of a known kind is found.
  int components = 0;
  int adobeTransform = -1;  // -1: no Adobe marker
  int jfifUnit = -1;        // -1: no JFIF marker
  int jfifX = 0, jfifY = 0;
};

// Walks the segments from offset 2, just past the FF D8 start marker, until the first scan (FF DA)
// or anything that is no marker. A segment's length counts its own two bytes but not the marker: a
// JFIF segment of length 16 at offset 2 has 14 data bytes from offset 6, and the next marker is at
// 20.
Markers ReadMarkers(const std::string& jpeg) {
  Markers m;
  // Reads past the end give 0, which ends the walk. The cast matters where char is signed, as 0xFF
  // would otherwise compare as -1.
  auto byte = [&](size_t i) { return i < jpeg.size() ? static_cast<uint8_t>(jpeg[i]) : 0; };
  size_t at = 2;
  while (at + 4 <= jpeg.size() && byte(at) == 0xFF && byte(at + 1) != 0xDA) {
    const uint8_t marker = byte(at + 1);
    const size_t length = (byte(at + 2) << 8) | byte(at + 3);
    const std::string data = jpeg.substr(at + 4, length >= 2 ? length - 2 : 0);
    // C0 to C2 are the baseline, extended and progressive frame headers. Their data holds one byte
    // of precision, then two each of height and width, which puts the component count at index 5.
    if (marker >= 0xC0 && marker <= 0xC2) m.components = static_cast<uint8_t>(data[5]);
    // The transform is the last byte of the Adobe data, after the five-letter name and three
    // 16-bit fields: 5 + 6 = 11.
    if (marker == 0xEE && data.compare(0, 5, "Adobe") == 0) m.adobeTransform = static_cast<uint8_t>(data[11]);
    // The length is given so that the zero byte after the name takes part in the comparison.
    if (marker == 0xE0 && data.compare(0, 5, std::string("JFIF\0", 5)) == 0) {
      m.jfifUnit = static_cast<uint8_t>(data[7]);
      // Densities are stored high byte first: 01 2C is 256 + 44 = 300.
      m.jfifX = (static_cast<uint8_t>(data[8]) << 8) | static_cast<uint8_t>(data[9]);
      m.jfifY = (static_cast<uint8_t>(data[10]) << 8) | static_cast<uint8_t>(data[11]);
    }
    at += 2 + length;
  }
  return m;
}

// The file with one of its scans (marker, header and entropy-coded data)
// repeated before the end marker.
std::string WithRepeatedScan(const std::string& jpeg, int times) {
  const size_t sos = jpeg.find("\xFF\xDA");
  // Seeks the next real marker after the scan's start. Within entropy-coded data FF 00 stands for
  // a plain FF byte, and FF D0 to FF D7 are restart markers, so both belong to the scan and are
  // passed over.
  size_t end = sos + 2;
  while (end + 1 < jpeg.size()) {
    const auto next = static_cast<uint8_t>(jpeg[end + 1]);
    if (static_cast<uint8_t>(jpeg[end]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) break;
    ++end;
  }
  std::string scans;
  for (int i = 0; i < times; ++i) scans += jpeg.substr(sos, end - sos);
  // The last two bytes are the end marker; the copies must come before it, or the decoder would
  // stop without seeing them.
  return jpeg.substr(0, jpeg.size() - 2) + scans + jpeg.substr(jpeg.size() - 2);
}

// Passes only if loading throws EInvalidGraphic with a message that starts with the prefix.
// Another kind of exception is not handled here and fails the calling test.
void ExpectError(const std::string& bytes) {
  TBitmap b;
  TIOParamsVals p;
  try {
    LoadBytes(kJpeg, bytes, b, p);
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message().rfind(kErrorPrefix, 0), 0u) << e.Message();
  }
}

}  // namespace

TEST(JpegRead, ImageMagickVariantsMatchItsDecode) {
  struct Variant {
    const char* name;
    const char* options;
    int colorSpace;
    bool progressive;
    int dpi;  // 0: the screen's
    // Extra options for the reference decode. The CMYK file needs converting to sRGB, since the
    // reader delivers RGB.
    const char* magickDecode;
  };
  // 118 dots per centimetre is 118 x 2.54 = 299.72 per inch, and the reader is expected to cut
  // that to 299. ImageMagick's CMYK file is reported as colour space 4, which FormatText calls
  // YCbCrK.
  const Variant variants[] = {
      {"baseline", "-quality 90", 2, false, 0, ""},
      {"progressive", "-interlace Plane", 2, true, 0, ""},
      {"grey", "-colorspace Gray", 1, false, 0, ""},
      {"cmyk", "-colorspace CMYK", 4, false, 0, "-colorspace sRGB"},
      {"444", "-sampling-factor 1x1", 2, false, 0, ""},
      {"422", "-sampling-factor 2x1", 2, false, 0, ""},
      {"440", "-sampling-factor 1x2", 2, false, 0, ""},
      {"420 progressive", "-sampling-factor 2x2 -interlace Plane", 2, true, 0, ""},
      {"300 dpi", "-density 300 -units PixelsPerInch", 2, false, 300, ""},
      {"118 dots per cm", "-density 118 -units PixelsPerCentimeter", 2, false, 299, ""},
  };
  TempDir dir;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string file = dir.File("v.jpg");
    // Neither side is a multiple of 8 or 16, so the right and bottom blocks are only partly used:
    // 203 is 12 x 16 + 11. The exclamation mark makes ImageMagick ignore the picture's
    // proportions.
    MustRun(Convert("rose: -resize '203x131!' " + std::string(v.options) + " " + Quote(file)));
    TBitmap b;
    TIOParamsVals p;
    LoadFile(kJpeg, file, b, p);
    EXPECT_EQ(p.JpegColorSpace, v.colorSpace);
    EXPECT_EQ(p.JpegProgressive, v.progressive);
    EXPECT_EQ(p.DpiX, v.dpi ? v.dpi : ScreenDpiX());
    EXPECT_EQ(p.DpiY, v.dpi ? v.dpi : ScreenDpiY());
    // Grey and CMYK files are reported this way too, because these fields describe the 24-bit
    // result and not the stored channels.
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    ASSERT_EQ(b.PixelFormat(), pf24bit);
    const Image got = BitmapToImage(b), expected = MagickDecode(file, v.magickDecode);
    ASSERT_EQ(got.width, 203);
    ASSERT_EQ(got.height, 131);
    // With the usual peak of 255, 40 dB is a root mean square difference of about 2.55 levels.
    EXPECT_GT(Psnr(got, expected), 40.0);
    if (v.colorSpace == 1) {
      EXPECT_TRUE(AllGrey(got));
    }
  }
}

TEST(JpegRead, LibjpegToolFilesMatchDjpeg) {
  for (const char* tool : {"/usr/bin/cjpeg", "/usr/bin/djpeg"}) ASSERT_TRUE(testsupport::RequireTool(tool));
  struct Variant {
    const char* options;
    int colorSpace;
  };
  // Covers coding kinds besides plain Huffman, such as arithmetic coding and restart markers. With
  // -rgb the channels are stored unconverted, which the reader reports as colour space 0.
  const Variant variants[] = {
      {"", 2}, {"-progressive", 2}, {"-grayscale", 1}, {"-rgb", 0}, {"-sample 1x1", 2},
      {"-arithmetic", 2}, {"-restart 1 -optimize", 2}, {"-quality 100 -dct float", 2},
  };
  TempDir dir;
  const std::string ppm = dir.File("src.ppm"), file = dir.File("c.jpg"), ref = dir.File("ref.ppm");
  MustRun(Convert("rose: -resize '131x77!' -depth 8 ppm:" + Quote(ppm)));
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.options);
    MustRun("/usr/bin/cjpeg " + std::string(v.options) + " -outfile " + Quote(file) + " " + Quote(ppm));
    MustRun("/usr/bin/djpeg -dct int -pnm -outfile " + Quote(ref) + " " + Quote(file));
    TBitmap b;
    TIOParamsVals p;
    LoadFile(kJpeg, file, b, p);
    EXPECT_EQ(p.JpegColorSpace, v.colorSpace);
    EXPECT_GT(Psnr(BitmapToImage(b), testsupport::ReadPnm(ref)), 40.0);
  }
}

TEST(JpegRead, ScaleIsChosenFromTheWantedSize) {
  struct Case {
    uint8_t scale;
    int wantedWidth, wantedHeight;
    int width, height;
  };
  // Scales 1 to 4 divide the sides by 1, 2, 4 and 8 whatever size is wanted, so scale 3 turns 1600
  // x 1200 into 400 x 300, and 9 acts as full size. Scale 0 goes by the wanted size: 800 x 600
  // gives 400 x 300, 200 x 150 gives just that, and 0 x 0 gives the full picture.
  const Case cases[] = {
      {0, 800, 600, 400, 300},  {0, 0, 0, 1600, 1200}, {0, 1600, 1200, 1600, 1200}, {0, 200, 150, 200, 150},
      {1, 10, 10, 1600, 1200},  {2, 0, 0, 800, 600},    {3, 0, 0, 400, 300},         {4, 0, 0, 200, 150},
      {9, 0, 0, 1600, 1200},
  };
  TempDir dir;
  const std::string file = dir.File("big.jpg");
  MustRun(Convert("-size 1600x1200 gradient: " + Quote(file)));
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("scale %d wanted %dx%d", c.scale, c.wantedWidth, c.wantedHeight));
    TBitmap b;
    TIOParamsVals p;
    p.JpegScale = c.scale;
    // Width and Height are the wish going in and the chosen size coming out, so each case starts
    // from a fresh record.
    p.Width = c.wantedWidth;
    p.Height = c.wantedHeight;
    LoadFile(kJpeg, file, b, p, true);
    EXPECT_EQ(p.Width, c.width);
    EXPECT_EQ(p.Height, c.height);
    EXPECT_EQ(b.Width(), 0) << "header only leaves the bitmap";
  }
  TBitmap b;
  TIOParamsVals p;
  p.JpegScale = 3;
  LoadFile(kJpeg, file, b, p);
  EXPECT_EQ(b.Width(), 400);
  EXPECT_EQ(b.Height(), 300);
  // ImageMagick shrinks the picture with its own filter here, so the bound is lower than for a
  // full-size decode.
  EXPECT_GT(Psnr(BitmapToImage(b), MagickDecode(file, "-resize 400x300")), 35.0);
}

TEST(JpegRead, BrokenFilesGiveTheLibraryErrorOrAPartialImage) {
  TempDir dir;
  const std::string file = dir.File("q.jpg");
  MustRun(Convert("rose: -resize 400% -quality 95 " + Quote(file)));
  const std::string good = ReadFile(file);
  // Makes sure that the cut at 3000 bytes removes at least half of the file.
  ASSERT_GT(good.size(), 6000u);

  // Cut short: the rows that are there, grey below.
  TBitmap b;
  TIOParamsVals p;
  LoadBytes(kJpeg, good.substr(0, 3000), b, p);
  // The full size is kept although rows are missing: 70 x 46 enlarged four times.
  EXPECT_EQ(b.Width(), 280);
  EXPECT_EQ(b.Height(), 184);

  ExpectError("");
  // A proper start marker followed by bytes that form no marker.
  ExpectError(std::string("\xFF\xD8") + std::string(64, '\x5A'));
  // A frame header claiming far more pixels than the file can hold.
  MustRun(Convert("-size 16x16 xc:gray " + Quote(file)));
  std::string huge = ReadFile(file);
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // From the marker, two bytes of marker, two of length and one of precision come first, so height
  // and width start at offset 5. 0F A0 is 15 x 256 + 160 = 4000.
  huge.replace(sof + 5, 4, "\x0F\xA0\x0F\xA0");  // 4000 x 4000
  ExpectError(huge);
  // Thousands of scans only make the decoder walk the image again.
  MustRun(Convert("rose: -interlace Plane " + Quote(file)));
  ExpectError(WithRepeatedScan(ReadFile(file), 600));

  // Cuts and flipped bytes anywhere: an image or the library's error, never a crash.
  for (size_t at = 0; at < good.size(); at += 97) {
    // Two damaged forms for each position: the file cut there, and a full-length copy with four
    // bits of that byte inverted. Position 0 gives the empty file and a broken start marker.
    for (const std::string& bytes : {good.substr(0, at), std::string(good).replace(at, 1, 1, good[at] ^ '\x55')}) {
      TBitmap any;
      TIOParamsVals q;
      try {
        LoadBytes(kJpeg, bytes, any, q);
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message().rfind(kErrorPrefix, 0), 0u) << e.Message();
      }
    }
  }
}

TEST(JpegRead, StreamFailuresBecomeTheLibraryError) {
  class FailingStream : public TMemoryStream {
  public:
    // Fails on the first read, so the error arises while the codec is fetching its input.
    int64_t Read(void*, int64_t) override { throw EReadError(SysConst::SReadError); }
  };
  FailingStream s;
  TBitmap b;
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  try {
    JpegReadStream(s, b, p, g, false);
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), JpegErrorText(JERR_FILE_READ));
  }
}

TEST(JpegRead, FormatTextNamesGreyFiles) {
  TempDir dir;
  const std::string png = dir.File("in.png"), file = dir.File("g.jpg");
  MustRun(Convert("rose: " + Quote(png)));
  MustRun(Convert(Quote(png) + " -colorspace gray " + Quote(file)));
  TBitmap b;
  TIOParamsVals p;
  LoadFile(kJpeg, file, b, p);
  // FormatText picks its wording by FileType, so this is set by hand; the grey suffix comes from
  // the colour space the reader found.
  p.FileType = FileKind::JPEG;
  EXPECT_EQ(p.FormatText(), "JPEG Bitmap (JPG) Gray level");
}

TEST(JpegWrite, ColourSpacesAndProgressionAsAsked) {
  struct Case {
    uint8_t colorSpace;
    const char* magickColorSpace;
    int components, adobeTransform;
    bool jfif;
    const char* magickDecode;
  };
  // Quality 75 costs this small, detailed picture some 28 dB with ImageMagick's own encoder too.
  const Case cases[] = {
      {0, "sRGB", 3, 0, false, ""},       {1, "Gray", 1, -1, true, ""},
      {2, "sRGB", 3, -1, true, ""},       {3, "CMYK", 4, 0, false, "-colorspace sRGB"},
      {4, "CMYK", 4, 2, false, "-colorspace sRGB"},
  };
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  const std::string file = dir.File("out.jpg");
  for (const Case& c : cases) {
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(Format("colour space %d progressive %d", c.colorSpace, progressive));
      TIOParamsVals p;
      p.JpegColorSpace = c.colorSpace;
      p.JpegProgressive = progressive;
      p.JpegOptimalHuffman = progressive;
      p.JpegQuality = 75;
      const std::string bytes = WriteToString(b, p);
      WriteFile(file, bytes);
      EXPECT_EQ(Output("/usr/bin/identify -format '%[colorspace] %Q %[interlace]' " + Quote(file)),
                Format("%s 75 %s", c.magickColorSpace, progressive ? "JPEG" : "None"));
      const Markers m = ReadMarkers(bytes);
      EXPECT_EQ(m.components, c.components);
      EXPECT_EQ(m.adobeTransform, c.adobeTransform);
      // The unit is -1 only when no JFIF marker was found, as a stored unit can be 0.
      EXPECT_EQ(m.jfifUnit >= 0, c.jfif);
      const Image back = MagickDecode(file, c.magickDecode);
      if (c.colorSpace == 1) {
        EXPECT_TRUE(AllGrey(back));
        // The colour is gone, so the reference is the source picture turned grey, not the source
        // itself.
        EXPECT_GT(Psnr(back, MagickDecode(dir.File("rose.ppm"), "-colorspace Gray")), 26.0);
      } else {
        EXPECT_GT(Psnr(back, rose), 26.0);
      }
    }
  }
}

TEST(JpegWrite, ReadsBackThroughTheReader) {
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  struct Case {
    uint8_t colorSpace, dctMethod;
  };
  // Pairs the five colour spaces with different DCT methods instead of trying all combinations.
  // The reading record is a new one, so its colour space must come from the file.
  const Case cases[] = {{3, 0}, {4, 1}, {1, 0}, {2, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("colour space %d DCT %d", c.colorSpace, c.dctMethod));
    TIOParamsVals p;
    p.JpegColorSpace = c.colorSpace;
    p.JpegDctMethod = c.dctMethod;
    p.JpegQuality = 100;
    const std::string bytes = WriteToString(b, p);
    TBitmap back;
    TIOParamsVals q;
    LoadBytes(kJpeg, bytes, back, q);
    EXPECT_EQ(q.JpegColorSpace, c.colorSpace);
    const Image got = BitmapToImage(back);
    if (c.colorSpace == 1) {
      EXPECT_TRUE(AllGrey(got));
    } else {
      EXPECT_GT(Psnr(got, rose), 30.0);
    }
  }
  // The picture class's routines use the same codec at its defaults.
  TMemoryStream s;
  SaveBitmapToJpegStream(b, s);
  // Writing leaves the position at the end, where the loader would find no data.
  s.SetPosition(0);
  TBitmap loaded;
  LoadBitmapFromJpegStream(loaded, s);
  EXPECT_GT(Psnr(BitmapToImage(loaded), rose), 25.0);
}

TEST(JpegWrite, DensityIsWrittenInDotsPerInchWhenKnown) {
  struct Case {
    int dpiX, dpiY;
    int unit, x, y;
  };
  // Unit 1 means dots per inch. JFIF has 16 bits per density, so 70000 is held to 65535. An
  // unknown resolution of 0 is written as unit 0 with 1 x 1, which states only square pixels.
  const Case cases[] = {{300, 300, 1, 300, 300}, {72, 96, 1, 72, 96}, {70000, 70000, 1, 65535, 65535},
                        {0, 0, 0, 1, 1}};
  TBitmap b;
  b.SetSize(8, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%d x %d", c.dpiX, c.dpiY));
    TIOParamsVals p;
    p.DpiX = c.dpiX;
    p.DpiY = c.dpiY;
    // Relies on the default colour space, YCbCr, being written with a JFIF marker.
    const Markers m = ReadMarkers(WriteToString(b, p));
    EXPECT_EQ(m.jfifUnit, c.unit);
    EXPECT_EQ(m.jfifX, c.x);
    EXPECT_EQ(m.jfifY, c.y);
  }
  TempDir dir;
  TIOParamsVals p;
  p.DpiX = p.DpiY = 300;
  WriteFile(dir.File("d.jpg"), WriteToString(b, p));
  EXPECT_EQ(Output("/usr/bin/identify -format '%x %y %U' " + Quote(dir.File("d.jpg"))), "300 300 PixelsPerInch");
}

TEST(JpegWrite, OneBitBitmapsAreExpandedAndLeftAlone) {
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(64, 32);
  // 64 pixels at one bit each fill 8 bytes. The edge at row 16 lies on a block boundary, so the
  // blocks are of one colour and lose little in compression.
  for (int y = 0; y < 32; ++y) std::memset(mono.ScanLine(y), y < 16 ? 0xFF : 0x00, 8);
  TIOParamsVals p;
  p.JpegQuality = 90;
  const std::string bytes = WriteToString(mono, p);
  // The writer must expand the pixels elsewhere; the caller's bitmap keeps its format.
  EXPECT_EQ(mono.PixelFormat(), pf1bit);
  TBitmap back;
  TIOParamsVals q;
  LoadBytes(kJpeg, bytes, back, q);
  EXPECT_GT(Psnr(BitmapToImage(back), BitmapToImage(mono)), 30.0);
}

