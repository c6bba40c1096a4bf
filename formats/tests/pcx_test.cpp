/*
 * Checks the PCX reader and writer against ImageMagick, netpbm and bytes worked out by hand. Read
 * tests take files the tools made in a temporary folder, or a header and data built in memory, and
 * compare the resulting parameters and pixels with a peer's decode or known values. Write tests
 * get the coded file back as a string, look at its header and data directly, or hand it to a peer
 * or back to the reader. Tests with tool-made files first ask for the tools, then make the
 * sources, then the PCX files, because later commands read what earlier ones left in the folder.
 */
#include "formats/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <vector>

#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/magickbatch.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

// Tests that use outside tools return at once when this is false; those built on hand-made bytes
// do not ask and run regardless.
bool HavePcxPeers() {
  return testsupport::RequireTool("/usr/bin/convert") && testsupport::RequireTool("/usr/bin/ppmtopcx") &&
         testsupport::RequireTool("/usr/bin/pcxtoppm") && testsupport::RequireTool("/usr/bin/pnmquant");
}

// Runs a command whose standard output goes to a file, keeping the tools'
// messages out of that file.
void Produce(const std::string& command) { MustRun("{ " + command + "; }"); }

// The command with $D replaced by the folder.
std::string InDir(const TempDir& dir, std::string command) {
  // The search starts again from the front after each replacement, so the folder's path must not
  // itself contain $D, or the loop would not end.
  for (size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, dir.Path());
  return command;
}

// The sources fixtures are made from, by name: the rose, an odd-width crop,
// black-and-white and reduced forms, a 16-colour map and the rose mapped to it.
void MakePcxSources(const TempDir& dir, std::initializer_list<const char*> names) {
  // Some recipes read a file that another one makes: q16.ppm, q200.ppm, q2.ppm and r16.ppm need
  // rose.ppm, and odd16.ppm needs odd.ppm. The r16.ppm recipe also leaves map16.ppm behind, which
  // the palette cases of the decoding test use.
  static const std::map<std::string, std::vector<std::string>> recipes = {
      {"rose.ppm", {"/usr/bin/convert rose: -depth 8 PPM:$D/rose.ppm"}},
      {"odd.ppm", {"/usr/bin/convert rose: -crop 69x45+0+0 +repage -depth 8 PPM:$D/odd.ppm"}},
      {"rose.pbm", {"/usr/bin/convert rose: -threshold 50% PBM:$D/rose.pbm"}},
      {"q16.ppm", {"/usr/bin/pnmquant 16 $D/rose.ppm > $D/q16.ppm"}},
      {"odd16.ppm", {"/usr/bin/pnmquant 16 $D/odd.ppm > $D/odd16.ppm"}},
      {"q200.ppm", {"/usr/bin/pnmquant 200 $D/rose.ppm > $D/q200.ppm"}},
      {"q2.ppm", {"/usr/bin/pnmquant 2 $D/rose.ppm > $D/q2.ppm"}},
      {"r16.ppm",
       {"/usr/bin/pnmcolormap 16 $D/rose.ppm > $D/map16.ppm",
        "/usr/bin/pnmremap -mapfile=$D/map16.ppm $D/rose.ppm > $D/r16.ppm"}},
  };
  // Sources are made in the order the caller lists them, so a source must come after the one it is
  // made from. A name without a recipe makes at() throw, which fails the test.
  for (const char* name : names)
    for (const std::string& command : recipes.at(name)) Produce(InDir(dir, command));
}

struct ReadResult {
  TBitmap bitmap;
  TIOParamsVals params;
};

// Goes through the entry point that opens a file by name, while ReadPcxBytes uses the stream one,
// so the tests between them reach both.
void ReadPcx(const std::string& file, ReadResult& r) {
  TFilterProgress progress = NullProgress;
  PcxReadFile(file, r.bitmap, r.params, progress);
}

// The same netpbm.ppm is overwritten by each call; that is harmless because the image is read into
// memory before returning.
Image PcxToPpm(const TempDir& dir, const std::string& file) {
  Produce("/usr/bin/pcxtoppm " + Quote(file) + " > " + Quote(dir.File("netpbm.ppm")));
  return testsupport::ReadPnm(dir.File("netpbm.ppm"));
}

