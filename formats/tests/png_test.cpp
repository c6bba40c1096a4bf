/*
 * Checks the PNG codec against outside programs: pictures from ImageMagick, pnmtopng and a stored
 * test suite are read with PngReadStream and compared with reference pixels, and what
 * PngWriteStream writes is examined with pngcheck and identify and decoded again. Several reading
 * tests rely on MagickPngs, which decodes a batch of files in its constructor and compares one
 * file a call, so the files must exist before it is built. Writing tests go through PngToString to
 * a file in a TempDir, since the tools need a path. TIOParamsVals carries settings into the codec
 * and header values back out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "formats/pngcodec.h"
#include "formats/tests/jpegpng_fixtures.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "testsupport/bitmapimages.h"

using fixtures::BitmapToImage;
using fixtures::DifferingPixels;
using fixtures::ImageToBitmap;
using jpegpng::Convert;
using jpegpng::LoadBytes;
using jpegpng::LoadFile;
using jpegpng::MagickDecode;
using jpegpng::MagickDecodeAll;
using jpegpng::Output;
using jpegpng::RoseImage;
using jpegpng::Testdata;
using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const jpegpng::Reader kPng = PngReadStream;
// The three channels differ from one another, so a swapped channel order or a fallback that was
// not applied shows up as differing pixels.
const TRsRGB kFallback = RGBToTriple(10, 200, 30);

// The pixels ImageMagick gives under the reader's rules: the samples as
// stored (no gamma), alpha laid over the file's own background chunk or else
// over the fallback, 16-bit samples stripped. ImageMagick decodes all the
// files at once, one run for those with a background chunk and one for the rest.
class MagickPngs {
public:
  // Sorts the files by whether the bytes "bKGD" occur in them, because the two groups need
  // different ImageMagick options and each group is decoded in one run.
  MagickPngs(const std::vector<std::string>& paths, const TRsRGB& fallback) : fallback_(fallback) {
    std::vector<std::string> own, other;
    for (const std::string& path : paths)
      (ReadFile(path).find("bKGD") != std::string::npos ? own : other).push_back(path);
    // Setting the colorspace only relabels the samples; converting with -colorspace would change
    // their values, and the comparison is with the samples as stored.
    const std::string options = "-set colorspace sRGB ";
    Keep(own, MagickDecodeAll(own, options + "-flatten"));
    // The background has to be the same colour ExpectSame hands to the reader, here
    // 'rgb(10,200,30)' for kFallback; otherwise every translucent pixel would differ.
    Keep(other, MagickDecodeAll(other, options + Format("-background 'rgb(%d,%d,%d)' -flatten", fallback.r,
                                                        fallback.g, fallback.b)));
  }

  // Reads the file with the codec and demands that no pixel differs from the stored decoding. The
  // path must be one of those given to the constructor, or at() throws. The caller's p is both
  // input and output: its background is overwritten with the fallback before the load, and
  // afterwards it holds what the reader reported, which callers go on to check.
  void ExpectSame(const std::string& path, TIOParamsVals& p) const {
    TBitmap b;
    p.PngBackgroundColor = fallback_;
    LoadFile(kPng, path, b, p);
    // BitsPerSample is looked at after the load, so the file's own depth decides how the reference
    // samples are brought down to 8 bits.
    EXPECT_EQ(DifferingPixels(BitmapToImage(b), jpegpng::FromSixteenBits(ppms_.at(path), path, p.BitsPerSample == 16)),
              0);
  }

private:
  // Pairs the two lists by position, so the decoded pictures must come back in the order of the
  // paths, one for each.
  void Keep(const std::vector<std::string>& paths, std::vector<std::string>&& ppms) {
    for (size_t i = 0; i < paths.size(); ++i) ppms_[paths[i]] = std::move(ppms[i]);
  }

  TRsRGB fallback_;
  std::map<std::string, std::string> ppms_;
};

// Passes only if the load throws EInvalidGraphic with exactly this message. A load that succeeds
// is reported as "accepted", and an exception of another type is not caught here, so it fails the
// calling test.
void ExpectRejected(const std::string& bytes) {
  TBitmap b;
  TIOParamsVals p;
  try {
    LoadBytes(kPng, bytes, b, p);
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unrecognized PNG");
  }
}

// Writes the bitmap to memory and returns the whole stream as bytes. Taking Memory() with Size()
// covers everything from the start, wherever the write left the position.
std::string PngToString(const TBitmap& b, TIOParamsVals& p) {
  TMemoryStream s;
  TFilterProgress g = NullProgress;
  PngWriteStream(s, b, p, g);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// The row filter types pngcheck -vv lists.
std::set<int> RowFilters(const std::string& pngcheckOutput) {
  // The result stays empty when pngcheck prints no such list, so callers must check for that
  // before they draw conclusions from the set.
  std::set<int> filters;
  size_t start = pngcheckOutput.find("row filters");
  if (start == std::string::npos) return filters;
  // The heading carries a legend in brackets that has digits of its own; starting after its "):"
  // keeps those from being counted as filters in use.
  start = pngcheckOutput.find("):", start) + 2;
  std::istringstream rows(pngcheckOutput.substr(start, pngcheckOutput.find("out of", start) - start));
  std::string token;
  // Only tokens of a single digit count. The list is followed by a row count such as "(46 out of
  // 46)", whose first part "(46" is longer than one character and is passed over.
  while (rows >> token)
    if (token.size() == 1 && std::isdigit(static_cast<unsigned char>(token[0]))) filters.insert(token[0] - '0');
  return filters;
}

// The CRC-32 that PNG chunks use, worked out bit by bit. The mask 0u - (c & 1u) is all ones when
// the lowest bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : bytes) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Overwrites four existing bytes with the highest byte first, as PNG stores its integers: 16000 is
// 0x3E80 and becomes 00 00 3E 80. The string must already reach to at + 3.
void StoreBE32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

TEST(PngRead, WholePngSuiteMatchesImageMagickOrIsRejected) {
  std::vector<std::string> good, bad;
  for (const auto& entry : std::filesystem::directory_iterator(Testdata("pngsuite")))
    if (entry.path().extension() == ".png")
      (entry.path().filename().string()[0] == 'x' ? bad : good).push_back(entry.path().string());
  // The fixed count guards against an empty or partly copied test directory, with which the loops
  // below would pass without checking much. Names that begin with 'x' are the files expected to be
  // refused.
  EXPECT_EQ(good.size() + bad.size(), 175u);
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    ExpectRejected(ReadFile(path));
  }
  const MagickPngs magick(good, kFallback);
  for (const std::string& path : good) {
    SCOPED_TRACE(path);
    TIOParamsVals p;
    magick.ExpectSame(path, p);
  }
}

// Makes one file for each variant, then checks both what the reader reports about it and its
// pixels. Of all the variants only 1-bit grey is expected as pf1bit; the two-colour palettes p1
// and p1il come out as pf24bit although their samples have one bit.
TEST(PngRead, EveryDepthAndColourTypeFromImageMagick) {
  struct Variant {
    const char* name;
    bool alphaSource;
    // The last word is the ImageMagick output format and whatever stands before it is options.
    const char* args;
    int bitsPerSample, samplesPerPixel;
    TPixelFormat format;
    bool interlaced;
  };
  const Variant variants[] = {
      {"g1", false, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=1 PNG", 1, 1, pf1bit, false},
      {"g2", false, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=2 PNG", 2, 1, pf24bit, false},
      {"g4", false, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=4 PNG", 4, 1, pf24bit, false},
      {"g8", false, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=8 PNG", 8, 1, pf24bit, false},
      {"g16", false, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=16 PNG", 16, 1, pf24bit, false},
      {"rgb8", false, "PNG24", 8, 3, pf24bit, false},
      {"rgb16", false, "PNG48", 16, 3, pf24bit, false},
      {"p1", false, "-colors 2 -define png:bit-depth=1 -define png:exclude-chunk=bKGD PNG8", 1, 1, pf24bit, false},
      {"p2", false, "-colors 4 -define png:bit-depth=2 -define png:exclude-chunk=bKGD PNG8", 2, 1, pf24bit, false},
      {"p4", false, "-colors 16 -define png:bit-depth=4 -define png:exclude-chunk=bKGD PNG8", 4, 1, pf24bit, false},
      {"p8", false, "-colors 200 PNG8", 8, 1, pf24bit, false},
      {"ptrns", false, "-fuzz 15% -transparent '#e0e0e0' -colors 60 PNG8", 8, 1, pf24bit, false},
      {"gtrns", false, "-colorspace Gray -fuzz 10% -transparent white -define png:color-type=0 PNG", 8, 1, pf24bit,
       false},
      {"ga8", true, "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8 PNG", 8, 2, pf24bit, false},
      {"ga16", true, "-colorspace Gray -define png:color-type=4 -define png:bit-depth=16 PNG", 16, 2, pf24bit, false},
      {"rgba8", true, "PNG32", 8, 4, pf24bit, false},
      {"rgba16", true, "PNG64", 16, 4, pf24bit, false},
      {"rgba8nobk", true, "-define png:exclude-chunk=bKGD PNG32", 8, 4, pf24bit, false},
      {"rgba16il", true, "-interlace PNG PNG64", 16, 4, pf24bit, true},
      {"rgb8il", false, "-interlace PNG PNG24", 8, 3, pf24bit, true},
      {"p1il", false, "-colors 2 -define png:bit-depth=1 -define png:exclude-chunk=bKGD -interlace PNG PNG8", 1, 1,
       pf24bit, true},
  };
  TempDir dir;
  const std::string alpha = dir.File("alpha.png");
  // Gives the picture an alpha ramp across its width: column i gets i/70, from fully transparent
  // at the left to 69/70 at the right, so blending with the background is tested at many levels.
  MustRun(Convert("rose: -alpha set -channel A -fx 'i/w' +channel " + Quote(alpha)));
  std::vector<std::string> files;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    files.push_back(dir.File(std::string(v.name) + ".png"));
    const std::string args = v.args;
    // Cuts at the last space: "-colors 200 PNG8" gives the options "-colors 200" and the prefix
    // "PNG8", while "PNG24" has no space and is all prefix.
    const size_t split = args.rfind(' ');
    const std::string format = split == std::string::npos ? args : args.substr(split + 1);
    const std::string options = split == std::string::npos ? "" : args.substr(0, split);
    MustRun(Convert((v.alphaSource ? Quote(alpha) : std::string("rose:")) + " " + options + " " + format + ":" +
                    Quote(files.back())));
  }
  // Built only now because its constructor decodes every file at once; a file made later would
  // have no entry to compare with.
  const MagickPngs magick(files, kFallback);
  for (size_t i = 0; i < std::size(variants); ++i) {
    const Variant& v = variants[i];
    const std::string& file = files[i];
    SCOPED_TRACE(v.name);
    TIOParamsVals p;
    TBitmap b;
    // This load is for the header values and the pixel format. ExpectSame below loads the file
    // again into a bitmap of its own, with the fallback background set first.
    LoadFile(kPng, file, b, p);
    EXPECT_EQ(p.BitsPerSample, v.bitsPerSample);
    EXPECT_EQ(p.SamplesPerPixel, v.samplesPerPixel);
    EXPECT_EQ(b.PixelFormat(), v.format);
    EXPECT_EQ(p.PngInterlaced, v.interlaced);
    EXPECT_EQ(p.Width, 70);
    EXPECT_EQ(p.Height, 46);
    magick.ExpectSame(file, p);
  }
}

TEST(PngRead, TwoEntryPalettesStayOneBitOnlyForBlackAndWhite) {
  TempDir dir;
  const std::string bw = dir.File("bw.ppm"), table = dir.File("table.ppm");
  MustRun(Convert("rose: -threshold 50% -depth 8 ppm:" + Quote(bw)));
  // The palette lists white before black. A reader that took the indices for grey levels, with 0
  // as black, would return the negative, which the pixel comparison at the end catches.
  WriteFile(table, "P3\n2 1\n255\n255 255 255 0 0 0\n");
  for (const char* interlace : {"", "-interlace"}) {
    SCOPED_TRACE(interlace);
    const std::string file = dir.File("wb.png");
    MustRun("/usr/bin/pnmtopng " + std::string(interlace) + " -palette " + Quote(table) + " " + Quote(bw) + " > " +
            Quote(file));
    TBitmap b;
    TIOParamsVals p;
    LoadFile(kPng, file, b, p);
    EXPECT_EQ(b.PixelFormat(), pf1bit);
    EXPECT_EQ(p.BitsPerSample, 1);
    EXPECT_EQ(p.ColorMapCount(), 2);
    EXPECT_EQ(DifferingPixels(BitmapToImage(b), testsupport::ReadPnm(bw)), 0);
  }
}

// The background chunk holds a sample at the file's depth, or an index in a palette file, and must
// come back as 8 bits a channel. White in the 4-bit grey file is stored as 15 and has to be
// reported as 15 * 17 = 255, not as 15.
TEST(PngRead, BackgroundChunkIsReadAtTheFileDepth) {
  struct Case {
    std::string file;
    TRsRGB expected;
  };
  TempDir dir;
  MustRun(Convert("rose: -alpha set -channel A -fx 'i/w' +channel -background '#3366cc' PNG64:" +
                  Quote(dir.File("rgba16bk.png"))));
  MustRun(Convert("rose: -colorspace Gray -background white -define png:bit-depth=4 -define png:color-type=0 PNG:" +
                  Quote(dir.File("g4.png"))));
  const Case cases[] = {
      {dir.File("rgba16bk.png"), RGBToTriple(0x33, 0x66, 0xcc)},
      {dir.File("g4.png"), RGBToTriple(255, 255, 255)},
      {Testdata("pngsuite/tbyn3p08.png"), RGBToTriple(255, 255, 0)},
      {Testdata("pngsuite/bggn4a16.png"), RGBToTriple(0xab, 0xab, 0xab)},
      {Testdata("pngsuite/tbbn2c16.png"), RGBToTriple(0, 0, 255)},
      {Testdata("pngsuite/bgbn4a08.png"), RGBToTriple(0, 0, 0)},
      {Testdata("pngsuite/bgwn6a08.png"), RGBToTriple(255, 255, 255)},
      {Testdata("pngsuite/bgyn6a16.png"), RGBToTriple(255, 255, 0)},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) files.push_back(c.file);
  const MagickPngs magick(files, kFallback);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TIOParamsVals p;
    // ExpectSame puts the fallback into p before it loads. None of the expected colours equals the
    // fallback, so the check that follows proves the value came from the file.
    magick.ExpectSame(c.file, p);
    EXPECT_EQ(p.PngBackgroundColor, c.expected);
  }
}

// The chunk stores pixels per metre, which the reader turns into whole dots per inch: 40 per
// centimetre is 4000 per metre, times 0.0254 is 101.6, reported as 102. Without the chunk both
// directions take ScreenDpiX().
TEST(PngRead, ResolutionComesFromThePhysicalChunkOrTheScreen) {
  struct Case {
    const char* options;
    int dpi;
  };
  const Case cases[] = {
      {"-density 72 -units PixelsPerInch", 72},
      {"-density 40 -units PixelsPerCentimeter", 102},
      {"-define png:exclude-chunk=pHYs", ScreenDpiX()},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string file = dir.File("d.png");
    MustRun(Convert(std::string("rose: ") + c.options + " " + Quote(file)));
    TBitmap b;
    TIOParamsVals p;
    LoadFile(kPng, file, b, p, true);
    EXPECT_EQ(p.DpiX, c.dpi);
    EXPECT_EQ(p.DpiY, c.dpi);
  }
}

// Uses a small bitmap with one marked byte. Its old width and the value 77 must survive the load,
// while the parameters, including the 256 palette entries, are filled in.
TEST(PngRead, HeaderOnlyFillsTheParametersAndLeavesTheBitmap) {
  TBitmap b;
  b.SetSize(3, 2);
  b.ScanLine(0)[0] = 77;
  TIOParamsVals p;
  LoadFile(kPng, Testdata("pngsuite/basi3p08.png"), b, p, true);
  EXPECT_EQ(p.Width, 32);
  EXPECT_EQ(p.Height, 32);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 1);
  EXPECT_TRUE(p.PngInterlaced);
  EXPECT_EQ(p.ColorMapCount(), 256);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.ScanLine(0)[0], 77);
}

// Progress runs over the full height once for each of the seven Adam7 passes: 7 * 100 = 700 calls,
// although the passes together store only 13 + 13 + 12 + 25 + 25 + 50 + 50 = 188 rows. Someone who
// changes the loop to skip rows must still report them.
TEST(PngRead, InterlacedProgressCountsEveryPassRow) {
  TempDir dir;
  const std::string file = dir.File("il.png");
  MustRun(Convert("-size 20x100 gradient: -interlace PNG " + Quote(file)));
  jpegpng::ProgressLog log;
  TFilterProgress g = log.Record();
  TBitmap b;
  TIOParamsVals p;
  TFileStream s(file, fmOpenRead);
  PngReadStream(s, b, p, g, false);
  EXPECT_DOUBLE_EQ(g.PercentPerRow, 100.0 / 700);
  ASSERT_EQ(log.seen.size(), 700u);
  EXPECT_TRUE(std::is_sorted(log.seen.begin(), log.seen.end()));
  // The last report is 99 and not 100: 699 of 700 rows is 99.86 percent, of which the whole part
  // is 99.
  EXPECT_EQ(log.seen.back(), 99);
}

TEST(PngRead, BrokenFilesRaiseUnrecognizedPng) {
  const std::string good = ReadFile(Testdata("pngsuite/basn2c08.png"));
  std::vector<std::pair<std::string, std::string>> cases;
  // The cuts fall at telling places: nothing at all, one byte short of the signature, just after
  // it (8), inside the header chunk (20) and just after that chunk (33). Taking 12 bytes off the
  // end removes the whole IEND chunk, and taking one off leaves its checksum incomplete.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{8}, size_t{20}, size_t{33}, size_t{60}, good.size() / 2,
                     good.size() - 12, good.size() - 1})
    cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
  // The flips hit the signature (0), the type of the first chunk (12), the width (17), the colour
  // type (25) and the compressed data. XOR with a non-zero value is certain to change the byte.
  for (size_t at : {size_t{0}, size_t{12}, size_t{17}, size_t{25}, good.find("IDAT") + 40}) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x5A);
    cases.push_back({"byte flipped at " + std::to_string(at), bad});
  }
  // A header that claims far more pixels than the stream can hold.
  std::string huge = good;
  // Width and height stand at bytes 16 and 20. The checksum at 29 covers the 17 bytes of chunk
  // type and header data from byte 12, so it has to be computed after both sizes are stored; with
  // a stale one the file would be refused for its checksum and not for its size.
  StoreBE32(huge, 16, 16000);
  StoreBE32(huge, 20, 16000);
  StoreBE32(huge, 29, Crc(huge.substr(12, 17)));
  cases.push_back({"16000 x 16000 header", huge});
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    ExpectRejected(bytes);
  }
}

TEST(PngRead, StreamFailuresBecomeTheCodecsError) {
  // A stream that raises on reading, as a broken device might.
  class FailingStream : public TMemoryStream {
  public:
    int64_t Read(void*, int64_t) override { throw EReadError(SysConst::SReadError); }
  };
  FailingStream s;
  TBitmap b;
  TIOParamsVals p;
  TFilterProgress g = NullProgress;
  try {
    // Calls the codec directly, because the test needs its own stream class. The EReadError must
    // not come through: callers of the codec are to see EInvalidGraphic alone.
    PngReadStream(s, b, p, g, false);
    ADD_FAILURE() << "accepted";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unrecognized PNG");
  }
}

// The eight signature bytes decide: they are enough on their own, seven of them are not, and a
// first byte that lost its high bit (0x09 for 0x89) is refused.
TEST(PngProbe, RecognisesTheSignatureAndKeepsThePosition) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  struct Case {
    std::string bytes;
    bool png;
  };
  const Case cases[] = {
      {signature + "rest", true},
      {signature, true},
      {signature.substr(0, 7), false},
      {"\x09PNG\r\n\x1a\n", false},
      {"\xff\xd8\xff\xe0\0\x10JFIF", false},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    // Three bytes ahead of the data make the probe start at position 3, so one that looked at the
    // start of the stream, or went back to 0 afterwards, would fail.
    s.Write("abc", 3);
    s.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    s.SetPosition(3);
    EXPECT_EQ(PngProbe(s), c.png) << c.bytes;
    EXPECT_EQ(s.Position(), 3);
  }
}

TEST(PngRead, FormatTextNamesInterlacedFiles) {
  TempDir dir;
  const std::string file = dir.File("i.png");
  MustRun(Convert("rose: -interlace PNG " + Quote(file)));
  TBitmap b;
  TIOParamsVals p;
  LoadFile(kPng, file, b, p);
  // The test sets the file type by hand, but the word "Interlaced" has to come from what the load
  // put into p.
  p.FileType = FileKind::PNG;
  EXPECT_EQ(p.FormatText(), "Portable Network Graphics (PNG) Interlaced");
}

TEST(PngWrite, RgbWithEachFilterAndInterlaceReadsBackExactly) {
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  struct Case {
    uint8_t filter;
    std::set<int> allowed;
  };
  // Maps PngFilter to the row filter types the file may contain: 0 gives none, 1 gives sub, 2
  // gives Paeth, which PNG numbers 4, and 9 leaves all five open.
  const Case cases[] = {{0, {0}}, {1, {1}}, {2, {4}}, {9, {0, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(Format("filter %d interlaced %d", c.filter, interlaced));
      TIOParamsVals p;
      p.PngFilter = c.filter;
      p.PngInterlaced = interlaced;
      const std::string file = dir.File("out.png");
      WriteFile(file, PngToString(b, p));
      const std::string check = Output("/usr/bin/pngcheck -vv " + Quote(file));
      EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
      const std::set<int> used = RowFilters(check);
      // An empty set is included in every other, so without this check the next line would pass
      // when no filters were found in the output. What is asked there is a subset, since a file
      // need not use every type allowed.
      EXPECT_FALSE(used.empty());
      EXPECT_TRUE(std::includes(c.allowed.begin(), c.allowed.end(), used.begin(), used.end()));
      EXPECT_EQ(Output("/usr/bin/identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig] "
                       "%[interlace]' " + Quote(file)),
                interlaced ? "2 8 PNG" : "2 8 None");
      EXPECT_EQ(DifferingPixels(MagickDecode(file, ""), rose), 0);
    }
  }
}

TEST(PngWrite, OneSamplePerPixelWritesA256EntryPaletteWithIndexedBackground) {
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  TIOParamsVals p;
  p.SamplesPerPixel = 1;
  p.BitsPerSample = 8;
  p.PngBackgroundColor = RGBToTriple(255, 255, 255);
  const std::string file = dir.File("p.png");
  WriteFile(file, PngToString(b, p));
  const std::string check = Output("/usr/bin/pngcheck -v " + Quote(file));
  EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
  EXPECT_NE(check.find("8-bit palette"), std::string::npos) << check;
  EXPECT_NE(check.find("256 palette entries"), std::string::npos) << check;
  EXPECT_NE(check.find("bKGD"), std::string::npos) << check;
  // Reducing to 256 colours loses detail, so the picture is held to a minimum likeness and not to
  // equality.
  EXPECT_GT(fixtures::Psnr(MagickDecode(file, ""), rose), 28.0);
  // The background index points at the entry nearest white.
  TBitmap back;
  TIOParamsVals q;
  LoadFile(kPng, file, back, q);
  // The smallest channel being at least 240 means that all three are close to white; the exact
  // value depends on the palette the reduction chose.
  EXPECT_GE(std::min({q.PngBackgroundColor.r, q.PngBackgroundColor.g, q.PngBackgroundColor.b}), 240);
}

TEST(PngWrite, OneBitPicturesKeepTheirTwoColours) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* source;
    // The PNG colour type expected: 0 for grey when the two colours are black and white, 3 for a
    // palette when they are any other pair. Both are written with 1 bit a sample.
    const char* colorType;
  };
  const Case cases[] = {
      {"black and white", "rose: -threshold 50%", "0"},
      {"two colours", "rose: -threshold 50% -fill '#cd413c' -opaque black -fill '#6c695d' -opaque white", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ppm = dir.File("two.ppm"), file = dir.File("two.png");
    MustRun(Convert(std::string(c.source) + " -depth 8 ppm:" + Quote(ppm)));
    const Image source = testsupport::ReadPnm(ppm);
    TBitmap b;
    ImageToBitmap(source, b);
    TIOParamsVals p;
    p.BitsPerSample = 1;
    p.SamplesPerPixel = 3;  // the 1-bit picture decides the header
    WriteFile(file, PngToString(b, p));
    EXPECT_EQ(Output("/usr/bin/identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' " +
                     Quote(file)),
              std::string(c.colorType) + " 1");
    EXPECT_NE(Output("/usr/bin/pngcheck " + Quote(file)).find("OK"), std::string::npos);
    EXPECT_EQ(DifferingPixels(MagickDecode(file, ""), source), 0);
    TBitmap back;
    TIOParamsVals q;
    LoadFile(kPng, file, back, q);
    EXPECT_EQ(DifferingPixels(BitmapToImage(back), source), 0);
  }
}

TEST(PngWrite, ManyColoursAtOneBitAreDitheredAndTheCallersBitmapKept) {
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  TIOParamsVals p;
  p.BitsPerSample = 1;
  const std::string file = dir.File("d.png");
  WriteFile(file, PngToString(b, p));
  EXPECT_EQ(Output("/usr/bin/identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' " +
                   Quote(file)),
            "0 1");
  // The reduction to one bit must work on a copy: the bitmap passed in still has its full colours
  // after the write.
  EXPECT_EQ(DifferingPixels(BitmapToImage(b), rose), 0);
  // A 1-bit bitmap with more than one sample asked for is expanded to RGB.
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  // Nine pixels a row need a second byte, so the expansion has to cross a byte boundary. 0xA5 is
  // 10100101, which is not symmetrical under inversion of its bits and shows a swapped black and
  // white.
  mono.SetSize(9, 3);
  mono.ScanLine(1)[0] = 0xA5;
  TIOParamsVals rgb;
  WriteFile(file, PngToString(mono, rgb));
  EXPECT_EQ(Output("/usr/bin/identify -format '%[png:IHDR.color-type-orig]' " + Quote(file)), "2");
  EXPECT_EQ(DifferingPixels(MagickDecode(file, ""), BitmapToImage(mono)), 0);
}

TEST(PngWrite, ResolutionAndBackgroundChunks) {
  TempDir dir;
  TBitmap b;
  ImageToBitmap(RoseImage(dir), b);
  const std::string file = dir.File("r.png");
  TIOParamsVals p;
  p.DpiX = p.DpiY = 72;
  p.PngBackgroundColor = RGBToTriple(10, 200, 30);
  WriteFile(file, PngToString(b, p));
  const std::string check = Output("/usr/bin/pngcheck -v " + Quote(file));
  // 72 dots per inch divided by 0.0254 is 2834.6, rounded to 2835. The background goes into 16-bit
  // fields without scaling: 10, 200 and 30 appear as 0x000a, 0x00c8 and 0x001e.
  EXPECT_NE(check.find("2835x2835 pixels/meter"), std::string::npos) << check;
  EXPECT_NE(check.find("red = 0x000a, green = 0x00c8, blue = 0x001e"), std::string::npos) << check;
  TIOParamsVals none;
  // A resolution of zero means unknown, and the chunk is left out altogether.
  none.DpiX = none.DpiY = 0;
  WriteFile(file, PngToString(b, none));
  EXPECT_EQ(Output("/usr/bin/pngcheck -v " + Quote(file)).find("pHYs"), std::string::npos);
}

TEST(PngWrite, ParametersFromOtherFormatsAreMapped) {
  TempDir dir;
  const Image rose = RoseImage(dir);
  TBitmap b;
  ImageToBitmap(rose, b);
  TIOParamsVals p;
  // Settings that suit another format are brought to what the writer produces, and no error is
  // raised: 16 bits and 4 samples end as 8-bit RGB, and a compression of 42, beyond zlib's levels
  // of 0 to 9, still gives a readable file.
  p.BitsPerSample = 16;
  p.SamplesPerPixel = 4;
  p.PngCompression = 42;
  const std::string file = dir.File("m.png");
  WriteFile(file, PngToString(b, p));
  EXPECT_EQ(Output("/usr/bin/identify -format '%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]' " +
                   Quote(file)),
            "2 8");
  EXPECT_EQ(DifferingPixels(MagickDecode(file, ""), rose), 0);
}