// ImageMagick shows every 1-bit PCX with set bits black whatever its
// colour table, so 1-bit files are compared with netpbm's decoder, which
// honours the table.
TEST(PcxReadTest, EveryVariantDecodesAsItsPeerDoes) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.ppm", "odd.ppm", "rose.pbm", "q16.ppm", "odd16.ppm", "q200.ppm", "q2.ppm", "r16.ppm"});
  struct Case {
    const char* name;
    const char* command;
    int bits, planes;
    bool netpbmPeer;
  };
  // The expected bits and planes describe what the tool really stores, not what its options
  // suggest: ImageMagick's 16-colour palette file has 8 bits in one plane, and its greyscale and
  // bilevel files have three planes of 8 bits.
  const Case cases[] = {
      {"im24", "/usr/bin/convert $D/rose.ppm PCX:$D/f.pcx", 8, 3, false},
      {"imraw", "/usr/bin/convert $D/rose.ppm -compress None PCX:$D/f.pcx", 8, 3, false},
      {"im8", "/usr/bin/convert $D/rose.ppm -colors 256 -type Palette PCX:$D/f.pcx", 8, 1, false},
      {"im16", "/usr/bin/convert $D/rose.ppm -colors 16 -type Palette PCX:$D/f.pcx", 8, 1, false},
      {"imgrey", "/usr/bin/convert $D/rose.ppm -type Grayscale PCX:$D/f.pcx", 8, 3, false},
      {"imbilevel", "/usr/bin/convert $D/rose.ppm -type Bilevel PCX:$D/f.pcx", 8, 3, false},
      {"imtruecolor", "/usr/bin/convert $D/q16.ppm -type TrueColor PCX:$D/f.pcx", 8, 3, false},
      {"imodd", "/usr/bin/convert $D/odd.ppm PCX:$D/f.pcx", 8, 3, false},
      {"np24", "/usr/bin/ppmtopcx -24bit $D/rose.ppm > $D/f.pcx", 8, 3, false},
      {"np8", "/usr/bin/ppmtopcx -8bit $D/q200.ppm > $D/f.pcx", 8, 1, false},
      {"npgrey", "/usr/bin/ppmtopgm $D/rose.ppm | /usr/bin/ppmtopcx > $D/f.pcx", 8, 1, false},
      {"np4packed", "/usr/bin/ppmtopcx -packed $D/q16.ppm > $D/f.pcx", 4, 1, false},
      {"np4odd", "/usr/bin/ppmtopcx -packed $D/odd16.ppm > $D/f.pcx", 4, 1, false},
      {"nppalette", "/usr/bin/ppmtopcx -packed -palette $D/map16.ppm $D/r16.ppm > $D/f.pcx", 4, 1, false},
      {"nppalette8", "/usr/bin/ppmtopcx -8bit -palette $D/map16.ppm $D/r16.ppm > $D/f.pcx", 8, 1, false},
      {"np1", "/usr/bin/ppmtopcx $D/rose.pbm > $D/f.pcx", 1, 1, true},
      {"np1colours", "/usr/bin/ppmtopcx $D/q2.ppm > $D/f.pcx", 1, 1, true},
      {"np1planes", "/usr/bin/ppmtopcx -planes 1 $D/q2.ppm > $D/f.pcx", 1, 1, true},
  };
  // Each file kept under its case's name, for ImageMagick to decode them in one run.
  std::vector<std::string> files, magickFiles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Produce(InDir(dir, c.command));
    files.push_back(dir.File(std::string(c.name) + ".pcx"));
    // Every command writes to f.pcx, so the result has to be moved away before the next case
    // overwrites it.
    std::filesystem::rename(dir.File("f.pcx"), files.back());
    if (!c.netpbmPeer) magickFiles.push_back(files.back());
  }
  const std::vector<Image> magick = testsupport::ReferenceDecodeAll(magickFiles);
  // The batch holds only the files without a netpbm peer, in table order, so nextMagick advances
  // just for those. It stays in step with i wherever the netpbm cases stand in the table.
  for (size_t i = 0, nextMagick = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ReadResult r;
    ReadPcx(files[i], r);
    EXPECT_EQ(r.params.BitsPerSample, c.bits);
    EXPECT_EQ(r.params.SamplesPerPixel, c.planes);
    const Image reference = c.netpbmPeer ? PcxToPpm(dir, files[i]) : magick[nextMagick++];
    EXPECT_EQ(r.params.Width, reference.width);
    EXPECT_EQ(r.params.Height, reference.height);
    EXPECT_EQ(fixtures::DifferingPixels(fixtures::BitmapToImage(r.bitmap), reference), 0);
  }
}

TEST(PcxReadTest, TwoColourTablesDecideTheBitmapFormat) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.pbm"});
  Produce(InDir(dir, "/usr/bin/ppmtopcx $D/rose.pbm > $D/bw.pcx"));
  std::string bw = testsupport::ReadFile(dir.File("bw.pcx"));
  struct Case {
    const char* name;
    // The strings are built with an explicit length because a zero byte would otherwise end them
    // early.
    std::string table;  // header entries 0 and 1, red green blue
    TPixelFormat format;
  };
  const Case cases[] = {
      {"black white", std::string("\x00\x00\x00\xff\xff\xff", 6), pf1bit},
      {"white black", std::string("\xff\xff\xff\x00\x00\x00", 6), pf1bit},
      {"no table", std::string(6, '\0'), pf1bit},
      {"colours", std::string("\x12\x34\x56\xc0\xb0\xa0", 6), pf24bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = bw;
    // Only the six bytes of the first two colour entries change and the pixel data stays as it
    // was, so a different bitmap format can come from the table alone.
    file.replace(16, 6, c.table);
    testsupport::WriteFile(dir.File("t.pcx"), file);
    ReadResult r;
    ReadPcx(dir.File("t.pcx"), r);
    EXPECT_EQ(r.bitmap.PixelFormat(), c.format);
    // The parameters describe the file, so this stays 1 even where the two colours, being neither
    // black nor white, force a 24-bit bitmap.
    EXPECT_EQ(r.params.BitsPerSample, 1);
    EXPECT_EQ(fixtures::DifferingPixels(fixtures::BitmapToImage(r.bitmap), PcxToPpm(dir, dir.File("t.pcx"))), 0);
  }
}

// A hand-made header followed by the given data.
std::string HandMadePcx(int width, int height, int bits, int planes, int bytesPerLine, bool coded, std::string data,
                     int hdpi = 0, int vdpi = 0) {
  // Bytes left at zero include xmin and ymin at 4 to 7, so the fields at 8 to 11 hold width and
  // height less one. Two-byte fields go low byte first: width 300 is stored as 299, that is 0x2B
  // then 0x01. The 16-entry colour table at offset 16 is black until a test fills it in.
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = coded ? 1 : 0;
  h[3] = static_cast<char>(bits);
  h[8] = static_cast<char>((width - 1) & 0xFF);
  h[9] = static_cast<char>((width - 1) >> 8);
  h[10] = static_cast<char>((height - 1) & 0xFF);
  h[11] = static_cast<char>((height - 1) >> 8);
  h[12] = static_cast<char>(hdpi & 0xFF);
  h[13] = static_cast<char>(hdpi >> 8);
  h[14] = static_cast<char>(vdpi & 0xFF);
  h[15] = static_cast<char>(vdpi >> 8);
  h[65] = static_cast<char>(planes);
  h[66] = static_cast<char>(bytesPerLine & 0xFF);
  h[67] = static_cast<char>(bytesPerLine >> 8);
  return h + data;
}

// Builds the 769-byte table that ends an 8-bit file: the marker byte 12, then 256 red, green, blue
// triples. Entry i is grey level i, so a decoded pixel shows its own index.
std::string GreyPalette() {
  std::string p(1, '\x0c');
  for (int i = 0; i < 256; ++i) p.append(3, static_cast<char>(i));
  return p;
}

void ReadPcxBytes(const std::string& bytes, ReadResult& r, bool headerOnly = false) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end, so it must go back to the start before the reader is
  // called.
  s.SetPosition(0);
  TFilterProgress progress = NullProgress;
  PcxReadStream(s, r.bitmap, r.params, static_cast<int64_t>(bytes.size()), progress, headerOnly);
}

// Rows as blue, green, red bytes.
std::vector<uint8_t> Pixels24(const TBitmap& b) {
  // Takes just 3 bytes per pixel from each row, leaving out any padding of the scan line. The
  // bitmap must be 24-bit, or the copy would run past the row's data.
  std::vector<uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + 3 * b.Width());
  return out;
}

TEST(PcxReadTest, RunsCarryAcrossLineAndPlaneEnds) {
  // Three planes of two bytes: five 0x10 run through red, green and into blue.
  ReadResult planes;
  // 0xC5 means five times the next byte. Row 0 becomes red 10 10, green 10 10, blue 10 20, with
  // 0x20 standing for itself because it is below 0xC0. Row 1 is red 30 30, green 40 40, blue 50
  // 60. A decoder that ended runs at a plane boundary would lose its place here.
  ReadPcxBytes(HandMadePcx(2, 2, 8, 3, 2, true, "\xc5\x10\x20\xc2\x30\xc2\x40\x50\x60"), planes);
  EXPECT_EQ(Pixels24(planes.bitmap),
            (std::vector<uint8_t>{0x10, 0x10, 0x10, 0x20, 0x10, 0x10, 0x50, 0x40, 0x30, 0x60, 0x40, 0x30}));

  // One grey plane of width 3 in lines of 4: a run of 6 covers row 0 and half of row 1.
  ReadResult lines;
  // The six sevens fill the four bytes of row 0 and two of row 1; 8 is the last visible pixel. The
  // 9 falls in the padding byte and must not appear in the result.
  ReadPcxBytes(HandMadePcx(3, 2, 8, 1, 4, true, "\xc6\x07\x08\x09" + GreyPalette()), lines);
  EXPECT_EQ(Pixels24(lines.bitmap), (std::vector<uint8_t>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8}));
}

TEST(PcxReadTest, OddWidthFourBitRowsHoldExactlyTheirPixels) {
  // The two bytes hold the indices 1, 2, 3 and 15, two to a byte with the left pixel in the high
  // half. The 15 is padding, since the width is 3, and must not be written as a fourth pixel.
  std::string header = HandMadePcx(3, 1, 4, 1, 2, false, "\x12\x3f");
  for (int i = 0; i < 16; ++i) header[16 + 3 * i] = static_cast<char>(i * 16);  // red ramp
  ReadResult r;
  ReadPcxBytes(header, r);
  // Index i has red i * 16, so indices 1, 2 and 3 give 16, 32 and 48 in the last byte of each
  // blue, green, red triple.
  EXPECT_EQ(Pixels24(r.bitmap), (std::vector<uint8_t>{0, 0, 16, 0, 0, 32, 0, 0, 48}));
  EXPECT_EQ(r.params.ColorMapCount(), 16);
}

TEST(PcxReadTest, ResolutionAndHeaderOnlyParameters) {
  struct Case { int hdpi, vdpi, wantX, wantY; };
  // The file's resolution counts only when both numbers are non-zero. With 0 x 72 the reader falls
  // back to the screen's values for both directions, not just for the missing one.
  for (Case c : {Case{300, 150, 300, 150}, Case{0, 0, ScreenDpiX(), ScreenDpiY()}, Case{0, 72, ScreenDpiX(), ScreenDpiY()},
                 Case{72, 0, ScreenDpiX(), ScreenDpiY()}}) {
    SCOPED_TRACE(testing::Message() << c.hdpi << "x" << c.vdpi);
    ReadResult r;
    r.bitmap.SetSize(9, 9);
    // The file has a header and an end palette but no pixel data, which is enough when only the
    // parameters are asked for; the palette is still expected in ColorMap.
    std::string file = HandMadePcx(300, 200, 8, 1, 300, true, GreyPalette(), c.hdpi, c.vdpi);
    file[1] = 3;
    ReadPcxBytes(file, r, true);
    EXPECT_EQ(r.params.DpiX, c.wantX);
    EXPECT_EQ(r.params.DpiY, c.wantY);
    EXPECT_EQ(r.params.Width, 300);
    EXPECT_EQ(r.params.Height, 200);
    EXPECT_EQ(r.params.PcxVersion, 3);
    EXPECT_TRUE(r.params.PcxRle);
    EXPECT_EQ(r.params.ColorMapCount(), 256);
    EXPECT_EQ(r.params.ColorMap[200], (TRsRGB{200, 200, 200}));
    EXPECT_EQ(r.bitmap.Width(), 9);  // header only: pixels untouched
  }
}

// Passes only for EInvalidGraphic with this exact message. A read that succeeds is reported as a
// failure, and an exception of another type escapes and fails the test.
void ExpectUnrecognized(const std::string& bytes) {
  ReadResult r;
  try {
    ReadPcxBytes(bytes, r);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "unrecognized PCX");
  }
}

TEST(PcxReadTest, RefusesWhatItCannotDecode) {
  // A valid 4 x 1 picture: three planes of 4 bytes make the 12 raw bytes. Each case below spoils a
  // single header byte, so a refusal can be put down to that byte. For example, xmin set to 9 lies
  // beyond xmax, which is 3.
  std::string good = HandMadePcx(4, 1, 8, 3, 4, false, std::string(12, '\x55'));
  struct Case { const char* name; size_t offset; char value; };
  for (Case c : {Case{"manufacturer", 0, 11}, Case{"encoding", 2, 2}, Case{"bits 0", 3, 0}, Case{"bits 9", 3, 9},
                 Case{"planes 4", 65, 4}, Case{"planes 2", 65, 2}, Case{"3 planes of 1 bit", 3, 1},
                 Case{"bytes per line short", 66, 3}, Case{"xmax below xmin", 4, 9}}) {
    SCOPED_TRACE(c.name);
    std::string bad = good;
    bad[c.offset] = c.value;
    ExpectUnrecognized(bad);
  }
  // One byte less than the 128-byte header.
  ExpectUnrecognized(good.substr(0, 127));
  // An 8-bit file too short to hold its end palette.
  ExpectUnrecognized(HandMadePcx(4, 1, 8, 1, 4, false, std::string(700, '\0')));
  // Huge sides that the few bytes could never fill.
  ExpectUnrecognized(HandMadePcx(65535, 65535, 8, 3, 65535, true, std::string(10, '\0')));
}

TEST(PcxReadTest, PeerFilesOutsideTheFormatsReadFailCleanly) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.ppm", "q16.ppm"});
  Produce(InDir(dir, "/usr/bin/ppmtopcx $D/q16.ppm > $D/planes4.pcx"));
  // Without -packed, netpbm spreads 16 colours over separate planes, a layout the reader refuses
  // with an exception. The 2-bit file below is treated differently: it loads without one.
  EXPECT_THROW(
      {
        ReadResult r;
        ReadPcx(dir.File("planes4.pcx"), r);
      },
      EInvalidGraphic);
  // Two bits per pixel: the right size, no pixels.
  Produce(InDir(dir, "/usr/bin/pnmquant 4 $D/rose.ppm | /usr/bin/ppmtopcx -packed > $D/two.pcx"));
  ReadResult r;
  ReadPcx(dir.File("two.pcx"), r);
  EXPECT_EQ(r.params.BitsPerSample, 2);
  EXPECT_EQ(r.bitmap.Width(), 70);
  EXPECT_EQ(r.bitmap.Height(), 46);
  std::vector<uint8_t> pixels = Pixels24(r.bitmap);
  // A count equal to the size means that every byte is zero: 70 x 46 x 3 = 9660 of them.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<ptrdiff_t>(pixels.size()));
}

// Rows of a partial image agree with the whole file's up to the row where
// the data ended, and stay black after it.
void ExpectPrefixOf(const Image& part, const Image& whole) {
  // A failed ASSERT leaves this function, so the row comparisons below never run on images of
  // different size.
  ASSERT_EQ(part.width, whole.width);
  ASSERT_EQ(part.height, whole.height);
  const auto rowBytes = static_cast<ptrdiff_t>(part.width) * 3;
  // Finds the first row that differs. That row may be partly decoded, so it is not judged, and the
  // black check begins one row later. If data ends within row 20 of 46, rows 0 to 19 match and 21
  // to 45 must be zero. When all rows match, y equals the height and std::min keeps the start from
  // passing the end.
  int y = 0;
  while (y < part.height && std::equal(part.rgb.begin() + y * rowBytes, part.rgb.begin() + (y + 1) * rowBytes,
                                       whole.rgb.begin() + y * rowBytes))
    ++y;
  EXPECT_TRUE(std::all_of(part.rgb.begin() + std::min(y + 1, part.height) * rowBytes, part.rgb.end(),
                          [](uint8_t v) { return v == 0; }))
      << "rows after " << y;
}

// Cut and corrupted files give the error or a partial image, never a crash.
TEST(PcxReadTest, TruncatedAndCorruptFilesNeverCrash) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.ppm", "q200.ppm", "q16.ppm", "rose.pbm"});
  struct Case { const char* maker; bool tableAtTheEnd; };
  const Case cases[] = {{"/usr/bin/convert $D/rose.ppm PCX:$D/f.pcx", false},
                        {"/usr/bin/ppmtopcx -8bit $D/q200.ppm > $D/f.pcx", true},
                        {"/usr/bin/ppmtopcx -packed $D/q16.ppm > $D/f.pcx", false},
                        {"/usr/bin/ppmtopcx $D/rose.pbm > $D/f.pcx", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker);
    Produce(InDir(dir, c.maker));
    const std::string whole = testsupport::ReadFile(dir.File("f.pcx"));
    // The uncut file is read by the same reader, so cut results are measured against its own full
    // decode and not against a peer's.
    ReadResult full;
    ReadPcxBytes(whole, full);
    const Image fullImage = fixtures::BitmapToImage(full.bitmap);
    // The cuts lie closely around the 128-byte header: 127 leaves it incomplete, 128 leaves it
    // whole without any data, and 129 adds a single data byte.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{127}, size_t{128}, size_t{129}, size_t{200}, whole.size() / 2,
                       whole.size() - 1}) {
      SCOPED_TRACE(cut);
      ReadResult r;
      try {
        ReadPcxBytes(whole.substr(0, cut), r);
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "unrecognized PCX");
        continue;
      }
      // A cut 8-bit file takes its colour table from other bytes.
      if (!c.tableAtTheEnd) ExpectPrefixOf(fixtures::BitmapToImage(r.bitmap), fullImage);
    }
    // Offsets 2, 3, 9, 65, 66 and 67 hit the encoding, the bits, the high byte of xmax, the planes
    // and the bytes per line. The rest fall in the data or, for the 8-bit file, 200 bytes from the
    // end, inside its palette.
    for (size_t at : {size_t{2}, size_t{3}, size_t{9}, size_t{65}, size_t{66}, size_t{67}, size_t{130}, whole.size() / 2,
                      whole.size() - 200}) {
      // In coded data 0xC0 is a run of length zero, 0xFF a run of 63 and 0x3F a plain byte. A
      // changed file may still be decodable, so the pixels are not checked, only the message if an
      // exception comes.
      for (char value : {'\x00', '\xff', '\xc0', '\x3f'}) {
        std::string bad = whole;
        bad.at(at) = value;
        ReadResult r;
        try {
          ReadPcxBytes(bad, r);
        } catch (const EInvalidGraphic& e) {
          EXPECT_EQ(e.Message(), "unrecognized PCX");
        }
      }
    }
  }
}

// A picture of 16 colours in distinct 5-bit cells, white and black among them.
Image SixteenColours(int width, int height) {
  static const uint8_t colours[16][3] = {{0, 0, 0},       {255, 255, 255}, {200, 16, 40},  {16, 200, 40},
                                         {40, 16, 200},   {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
                                         {128, 128, 128}, {100, 60, 20},   {20, 100, 60},  {60, 20, 100},
                                         {250, 130, 70},  {70, 250, 130},  {130, 70, 250}, {37, 37, 37}};
  Image image{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Colours come in blocks 3 wide and 2 high that shift along the diagonal. How many appear
      // depends on the size: 37 x 23 shows all 16, whereas 8 x 4 has x / 3 up to 2 and y / 2 up to
      // 1, so only the first four.
      const uint8_t* c = colours[(x / 3 + y / 2) % 16];
      image.rgb.insert(image.rgb.end(), c, c + 3);
    }
  return image;
}

// The parameters are taken by reference because the writer stores results in them, such as the
// colour map. Without a progress handler the write runs with the null one.
std::string WritePcx(const TBitmap& b, TIOParamsVals& p, TFilterProgress* progress = nullptr) {
  TMemoryStream s;
  TFilterProgress none = NullProgress;
  PcxWriteStream(s, b, p, progress ? *progress : none);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

TIOParamsVals Params(int bits, int samples, bool rle) {
  TIOParamsVals p;
  p.BitsPerSample = bits;
  p.SamplesPerPixel = samples;
  p.PcxRle = rle;
  return p;
}

// The cast keeps bytes from 0x80 up from turning negative where char is signed, and at() throws on
// a file that is too short instead of reading past it.
uint8_t ByteAt(const std::string& file, size_t offset) { return static_cast<uint8_t>(file.at(offset)); }
int Le16(const std::string& file, size_t offset) { return ByteAt(file, offset) | (ByteAt(file, offset + 1) << 8); }

TEST(PcxWriteTest, EveryDepthReadsBackInImageMagickWithTheSamePixels) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  const Image source = SixteenColours(37, 23);
  TBitmap bitmap;
  fixtures::ImageToBitmap(source, bitmap);
  struct Case { int bits, samples, fileBits, planes, bytesPerLine; };
  // Lines are padded to an even number of bytes. 37 pixels at 4 bits need 19 bytes and take 20; at
  // 8 bits they need 37 and take 38, counted for a single plane.
  for (Case c : {Case{4, 1, 4, 1, 20}, Case{8, 1, 8, 1, 38}, Case{8, 3, 8, 3, 38}}) {
    for (bool rle : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.bits << "x" << c.samples << (rle ? " rle" : " raw"));
      TIOParamsVals p = Params(c.bits, c.samples, rle);
      const std::string file = WritePcx(bitmap, p);
      EXPECT_EQ(ByteAt(file, 2), rle ? 1 : 0);
      EXPECT_EQ(ByteAt(file, 3), c.fileBits);
      EXPECT_EQ(ByteAt(file, 65), c.planes);
      EXPECT_EQ(Le16(file, 66), c.bytesPerLine);
      EXPECT_EQ(Le16(file, 68), c.planes == 3 ? 0 : 1);
      testsupport::WriteFile(dir.File("ours.pcx"), file);
      // No difference is allowed even at 4 bits, because the source has exactly 16 colours and the
      // palette can hold them unchanged.
      EXPECT_EQ(fixtures::DifferingPixels(testsupport::ReferenceDecode(dir.File("ours.pcx")), source), 0);
    }
  }
}

// ImageMagick shows 1-bit PCX files with set bits black, so ours are
// compared with its decode of netpbm's file of the same picture.
TEST(PcxWriteTest, OneBitFilesMatchNetpbmsOwn) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.pbm"});
  MustRun("/usr/bin/convert " + Quote(dir.File("rose.pbm")) + " -depth 8 PPM:" + Quote(dir.File("bw.ppm")));
  Produce(InDir(dir, "/usr/bin/ppmtopcx $D/rose.pbm > $D/theirs.pcx"));
  const Image source = testsupport::ReadPnm(dir.File("bw.ppm"));
  const Image theirs = testsupport::ReferenceDecode(dir.File("theirs.pcx"));
  TBitmap colour, mono;
  fixtures::ImageToBitmap(source, colour);
  TFilterProgress none = NullProgress;
  // The conversion works in place, so it is done on a copy and the 24-bit picture remains
  // available for the loop.
  mono.Assign(colour);
  ConvertTo1Bit(mono, none);
  for (const TBitmap* b : {&colour, &mono}) {
    for (bool rle : {true, false}) {
      SCOPED_TRACE(testing::Message() << (b == &mono ? "1-bit" : "24-bit") << (rle ? " rle" : " raw"));
      TIOParamsVals p = Params(1, 1, rle);
      const std::string file = WritePcx(*b, p);
      EXPECT_EQ(ByteAt(file, 3), 1);
      // 70 pixels need 9 bytes at one bit each, made even to 10.
      EXPECT_EQ(Le16(file, 66), 10);
      EXPECT_EQ(file.substr(16, 6), std::string("\x00\x00\x00\xff\xff\xff", 6));
      testsupport::WriteFile(dir.File("ours.pcx"), file);
      EXPECT_EQ(fixtures::DifferingPixels(testsupport::ReferenceDecode(dir.File("ours.pcx")), theirs), 0);
      if (rle) {
        // Netpbm follows the colour table, so its decode can be held against the real picture and
        // shows that bits and table agree.
        EXPECT_EQ(fixtures::DifferingPixels(PcxToPpm(dir, dir.File("ours.pcx")), source), 0);
      }
    }
  }
  // A 1-bit picture asked for colour depths is expanded first.
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    TIOParamsVals p = Params(bits, bits == 4 ? 1 : 3, true);
    testsupport::WriteFile(dir.File("ours.pcx"), WritePcx(mono, p));
    EXPECT_EQ(fixtures::DifferingPixels(testsupport::ReferenceDecode(dir.File("ours.pcx")), source), 0);
  }
}

TEST(PcxWriteTest, TwoColourPicturesKeepTheirColours) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  Image source{5, 3, {}};
  // Pixels 0, 4, 8 and 12 get the brighter colour and the other 11 the darker one.
  for (int i = 0; i < 15; ++i) {
    if (i % 4 == 0) source.rgb.insert(source.rgb.end(), {200, 40, 60});
    else source.rgb.insert(source.rgb.end(), {30, 90, 20});
  }
  TBitmap bitmap;
  fixtures::ImageToBitmap(source, bitmap);
  TIOParamsVals p = Params(1, 3, true);
  const std::string file = WritePcx(bitmap, p);
  // The bytes are 30, 90, 20 and then 200, 40, 60. The first pixel has the brighter colour, so the
  // order follows brightness and not first appearance.
  EXPECT_EQ(file.substr(16, 6), std::string("\x1e\x5a\x14\xc8\x28\x3c", 6));  // darker first
  testsupport::WriteFile(dir.File("two.pcx"), file);
  EXPECT_EQ(fixtures::DifferingPixels(PcxToPpm(dir, dir.File("two.pcx")), source), 0);
  ReadResult r;
  ReadPcxBytes(file, r);
  EXPECT_EQ(fixtures::DifferingPixels(fixtures::BitmapToImage(r.bitmap), source), 0);
}

// Palette reductions of a photo: ImageMagick reads back what our own
// quantizer made of each pixel.
TEST(PcxWriteTest, PaletteReductionsReadBackAsOurIndexedResult) {
  if (!HavePcxPeers()) return;
  TempDir dir;
  MakePcxSources(dir, {"rose.ppm"});
  const Image source = testsupport::ReadPnm(dir.File("rose.ppm"));
  TBitmap bitmap;
  fixtures::ImageToBitmap(source, bitmap);
  for (int bits : {4, 8}) {
    SCOPED_TRACE(bits);
    std::vector<TRsRGB> map;
    // The quantizer fills the map that is passed in empty, so the map can be indexed only after
    // this line.
    TRsQuantizer q(bitmap, map, bits == 4 ? 16 : 256);
    Image reduced = source;
    for (size_t i = 0; i < reduced.rgb.size(); i += 3) {
      // ColorIndex is given red in the highest of three bytes and blue in the lowest: 200, 40, 60
      // becomes 0xC8283C.
      const uint32_t packed = source.rgb[i + 2] | (source.rgb[i + 1] << 8) | (uint32_t{source.rgb[i]} << 16);
      const TRsRGB& c = map[static_cast<size_t>(q.ColorIndex(packed))];
      reduced.rgb[i] = c.r;
      reduced.rgb[i + 1] = c.g;
      reduced.rgb[i + 2] = c.b;
    }
    TIOParamsVals p = Params(bits, 1, true);
    testsupport::WriteFile(dir.File("ours.pcx"), WritePcx(bitmap, p));
    // The writer leaves its palette in the parameters, and it must equal the quantizer's entry for
    // entry, since the expected picture was built from that map.
    EXPECT_EQ(p.ColorMap, map);
    EXPECT_EQ(fixtures::DifferingPixels(testsupport::ReferenceDecode(dir.File("ours.pcx")), reduced), 0);
  }
}

TEST(PcxWriteTest, LinesAreCodedByteForByte) {
  // Width 5 at 8 bits: five literal indices and a literal pad byte a line.
  Image five{5, 1, {0, 0, 0, 10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40}};
  TBitmap bitmap;
  fixtures::ImageToBitmap(five, bitmap);
  TIOParamsVals p = Params(8, 1, true);
  std::string file = WritePcx(bitmap, p);
  EXPECT_EQ(Le16(file, 66), 6);
  // Header, one line of 6 and the palette block of 1 + 768 bytes. The line stays at 6 because no
  // index repeats its neighbour or reaches 0xC0, so none needs a count byte.
  ASSERT_EQ(file.size(), 128u + 6 + 769);
  EXPECT_EQ(ByteAt(file, 128 + 5), 0);
  EXPECT_EQ(ByteAt(file, 128 + 6), 12);

  // One pixel as three planes: 200 and 255 need a count, 10 does not; no end palette.
  Image one{1, 1, {200, 10, 255}};
  fixtures::ImageToBitmap(one, bitmap);
  p = Params(8, 3, true);
  file = WritePcx(bitmap, p);
  // Each plane's line is padded to 2 bytes. C1 C8 is 200 once and C1 FF is 255 once; written bare,
  // both would be taken for run counts. 0A stands alone, and the zero after each value is the
  // padding.
  EXPECT_EQ(file.substr(128), std::string("\xc1\xc8\x00\x0a\x00\xc1\xff\x00", 8));

  // Runs stop at 63 bytes.
  Image wide{130, 1, std::vector<uint8_t>(390, 7)};
  fixtures::ImageToBitmap(wide, bitmap);
  p = Params(8, 3, true);
  file = WritePcx(bitmap, p);
  // 130 equal bytes split into 63 + 63 + 4, giving the counts 0xFF, 0xFF and 0xC4. The width is
  // even, so the red line has no padding byte to break the last run.
  EXPECT_EQ(file.substr(128, 6), std::string("\xff\x07\xff\x07\xc4\x07", 6));
}

TEST(PcxWriteTest, DepthsWithoutALayoutAreMapped) {
  Image image = SixteenColours(8, 4);
  TBitmap bitmap;
  fixtures::ImageToBitmap(image, bitmap);
  struct Case { int bits, samples, fileBits, planes; };
  // One sample at 2 or 16 bits becomes an 8-bit palette file, and the cases with several samples
  // become three 8-bit planes. The exception is one bit, which gives a single plane even when
  // three samples are asked for.
  for (Case c : {Case{16, 1, 8, 1}, Case{2, 1, 8, 1}, Case{5, 3, 8, 3}, Case{8, 4, 8, 3}, Case{8, 2, 8, 3},
                 Case{16, 3, 8, 3}, Case{4, 1, 4, 1}, Case{1, 3, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.bits << "x" << c.samples);
    TIOParamsVals p = Params(c.bits, c.samples, true);
    std::string file = WritePcx(bitmap, p);
    EXPECT_EQ(ByteAt(file, 3), c.fileBits);
    EXPECT_EQ(ByteAt(file, 65), c.planes);
  }
}

TEST(PcxWriteTest, HeaderCarriesVersionAndResolution) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  TIOParamsVals p = Params(8, 3, false);
  p.PcxVersion = 3;
  p.DpiX = 300;
  // The header field has 16 bits and keeps the low part, so 65608 is stored as 72.
  p.DpiY = 65536 + 72;
  std::string file = WritePcx(bitmap, p);
  EXPECT_EQ(ByteAt(file, 0), 10);
  EXPECT_EQ(ByteAt(file, 1), 3);
  EXPECT_EQ(Le16(file, 8), 2);
  EXPECT_EQ(Le16(file, 10), 1);
  EXPECT_EQ(Le16(file, 12), 300);
  EXPECT_EQ(Le16(file, 14), 72);
  ReadResult r;
  ReadPcxBytes(file, r);
  EXPECT_EQ(r.params.DpiX, 300);
  EXPECT_FALSE(r.params.PcxRle);
}

TEST(PcxWriteTest, AbortKeepsTheRowsWrittenAndNoPalette) {
  TBitmap bitmap;
  fixtures::ImageToBitmap(SixteenColours(10, 8), bitmap);
  bool abort = false;
  std::vector<int> seen;
  TFilterProgress g = NullProgress;
  g.Aborting = &abort;
  g.OnProgress = [&](TObject*, int per) {
    seen.push_back(per);
    // The flag goes up during the third report. Progress is reported before a row is written, in
    // whole percent of 8 rows (0, 12, 25), so rows 0 and 1 are already in the stream and row 2 is
    // not.
    abort = seen.size() == 3;
  };
  TIOParamsVals p = Params(8, 1, false);
  std::string file = WritePcx(bitmap, p, &g);
  EXPECT_EQ(seen, (std::vector<int>{0, 12, 25}));
  // Two raw lines of 10 bytes follow the header; a finished file would have 80 bytes of lines and
  // the 769-byte palette.
  EXPECT_EQ(file.size(), 128u + 2 * 10);
}

TEST(PcxWriteTest, LeavesTheCallersBitmapAlone) {
  TBitmap bitmap;
  fixtures::ImageToBitmap(SixteenColours(9, 5), bitmap);
  const std::vector<uint8_t> before = Pixels24(bitmap);
  // These depths make the writer reduce the colours, which it must do without touching the bitmap
  // it was given.
  for (int bits : {1, 4, 8}) {
    TIOParamsVals p = Params(bits, 1, true);
    WritePcx(bitmap, p);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(Pixels24(bitmap), before) << bits;
  }
  // A bitmap without any size has nothing to write and is refused with the exception type the
  // reader uses.
  TBitmap empty;
  TIOParamsVals p;
  EXPECT_THROW(WritePcx(empty, p), EInvalidGraphic);
}

}  // namespace
