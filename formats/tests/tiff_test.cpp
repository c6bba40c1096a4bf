#include "formats/tiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/magickbatch.h"
#include "testsupport/sharedcorpus.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

bool HaveTiffPeers() {
  for (const char* tool : {"/usr/bin/convert", "/usr/bin/compare", "/usr/bin/tiffcp", "/usr/bin/tiffinfo"})
    if (!testsupport::RequireTool(tool)) return false;
  return true;
}

// Runs a command line with $D standing for the folder; the tools' messages
// stay out of redirected output files.
void Make(const TempDir& dir, std::string command) {
  // The search starts from the front again after each replacement, so the folder's path must not
  // itself contain $D, or the loop would not end.
  for (size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, dir.Path());
  // The braces turn a chain joined with && into one shell command; the shell needs the semicolon
  // before the closing brace.
  MustRun("{ " + command + "; }");
}

// The sources by name: the rose, an odd-sized crop, bilevel pictures (a
// threshold of the crop, noise, a drawn page) and uncompressed TIFFs of them.
// ImageMagick's bilevel files are slow to make, so all are made once per
// build tree and copied into the test's folder (a NAME.tif with its NAME.pbm).
void MakeTiffSources(const TempDir& dir, std::initializer_list<const char*> names) {
  // Order matters: the bilevel TIFFs are converted from the .pbm files that earlier recipes leave
  // in the same folder.
  static const std::vector<std::pair<std::string, std::string>> recipes = {
      {"rose.ppm", "/usr/bin/convert rose: -depth 8 PPM:$D/rose.ppm"},
      {"odd.ppm", "/usr/bin/convert rose: -crop 69x45+0+0 +repage -depth 8 PPM:$D/odd.ppm"},
      {"bw.pbm", "/usr/bin/convert rose: -crop 69x45+0+0 +repage -threshold 50% PBM:$D/bw.pbm"},
      {"noise.pbm", "/usr/bin/convert -size 640x480 xc: -seed 7 +noise Random -threshold 50% PBM:$D/noise.pbm"},
      {"page.pbm",
       "/usr/bin/convert -size 1728x300 xc:white -fill black -draw 'rectangle 100,40 900,60' "
       "-draw 'circle 300,180 340,220' -draw 'line 1000,10 1700,290' -threshold 50% PBM:$D/page.pbm"},
      {"le.tif", "/usr/bin/convert rose: -compress None $D/le.tif"},
      {"bw.tif", "/usr/bin/convert $D/bw.pbm -compress None $D/bw.tif"},
      {"noise.tif", "/usr/bin/convert $D/noise.pbm -compress None $D/noise.tif"},
      {"page.tif", "/usr/bin/convert $D/page.pbm -compress None $D/page.tif"},
  };
  std::string recipe;
  // The joined text contains each name and command, so editing a recipe also changes the text
  // handed to SharedCorpus.
  for (const auto& [name, command] : recipes) recipe += name + ": " + command + "\n";
  const std::string corpus = testsupport::SharedCorpus("tiffsources", recipe, [](const std::string& folder) {
    for (const auto& [name, command] : recipes) {
      std::string line = command;
      for (size_t at; (at = line.find("$D")) != std::string::npos;) line.replace(at, 2, folder);
      MustRun("{ " + line + "; }");
    }
  });
  for (const char* name : names) {
    std::vector<std::string> files = {name};
    const std::string n = name;
    // Asking for noise.tif also copies noise.pbm. The exception is le.tif, which is converted
    // straight from the built-in rose and has no bilevel source.
    if (n.size() > 4 && n.substr(n.size() - 4) == ".tif" && n != "le.tif")
      files.push_back(n.substr(0, n.size() - 4) + ".pbm");
    for (const std::string& file : files)
      std::filesystem::copy_file(corpus + "/" + file, dir.File(file),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// Runs each case's command, which makes $D/t.tif, and keeps the file as
// t<index>.tif, so ImageMagick can decode them all in one run.
template <class Case, class Command>
std::vector<std::string> MakeEach(const TempDir& dir, const std::vector<Case>& cases, Command command) {
  std::vector<std::string> files;
  for (const Case& c : cases) {
    Make(dir, command(c));
    // The name is built before the push, so the size is still the index of the current case: the
    // first file becomes t0.tif.
    files.push_back(dir.File("t" + std::to_string(files.size()) + ".tif"));
    // Moving the file away frees t.tif for the next command. Other files a command made stay in
    // the folder, so a later case may read what an earlier one left there.
    std::filesystem::rename(dir.File("t.tif"), files.back());
  }
  return files;
}

// One read's input and output. A test sets fields such as TiffImageIndex in params before reading,
// and the reader fills the same record. The count starts at -1, which is no possible number of
// images, so a reader that fails to set it is noticed.
struct TiffRead {
  TBitmap bitmap;
  TIOParamsVals params;
  int32_t count = -1;
};

// The other two read helpers end here. The stream must already stand at the start of the TIFF, and
// exceptions of the reader pass through to the test.
void ReadFrom(TStream& s, TiffRead& r, bool headerOnly = false) {
  TFilterProgress progress = NullProgress;
  TiffReadStream(r.bitmap, s, r.count, r.params, progress, headerOnly);
}

void ReadFile(const std::string& path, TiffRead& r, bool headerOnly = false) {
  TFileStream s(path, fmOpenRead);
  ReadFrom(s, r, headerOnly);
}

void ReadTiffBytes(const std::string& bytes, TiffRead& r, bool headerOnly = false) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end; without going back the reader would start after the
  // data.
  s.SetPosition(0);
  ReadFrom(s, r, headerOnly);
}

// Largest absolute difference of any one colour channel. It stops at the end of the shorter
// picture, so pictures of different sizes can still give 0; ExpectSameAs therefore checks width
// and height first.
int MaxChannelDifference(const Image& a, const Image& b) {
  int most = 0;
  for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
  return most;
}

// With tolerance 0 the differing pixels are counted, otherwise the largest channel difference is
// bounded. A failed ASSERT leaves only this helper, so the calling test goes on with its next
// case.
void ExpectSameAs(const TBitmap& bitmap, const Image& reference, int tolerance = 0) {
  const Image ours = fixtures::BitmapToImage(bitmap);
  ASSERT_EQ(ours.width, reference.width);
  ASSERT_EQ(ours.height, reference.height);
  if (tolerance == 0)
    EXPECT_EQ(fixtures::DifferingPixels(ours, reference), 0);
  else
    EXPECT_LE(MaxChannelDifference(ours, reference), tolerance);
}

// Covers how libtiff can lay out the same pixels: byte order, strip height, separate planes and
// bit order, combined with the codings. Seven cases are spelled out and 36 are generated: six
// codings times one option set for the noise, two for the crop and three for the page.
TEST(TiffReadTest, LibtiffLayoutsAndCodingsDecodeLikeImageMagick) {
  if (!HaveTiffPeers()) return;
  TempDir dir;
  MakeTiffSources(dir, {"le.tif", "noise.tif", "bw.tif", "page.tif"});
  struct Case {
    std::string command;  // makes $D/t.tif
    uint8_t compression;
    TPixelFormat format;
  };
  std::vector<Case> cases = {
      {"/usr/bin/tiffcp -B $D/le.tif $D/t.tif", 0, pf24bit},  // two strips, byte counts inline SHORTs
      {"/usr/bin/tiffcp -B $D/le.tif $D/be.tif && /usr/bin/tiffcp -L $D/be.tif $D/t.tif", 0, pf24bit},
      {"/usr/bin/tiffcp -c packbits -r 8 $D/le.tif $D/t.tif", 8, pf24bit},
      {"/usr/bin/tiffcp -p separate $D/le.tif $D/t.tif", 0, pf24bit},
      {"/usr/bin/tiffcp -p separate -c packbits -r 5 -B $D/le.tif $D/t.tif", 8, pf24bit},
      // One sample a pixel in separate planes is laid out as in one.
      {"/usr/bin/convert $D/le.tif -colorspace Gray -depth 8 -compress None $D/grey.tif && "
       "/usr/bin/tiffcp -p separate $D/grey.tif $D/t.tif", 0, pf24bit},
      {"/usr/bin/tiffcp -p separate -c packbits -r 7 $D/grey.tif $D/t.tif", 8, pf24bit},
  };
  // The second value is the parameter record's own code, not the number stored in the file:
  // PackBits is 8 here but 32773 in the directory, and uncompressed is 0 here but 1 there.
  const std::pair<const char*, uint8_t> codings[] = {{"none", 0},  {"packbits", 8},   {"g3", 2},
                                                     {"g3:2d", 3}, {"g3:2d:fill", 3}, {"g4", 4}};
  // Option strings end in a space because they are pasted directly in front of -c in the command.
  const std::pair<const char*, std::vector<const char*>> sources[] = {
      {"noise", {""}}, {"bw", {"", "-f lsb2msb -B "}}, {"page", {"", "-f lsb2msb -B ", "-r 7 "}}};
  for (const auto& [source, optionSets] : sources)
    for (auto [coding, code] : codings)
      for (const char* options : optionSets)
        cases.push_back({std::string("/usr/bin/tiffcp ") + options + "-c " + coding + " $D/" + source + ".tif $D/t.tif",
                         code, pf1bit});
  // The files are made in list order, which the last spelled-out case needs: it reads the grey.tif
  // left behind by the case before it.
  const std::vector<std::string> files = MakeEach(dir, cases, [](const Case& c) { return c.command; });
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.command);
    TiffRead r;
    ReadFile(files[i], r);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.params.TiffCompression, c.compression);
    EXPECT_EQ(r.bitmap.PixelFormat(), c.format);
    ExpectSameAs(r.bitmap, references[i]);
  }
}

// Here the kind of picture varies instead of the layout: RGB, palettes, greys of several depths,
// CMYK and bilevel with either polarity. Besides the pixels, the test checks that the directory's
// own values reach the parameters, even where the bitmap is widened: a 4-bit palette picture still
// reports 4 bits and 1 sample while its bitmap has 24 bits.
TEST(TiffReadTest, ImageMagickAndNetpbmKindsDecodeLikeImageMagick) {
  if (!HaveTiffPeers() || !testsupport::RequireTool("/usr/bin/pamtotiff")) return;
  TempDir dir;
  MakeTiffSources(dir, {"rose.ppm", "odd.ppm", "bw.pbm", "noise.pbm", "page.pbm"});
  struct Case {
    const char* command;  // makes $D/t.tif
    // In the file's numbering, photometric 0 means zero is white, 1 zero is black, 2 RGB, 3
    // palette and 5 CMYK.
    int bits, samples, photometric;
    TPixelFormat format;
    // Nonzero where values must be converted to 8-bit RGB and two decoders may round differently:
    // 1 for 16-bit grey, 2 for CMYK.
    int tolerance;
  };
  const Case cases[] = {
      {"/usr/bin/convert $D/odd.ppm -compress None $D/t.tif", 8, 3, 2, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -compress None -define tiff:endian=msb $D/t.tif", 8, 3, 2, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -compress RLE $D/t.tif", 8, 3, 2, pf24bit, 0},
      {"/usr/bin/convert $D/rose.ppm -colors 256 -type Palette -compress None $D/t.tif", 8, 1, 3, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colors 16 -type Palette -compress None $D/t.tif", 4, 1, 3, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colors 16 -type Palette -define tiff:endian=msb $D/t.tif", 4, 1, 3, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colors 2 -type Palette -compress None $D/t.tif", 1, 1, 3, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colorspace Gray -depth 8 -compress None $D/t.tif", 8, 1, 1, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colorspace Gray -depth 4 -compress None $D/t.tif", 4, 1, 1, pf24bit, 0},
      {"/usr/bin/convert $D/odd.ppm -colorspace Gray -depth 16 -compress None $D/t.tif", 16, 1, 1, pf24bit, 1},
      {"/usr/bin/convert $D/odd.ppm -colorspace Gray -depth 16 -compress None -define tiff:endian=msb $D/t.tif", 16, 1,
       1, pf24bit, 1},
      {"/usr/bin/convert $D/odd.ppm -colorspace CMYK -compress None $D/t.tif", 8, 4, 5, pf24bit, 2},
      {"/usr/bin/convert $D/bw.pbm -compress None $D/t.tif", 1, 1, 1, pf1bit, 0},
      {"/usr/bin/convert $D/bw.pbm -compress Fax $D/t.tif", 1, 1, 0, pf1bit, 0},
      {"/usr/bin/convert $D/page.pbm -compress Group4 $D/t.tif", 1, 1, 0, pf1bit, 0},
      {"/usr/bin/pamtotiff -miniswhite $D/bw.pbm > $D/t.tif", 1, 1, 0, pf1bit, 0},
      {"/usr/bin/pamtotiff -minisblack -packbits $D/bw.pbm > $D/t.tif", 1, 1, 1, pf1bit, 0},
      {"/usr/bin/pamtotiff -minisblack -g4 $D/page.pbm > $D/t.tif", 1, 1, 1, pf1bit, 0},
      {"/usr/bin/pamtotiff -g3 -2d -fill -lsb2msb $D/noise.pbm > $D/t.tif", 1, 1, 0, pf1bit, 0},
  };
  const std::vector<Case> list(std::begin(cases), std::end(cases));
  const std::vector<std::string> files = MakeEach(dir, list, [](const Case& c) { return std::string(c.command); });
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(files);
  for (size_t i = 0; i < list.size(); ++i) {
    const Case& c = list[i];
    SCOPED_TRACE(c.command);
    TiffRead r;
    ReadFile(files[i], r);
    EXPECT_EQ(r.params.BitsPerSample, c.bits);
    EXPECT_EQ(r.params.SamplesPerPixel, c.samples);
    EXPECT_EQ(r.params.TiffPhotometric, c.photometric);
    EXPECT_EQ(r.bitmap.PixelFormat(), c.format);
    ExpectSameAs(r.bitmap, references[i], c.tolerance);
  }
}

// The chain holds the colour rose, its 8-bit grey form and the bilevel crop, so picking the wrong
// page shows up in the pixels.
TEST(TiffReadTest, PagesAreCountedAndPickedByIndex) {
  if (!HaveTiffPeers()) return;
  TempDir dir;
  MakeTiffSources(dir, {"rose.ppm", "le.tif", "bw.tif"});
  Make(dir, "/usr/bin/convert $D/rose.ppm -colorspace Gray -depth 8 -compress None $D/g8.tif");
  Make(dir, "/usr/bin/tiffcp $D/le.tif $D/g8.tif $D/bw.tif $D/multi.tif");
  {
    // The inner block closes this stream before the file is opened again below.
    TFileStream s(dir.File("multi.tif"), fmOpenRead);
    EXPECT_EQ(TiffImageCount(s), 3);
  }
  std::vector<std::string> pages;
  // A number in brackets after the file name makes ImageMagick decode just that page, counted from
  // 0 like TiffImageIndex.
  for (int index = 0; index < 3; ++index) pages.push_back(dir.File("multi.tif") + "[" + std::to_string(index) + "]");
  const std::vector<Image> references = testsupport::ReferenceDecodeAll(pages);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    TiffRead r;
    r.params.TiffImageIndex = index;
    ReadFile(dir.File("multi.tif"), r);
    EXPECT_EQ(r.count, 3);
    ExpectSameAs(r.bitmap, references[index]);
  }

  // Beyond the chain nothing is read, but the images are counted.
  TiffRead beyond;
  beyond.params.TiffImageIndex = 3;
  // A marker value: it must survive, which shows that an index past the last page leaves the
  // parameters alone.
  beyond.params.Width = 12345;
  ReadFile(dir.File("multi.tif"), beyond);
  EXPECT_EQ(beyond.count, 3);
  EXPECT_EQ(beyond.params.Width, 12345);
  EXPECT_TRUE(beyond.bitmap.Empty());

  // Header only: the parameters of the page (tiffcp numbers the pages), the bitmap left alone.
  TiffRead header;
  header.params.TiffImageIndex = 2;
  ReadFile(dir.File("multi.tif"), header, true);
  EXPECT_EQ(header.params.Width, 69);
  EXPECT_EQ(header.params.BitsPerSample, 1);
  EXPECT_EQ(header.params.TiffPageNumber, 2);
  EXPECT_TRUE(header.bitmap.Empty());

  // ImageMagick writes page 0 of 1.
  TiffRead single;
  ReadFile(dir.File("g8.tif"), single, true);
  EXPECT_EQ(single.params.TiffPageNumber, 0);
  EXPECT_EQ(single.params.TiffPageCount, 1);
}

TEST(TiffReadTest, FormatTextNamesTheCoding) {
  if (!HaveTiffPeers()) return;
  TempDir dir;
  MakeTiffSources(dir, {"bw.tif"});
  const std::pair<const char*, const char*> cases[] = {
      {"-c g4", "TIFF Bitmap (TIF) Group 4 Fax"},    {"-c packbits", "TIFF Bitmap (TIF) PackBits RLE"},
      {"-c g3", "TIFF Bitmap (TIF) Group 3 Fax"},    {"-c g3:2d", "TIFF Bitmap (TIF) Group 3 Fax 2D"},
      {"-c none", "TIFF Bitmap (TIF) Uncompressed"},
  };
  for (auto [options, text] : cases) {
    Make(dir, std::string("/usr/bin/tiffcp ") + options + " $D/bw.tif $D/t.tif");
    TiffRead r;
    ReadFile(dir.File("t.tif"), r, true);
    // Set by the test itself, so that the text does not depend on whether the stream reader fills
    // in the file type.
    r.params.FileType = FileKind::TIFF;
    EXPECT_EQ(r.params.FormatText(), text);
  }
}

// A TIFF made by hand: a header, the data at offset 8, values that do not fit
// in their entries, and one directory.
struct Entry {
  // Types are TIFF's numbers: 1 byte, 2 text, 3 SHORT, 4 LONG, 5 rational. A rational takes two
  // elements of values, numerator then denominator, so {11811, 100} is a single 118.11.
  uint16_t tag, type;
  std::vector<uint32_t> values;
  std::optional<uint32_t> count = std::nullopt;  // another count than the values'
};

constexpr uint32_t kSelf = 0xFFFFFFFF;  // a next-directory pointer to the directory itself

// Builds the file in one pass. The directory grows in a string of its own, because values too big
// for an entry are appended to the file meanwhile and the directory's address is known only after
// the last of them. Entries are written in the order given, without sorting. For a one-byte grey
// picture made with Basic, the data ends at 9, a pad byte follows, and the directory starts at 10
// and takes 2 + 8 * 12 + 4 = 102 bytes.
std::string HandMadeTiff(const std::vector<Entry>& entries, const std::string& data, bool bigEndian = false,
                     uint32_t next = 0) {
  std::string out = bigEndian ? "MM" : "II";
  auto put16 = [&](std::string& s, uint16_t v) {
    uint8_t b[2];
    bigEndian ? StoreBE16(b, v) : StoreLE16(b, v);
    s.append(reinterpret_cast<char*>(b), 2);
  };
  auto put32 = [&](std::string& s, uint32_t v) {
    uint8_t b[4];
    bigEndian ? StoreBE32(b, v) : StoreLE32(b, v);
    s.append(reinterpret_cast<char*>(b), 4);
  };
  put16(out, 42);
  put32(out, 0);  // patched below
  out += data;
  std::string ifd;
  put16(ifd, static_cast<uint16_t>(entries.size()));
  for (const Entry& e : entries) {
    // Bytes per element of values, not per counted item: a rational has two 4-byte elements, which
    // is why the count below is halved for type 5.
    const uint32_t size = e.type == 3 ? 2 : e.type == 4 || e.type == 5 ? 4 : 1;
    std::string values;
    for (uint32_t v : e.values) {
      if (size == 1)
        values += static_cast<char>(v);
      else if (size == 2)
        put16(values, static_cast<uint16_t>(v));
      else
        put32(values, v);
    }
    put16(ifd, e.tag);
    put16(ifd, e.type);
    put32(ifd, e.count.value_or(static_cast<uint32_t>(e.type == 5 ? e.values.size() / 2 : e.values.size())));
    // Up to four bytes sit in the entry itself, at its front and in the file's byte order, then
    // zeros: a big-endian SHORT 3 becomes 00 03 00 00. Longer values leave only their offset here.
    if (values.size() <= 4) {
      ifd += values + std::string(4 - values.size(), '\0');
    } else {
      // TIFF wants values and directories at even offsets.
      if (out.size() % 2) out += '\0';
      put32(ifd, static_cast<uint32_t>(out.size()));
      out += values;
    }
  }
  if (out.size() % 2) out += '\0';
  const uint32_t at = static_cast<uint32_t>(out.size());
  put32(ifd, next == kSelf ? at : next);
  out += ifd;
  std::string header;
  put32(header, at);
  // Four bytes replace the four placeholder bytes, so the offsets already written stay right.
  out.replace(4, 4, header);
  return out;
}

// The entries of an image whose strip is the data at offset 8.
std::vector<Entry> Basic(uint32_t width, uint32_t height, uint32_t bits, uint32_t samples, uint32_t photometric,
                         uint32_t compression, uint32_t dataBytes) {
  // Tags 256 and 257 are width and height, 258 bits per sample, 259 compression, 262 photometric,
  // 273 strip offsets, 277 samples per pixel and 279 strip byte counts. The bits are repeated for
  // each sample, so RGB gets {8, 8, 8}. Without tag 278, rows per strip, the whole image is one
  // strip.
  return {{256, 4, {width}},       {257, 4, {height}},      {258, 3, std::vector<uint32_t>(samples, bits)},
          {259, 3, {compression}}, {262, 3, {photometric}}, {273, 4, {8}},
          {277, 3, {samples}},     {279, 4, {dataBytes}}};
}

// Returns a changed copy: an entry whose tag is already present is replaced, another is added.
std::vector<Entry> With(std::vector<Entry> entries, const std::vector<Entry>& more) {
  for (const Entry& m : more) {
    auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.tag == m.tag; });
    if (at != entries.end())
      *at = m;
    else
      entries.push_back(m);
  }
  // Additions land at the end, while a TIFF directory must be in ascending tag order and
  // HandMadeTiff does not sort.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
  return entries;
}

std::vector<Entry> Without(std::vector<Entry> entries, uint16_t tag) {
  std::erase_if(entries, [&](const Entry& e) { return e.tag == tag; });
  return entries;
}

// Tag, type, count and field of each entry of the first directory of a little-endian file.
struct FileEntry {
  uint16_t tag, type;
  // The field is the entry's last four bytes read as one little-endian number. It is the value
  // itself when that fits, otherwise an offset. A SHORT occupies only the low half, so callers
  // mask it with 0xFFFF.
  uint32_t count, field;
};
// Expects a complete little-endian file, whose directory offset stands at byte 4. The optional
// argument receives that offset.
std::vector<FileEntry> Directory(const std::string& file, uint32_t* offset = nullptr) {
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  const uint32_t at = LoadLE32(p + 4);
  if (offset) *offset = at;
  std::vector<FileEntry> entries(LoadLE16(p + at));
  for (size_t i = 0; i < entries.size(); ++i) {
    // Two bytes of entry count come first, then twelve bytes per entry.
    const uint8_t* e = p + at + 2 + 12 * i;
    entries[i] = {LoadLE16(e), LoadLE16(e + 2), LoadLE32(e + 4), LoadLE32(e + 8)};
  }
  return entries;
}

// Parses the directory anew on each call. An absent tag gives no value, so a caller may
// dereference the result directly only where the tag must be present.
std::optional<FileEntry> Field(const std::string& file, uint16_t tag) {
  for (const FileEntry& e : Directory(file))
    if (e.tag == tag) return e;
  return std::nullopt;
}

// Pixels of a 24-bit bitmap as red, green, blue, rows top down.
std::vector<uint8_t> Rgb(const TBitmap& b) { return fixtures::BitmapToImage(b).rgb; }

TEST(TiffReadTest, FieldsAreReadAsTheFileStoresThem) {
  // Grey 4-bit, two rows of three pixels, odd width padding each row.
  const std::string grey4(
      "\x0F\x80"
      "\x12\x30",
      4);
  // Each case gives the exact pixels expected. Grey bytes 0F 80 hold the 4-bit values 0, 15, 8 and
  // a padding nibble, giving 0, 255 and 136 after multiplying by 17; with white as zero they
  // become 255, 0 and 119.
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> rgb;
  };
  // 16-bit values are divided by 257 and truncated: FF 00 is 65280 in big-endian order and gives
  // 254, where taking the high byte would give 255; in little-endian order it is 255 and gives 0.
  // With the predictor, 01 02 03 is added to 10 20 30 and yields 11 22 33. The PackBits byte 81
  // asks for 128 copies, but only two fill the row and the next row starts with the next code
  // byte.
  const Case cases[] = {
      {"4-bit grey scales by 17",
       HandMadeTiff(Basic(3, 2, 4, 1, 1, 1, 4), grey4),
       {0, 0, 0, 255, 255, 255, 136, 136, 136, 17, 17, 17, 34, 34, 34, 51, 51, 51}},
      {"4-bit white is zero",
       HandMadeTiff(Basic(3, 2, 4, 1, 0, 1, 4), grey4),
       {255, 255, 255, 0, 0, 0, 119, 119, 119, 238, 238, 238, 221, 221, 221, 204, 204, 204}},
      {"16-bit big-endian",
       HandMadeTiff(Basic(2, 1, 16, 1, 1, 1, 4), std::string("\xFF\x00\x80\x80", 4), true),
       {254, 254, 254, 128, 128, 128}},
      {"16-bit little-endian",
       HandMadeTiff(Basic(2, 1, 16, 1, 1, 1, 4), std::string("\xFF\x00\x80\x80", 4)),
       {0, 0, 0, 128, 128, 128}},
      {"predictor on RGB",
       HandMadeTiff(With(Basic(2, 1, 8, 3, 2, 1, 6), {{317, 3, {2}}}), "\x10\x20\x30\x01\x02\x03"),
       {0x10, 0x20, 0x30, 0x11, 0x22, 0x33}},
      {"CMYK",
       HandMadeTiff(Basic(2, 1, 8, 4, 5, 1, 8), std::string("\x00\xFF\x00\x00\xFF\xFF\xFF\xFF", 8)),
       {255, 0, 255, 0, 0, 0}},
      {"rows per strip 0 is the image",
       HandMadeTiff(With(Basic(1, 2, 8, 1, 1, 1, 2), {{278, 4, {0}}}), "\x40\x80"),
       {64, 64, 64, 128, 128, 128}},
      {"no byte count: the rest of the stream",
       HandMadeTiff(With(Without(Basic(1, 2, 8, 1, 1, 1, 0), 279), {{273, 4, {8, 9}}, {278, 4, {1}}}), "\x40\x80"),
       {64, 64, 64, 128, 128, 128}},
      {"strips past the last row are skipped",
       HandMadeTiff(With(Basic(1, 1, 8, 1, 1, 1, 2), {{273, 4, {8, 9}}, {278, 4, {1}}, {279, 4, {1, 1}}}), "\x40\x80"),
       {64, 64, 64}},
      {"PackBits -127 at the row end is cut",
       HandMadeTiff(Basic(2, 2, 8, 1, 1, 32773, 5), std::string("\x81\x10"
                                                            "\x01\x20\x30",
                                                            5)),
       {16, 16, 16, 16, 16, 16, 32, 32, 32, 48, 48, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffRead r;
    ReadTiffBytes(c.file, r);
    EXPECT_EQ(Rgb(r.bitmap), c.rgb);
  }
}

TEST(TiffReadTest, ParametersComeFromTheDirectory) {
  // Unit 3 in tag 296 means centimetres, so values are multiplied by 2.54: 118.11 becomes 299.9994
  // and is cut to 299, 300 over a denominator taken as 1 becomes 762, and the position 2.5 becomes
  // 6.35, cut to 6.
  const std::vector<Entry> entries =
      With(Basic(1, 1, 8, 1, 1, 1, 1), {{269, 2, {'d', 'o', 'c', 0}},
                                        {282, 5, {11811, 100}},  // 118.11 per centimetre
                                        {283, 5, {300, 0}},      // a zero denominator counts as 1
                                        {285, 2, {'p', 'a', 'g', 'e', ' ', '2', 0}},
                                        {286, 5, {25, 10}},
                                        {296, 3, {3}},
                                        {297, 3, {2, 5}}});
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian);
    TiffRead r;
    ReadTiffBytes(HandMadeTiff(entries, "\x7F", bigEndian), r);
    EXPECT_EQ(r.params.DpiX, 299);  // truncated, not rounded
    EXPECT_EQ(r.params.DpiY, 762);
    EXPECT_EQ(r.params.TiffXPosition, 6);
    // The file stores a terminating zero with the text, and it must not become part of the string.
    EXPECT_EQ(r.params.TiffDocumentName, "doc");
    EXPECT_EQ(r.params.TiffPageName, "page 2");
    EXPECT_EQ(r.params.TiffPageNumber, 2);
    EXPECT_EQ(r.params.TiffPageCount, 5);
    EXPECT_EQ(r.params.TiffPhotometric, 1);
  }

  TiffRead noResolution;
  // Neither resolution tag is present here, so the screen's resolution is the fallback.
  ReadTiffBytes(HandMadeTiff(Basic(1, 1, 8, 1, 1, 1, 1), "\x7F"), noResolution);
  EXPECT_EQ(noResolution.params.DpiX, ScreenDpiX());
}

TEST(TiffReadTest, TwoColourPalettesKeepTheirColours) {
  const std::string bits("\xA0", 1);  // 1 0 1
  // A colour map lists the reds of all entries, then the greens, then the blues. The third case
  // below therefore has entry 0 = 1000, 2000, 3000 and entry 1 = FFFF, 0000, 8080 in hexadecimal,
  // which become 15, 31, 47 and 255, 0, 128. Only pure black and white, in either order, stay a
  // 1-bit bitmap; other colours need 24 bits.
  const auto palette = [&](std::vector<uint32_t> map) {
    return HandMadeTiff(With(Basic(3, 1, 1, 1, 3, 1, 1), {{320, 3, map}}), bits);
  };
  struct Case {
    const char* name;
    std::string file;
    TPixelFormat format;
    std::vector<uint8_t> rgb;
  };
  const Case cases[] = {
      {"black white", palette({0, 65535, 0, 65535, 0, 65535}), pf1bit, {255, 255, 255, 0, 0, 0, 255, 255, 255}},
      {"white black", palette({65535, 0, 65535, 0, 65535, 0}), pf1bit, {0, 0, 0, 255, 255, 255, 0, 0, 0}},
      {"colours",
       palette({0x1000, 0xFFFF, 0x2000, 0x0000, 0x3000, 0x8080}),
       pf24bit,
       {255, 0, 128, 15, 31, 47, 255, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffRead r;
    ReadTiffBytes(c.file, r);
    EXPECT_EQ(r.bitmap.PixelFormat(), c.format);
    EXPECT_EQ(r.params.BitsPerSample, 1);
    EXPECT_EQ(Rgb(r.bitmap), c.rgb);
  }
}

// Files no writer makes: each gives its error or what can be shown, without
// a hang or a stray access (the sanitizer build checks the latter).
TEST(TiffReadTest, HostileFilesGiveAnErrorOrAPartialImage) {
  // Two grey pixels, one above the other, form the valid base that most cases damage in one place.
  const std::string twoRows("\x40\x80", 2);
  const std::vector<Entry> grey = Basic(1, 2, 8, 1, 1, 1, 2);
  struct Case {
    const char* name;
    std::string file;
    const char* error;      // nullptr: reads
    // False where the fault only shows once pixels are needed: a 60000 by 60000 RGB picture would
    // take 10.8 billion bytes, yet its directory can be read, and so can one without strips.
    bool headerToo = true;  // the header-only read gives the error as well
  };
  std::vector<Case> cases = {
      {"no byte-order mark", "XX*\0\0\0\0\0", "unrecognized TIFF"},
      {"directory pointing at itself", HandMadeTiff(grey, twoRows, false, kSelf), nullptr},
      {"directory past the end", HandMadeTiff(grey, twoRows, false, 1u << 30), nullptr},
      {"byte count past the end", HandMadeTiff(With(grey, {{279, 4, {1u << 30}}}), twoRows), nullptr},
      {"strip offset past the end", HandMadeTiff(With(grey, {{273, 4, {1u << 30}}}), twoRows), nullptr},
      {"strip offsets beyond the file", HandMadeTiff(With(grey, {{273, 4, {8}, 1u << 30}}), twoRows), nullptr},
      {"palette without a colour map", HandMadeTiff(Basic(1, 2, 8, 1, 3, 1, 2), twoRows), "Invalid TIFF stream"},
      {"short colour map", HandMadeTiff(With(Basic(1, 2, 8, 1, 3, 1, 2), {{320, 3, {1, 2, 3, 4, 5, 6}}}), twoRows),
       "Invalid TIFF stream"},
      {"samples of different depths", HandMadeTiff(With(grey, {{258, 3, {8, 16, 8}}, {277, 3, {3}}}), twoRows),
       "Invalid TIFF stream"},
      {"LZW", HandMadeTiff(Basic(1, 2, 8, 1, 1, 5, 2), twoRows), "LZW Decompressor not found"},
      {"huge picture from a few bytes", HandMadeTiff(Basic(60000, 60000, 8, 3, 2, 1, 2), twoRows), "Invalid TIFF stream",
       false},
      {"width beyond 31 bits", HandMadeTiff(Basic(0x80000000u, 1, 8, 1, 1, 1, 2), twoRows), "Invalid TIFF stream"},
      {"no strips", HandMadeTiff(Without(grey, 273), twoRows), "TIFF image not supported: no image data", false},
      {"zero size", HandMadeTiff(Basic(0, 0, 8, 1, 1, 1, 2), twoRows), nullptr},
      {"random fax bytes", HandMadeTiff(Basic(40, 30, 1, 1, 0, 4, 64), std::string(64, '\x5A')), nullptr},
      {"fax zeros", HandMadeTiff(Basic(40, 30, 1, 1, 0, 3, 64), std::string(64, '\0')), nullptr},
      {"fax ones", HandMadeTiff(With(Basic(40, 30, 1, 1, 0, 3, 64), {{292, 4, {1}}}), std::string(64, '\xFF')), nullptr},
  };
  // A directory whose entries run past the end of the file ends the chain there.
  std::string cut = HandMadeTiff(grey, twoRows);
  // The last 20 bytes are the 4-byte pointer to the next directory, the final entry and a third of
  // the one before. The count still says 8, but only six whole entries remain.
  cut.resize(cut.size() - 20);
  cases.push_back({"entries past the end", cut, nullptr});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool headerOnly : {false, true}) {
      TiffRead r;
      const char* expected = headerOnly && !c.headerToo ? nullptr : c.error;
      // Getting past the read means no error came, so none may have been expected. Other exception
      // types are not caught and fail the test. For the readable cases this loop checks only that
      // nothing is thrown, not the pixels.
      try {
        ReadTiffBytes(c.file, r, headerOnly);
        EXPECT_EQ(expected, nullptr);
      } catch (const EInvalidGraphic& e) {
        ASSERT_NE(expected, nullptr) << e.Message();
        EXPECT_EQ(e.Message(), expected);
      }
    }
  }

  // A directory naming itself as the next one must be counted once and still give its full
  // picture, where simply following the pointer would never end.
  TiffRead loop;
  ReadTiffBytes(HandMadeTiff(grey, twoRows, false, kSelf), loop);
  EXPECT_EQ(loop.count, 1);
  EXPECT_EQ(Rgb(loop.bitmap), (std::vector<uint8_t>{64, 64, 64, 128, 128, 128}));
}

TEST(TiffReadTest, PagesWithoutColumnsAreEmptyPictures) {
  // Both uncompressed and PackBits data are tried, since rows of zero bytes must not stall or fail
  // either decoder; the height of 2 is kept.
  for (uint32_t compression : {1u, 32773u}) {
    SCOPED_TRACE(compression);
    TiffRead r;
    ReadTiffBytes(HandMadeTiff(Basic(0, 2, 8, 1, 1, compression, 2), std::string("\x40\x80", 2)), r);
    EXPECT_EQ(r.params.Width, 0);
    EXPECT_EQ(r.bitmap.Width(), 0);
    EXPECT_EQ(r.bitmap.Height(), 2);
  }
}

// A bilevel picture with strokes of every length.
void Drawing(TBitmap& b, int width, int height) {
  b.SetPixelFormat(pf1bit);
  b.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Squared distances from the centre make rings: 0 to 96 is ink, 97 to 484 is blank, and ink
      // starts again at 485. Slanted lines add ink at every 41st pixel of a row, moved three to
      // the left on each row down.
      const int dx = x - width / 2, dy = y - height / 2;
      const bool ink = (dx * dx + dy * dy) / 97 % 5 == 0 || (x + 3 * y) % 41 == 0;
      // Paper sets a bit and ink leaves it clear, so the ink relies on the new rows being zero.
      // The leftmost pixel is the highest bit: x = 10 is mask 0x20 in byte 1.
      if (!ink) b.ScanLine(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

// A strip cut off in the middle must still show the rows that can be decoded. The picture is
// written with each coding, read whole as the reference, then wrapped again with half of its strip
// data. Using tags 273 and 279 as plain values relies on the writer making a single strip.
TEST(TiffReadTest, ShortStripsShowTheirFirstRows) {
  TBitmap drawing;
  Drawing(drawing, 301, 200);
  for (uint8_t compression : {0, 2, 3, 4, 8}) {
    SCOPED_TRACE(static_cast<int>(compression));
    TIOParamsVals p;
    p.BitsPerSample = p.SamplesPerPixel = 1;
    p.TiffCompression = compression;
    TMemoryStream s;
    TFilterProgress progress = NullProgress;
    TiffWriteStream(s, false, drawing, p, progress);
    const std::string file(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
    TiffRead whole;
    ReadTiffBytes(file, whole);
    // The same directory over the first half of the strip only.
    const FileEntry offset = *Field(file, 273), bytes = *Field(file, 279);
    std::vector<Entry> entries;
    // Rationals are left out because their fields are offsets into the old file and would point at
    // nothing useful in the new one. The bits per sample are dropped as well and put back below as
    // a fresh value.
    for (const FileEntry& e : Directory(file))
      if (e.type != 5 && e.tag != 258) entries.push_back({e.tag, e.type, {e.field & (e.type == 3 ? 0xFFFF : ~0u)}});
    // The strip now starts at 8, where HandMadeTiff puts the data, and its byte count must match
    // the halved data.
    entries = With(entries, {{273, 4, {8}}, {279, 4, {bytes.field / 2}}, {258, 3, {1}}});
    TiffRead half;
    ReadTiffBytes(HandMadeTiff(entries, file.substr(offset.field, bytes.field / 2)), half);
    ASSERT_EQ(half.bitmap.Height(), 200);
    // Only the first quarter of the rows is compared, because half of the compressed bytes need
    // not hold half of the rows. 301 / 8 is 37 whole bytes, or 296 pixels; the last five pixels of
    // a row are not compared.
    for (int y = 0; y < 200 / 4; ++y)
      ASSERT_EQ(std::memcmp(half.bitmap.ScanLine(y), whole.bitmap.ScanLine(y), 301 / 8), 0) << "row " << y;
  }
}

// Writing.

struct Written {
  std::string bytes;
  // What TiffWriteStream returned: the images in the file after writing, or 0 after an abort.
  int32_t images = 0;
};

// Existing bytes are loaded first and the position goes back to 0, so that an inserting write
// finds the old chain at the start of the stream. The whole stream is returned, old content
// included.
Written WriteTiff(const TBitmap& b, TIOParamsVals& p, bool insert = false, const std::string& existing = "") {
  TMemoryStream s;
  s.WriteBuffer(existing.data(), static_cast<int64_t>(existing.size()));
  s.SetPosition(0);
  TFilterProgress progress = NullProgress;
  Written w;
  w.images = TiffWriteStream(s, insert, b, p, progress);
  w.bytes.assign(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  return w;
}

// Each picture is checked four ways: tiffinfo must print the given texts without complaint, tiffcp
// must be able to rewrite it, our own reader must give the source back, and ImageMagick must
// decode the rewritten file to the same pixels. There are 21 cases: three of colour, and three
// bilevel sources with six codings each.
TEST(TiffWriteTest, LibtiffAndImageMagickReadWhatWeWrite) {
  if (!HaveTiffPeers()) return;
  TempDir dir;
  MakeTiffSources(dir, {"odd.ppm", "bw.pbm", "noise.pbm", "page.pbm"});
  struct Case {
    const char* source;
    uint8_t compression;
    bool bilevel;
    uint8_t photometric;
    int tolerance;
  };
  std::vector<Case> cases = {{"odd.ppm", 0, false, 2, 0}, {"odd.ppm", 8, false, 2, 0}, {"odd.ppm", 0, false, 5, 2}};
  for (const char* source : {"bw.pbm", "noise.pbm", "page.pbm"})
    for (uint8_t compression : {0, 1, 2, 3, 4, 8}) cases.push_back({source, compression, true, 1, 0});
  const std::vector<std::string> sourceNames = {"odd.ppm", "bw.pbm", "noise.pbm", "page.pbm"};
  std::vector<std::string> sourceFiles;
  for (const std::string& name : sourceNames) sourceFiles.push_back(dir.File(name));
  const std::vector<Image> sources = testsupport::ReferenceDecodeAll(sourceFiles);
  // Our files as libtiff rewrites them plainly, for ImageMagick to decode in one run.
  std::vector<std::string> plainFiles;
  // Kept until after the loop, because ImageMagick decodes the rewritten files only at the end, in
  // one run.
  std::vector<TBitmap> written(cases.size());
  const auto trace = [](const Case& c) {
    return std::string(c.source) + " compression " + std::to_string(c.compression) + " photometric " +
           std::to_string(c.photometric);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    const Image& source =
        sources[std::find(sourceNames.begin(), sourceNames.end(), c.source) - sourceNames.begin()];
    // The number of plain files so far is the index of this case, since one is added per pass
    // further down; that keeps written, cases and plain in step.
    TBitmap& b = written[plainFiles.size()];
    fixtures::ImageToBitmap(source, b);
    TIOParamsVals p;
    p.BitsPerSample = c.bilevel ? 1 : 8;
    p.SamplesPerPixel = c.bilevel ? 1 : 3;
    p.TiffCompression = c.compression;
    p.TiffPhotometric = c.photometric;
    p.TiffPageName = "page two";
    p.TiffDocumentName = "the document";
    p.TiffPageNumber = 2;
    p.TiffPageCount = 5;
    p.DpiX = p.DpiY = 300;
    const Written w = WriteTiff(b, p);
    EXPECT_EQ(w.images, 1);
    testsupport::WriteFile(dir.File("ours.tif"), w.bytes);

    std::string info;
    // Messages go to a separate file, which must stay empty: libtiff reports damage it can work
    // around as a warning and still exits with 0.
    ASSERT_EQ(testsupport::Run("/usr/bin/tiffinfo " + Quote(dir.File("ours.tif")) + " 2>" + Quote(dir.File("err.txt")),
                               &info),
              0);
    EXPECT_EQ(testsupport::ReadFile(dir.File("err.txt")), "");
    for (const char* line :
         {"Page Number: 2-5", "Resolution: 300, 300 pixels/inch", "PageName: page two", "DocumentName: the document"})
      EXPECT_NE(info.find(line), std::string::npos) << line << " in\n" << info;
    plainFiles.push_back(dir.File("plain" + std::to_string(plainFiles.size()) + ".tif"));
    Make(dir, "/usr/bin/tiffcp -c none $D/ours.tif " + Quote(plainFiles.back()) + " 2>$D/err.txt");
    EXPECT_EQ(testsupport::ReadFile(dir.File("err.txt")), "");

    uint32_t ifd = 0;
    const std::vector<FileEntry> entries = Directory(w.bytes, &ifd);
    EXPECT_EQ(ifd % 2, 0u);
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const FileEntry& a, const FileEntry& e) { return a.tag < e.tag; }));

    TiffRead back;
    ReadTiffBytes(w.bytes, back);
    // The code must survive the trip: 8 is stored as 32773 and has to come back as 8.
    EXPECT_EQ(back.params.TiffCompression, c.compression);
    EXPECT_EQ(back.params.TiffPageName, "page two");
    ExpectSameAs(back.bitmap, source, c.tolerance);
  }
  const std::vector<Image> plain = testsupport::ReferenceDecodeAll(plainFiles);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(trace(cases[i]));
    // Compares the bitmap that was handed to the writer, not the one read back, so a mistake
    // shared by our reader and writer cannot hide.
    ExpectSameAs(written[i], plain[i], cases[i].tolerance);
  }
}

TEST(TiffWriteTest, ParametersChooseWhatIsWritten) {
  TBitmap colour;
  fixtures::ImageToBitmap(Image{2, 1, {0, 0, 0, 200, 100, 50}}, colour);
  struct Case {
    const char* name;
    uint8_t compression, photometric;
    int bits;
    // The numbers as stored in the file, which differ from the parameter codes to their left.
    uint16_t fileCompression, filePhotometric;
  };
  // A coding that cannot be used for the picture falls back to uncompressed, stored as 1, without
  // an error. The last case asks for photometric 2, but one bit per sample is written as 1, black
  // is zero.
  const Case cases[] = {
      {"fax coding of colour is uncompressed", 1, 2, 8, 1, 2},
      {"Group 4 of colour is uncompressed", 4, 2, 8, 1, 2},
      {"LZW without a coder is uncompressed", 5, 2, 8, 1, 2},
      {"JPEG is not written", 7, 2, 8, 1, 2},
      {"PackBits", 8, 2, 8, 32773, 2},
      {"CMYK", 0, 5, 8, 1, 5},
      {"bilevel Group 3 2D", 3, 2, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIOParamsVals p;
    p.TiffCompression = c.compression;
    p.TiffPhotometric = c.photometric;
    p.BitsPerSample = c.bits;
    p.SamplesPerPixel = c.bits == 1 ? 1 : 3;
    const Written w = WriteTiff(colour, p);
    EXPECT_EQ(Field(w.bytes, 259)->field & 0xFFFF, c.fileCompression);
    EXPECT_EQ(Field(w.bytes, 262)->field & 0xFFFF, c.filePhotometric);
    EXPECT_FALSE(Field(w.bytes, 317).has_value()) << "no predictor";
    // Tag 292 holds the Group 3 options, such as two-dimensional coding, and so belongs only to
    // compression 3.
    EXPECT_EQ(Field(w.bytes, 292).has_value(), c.fileCompression == 3);
    EXPECT_FALSE(Field(w.bytes, 297).has_value()) << "no page number when both are 0";
  }

  // Pure black as CMYK is all ink.
  TBitmap black;
  fixtures::ImageToBitmap(Image{1, 1, {0, 0, 0}}, black);
  TIOParamsVals cmyk;
  cmyk.TiffPhotometric = 5;
  const Written w = WriteTiff(black, cmyk);
  // One strip means that the field of tag 273 is the data's offset itself; the four bytes are
  // cyan, magenta, yellow and black.
  EXPECT_EQ(w.bytes.substr(Field(w.bytes, 273)->field, 4), "\xFF\xFF\xFF\xFF");

  // A two-colour picture written as 1 bit puts its darker colour on black.
  TIOParamsVals bilevel;
  bilevel.BitsPerSample = bilevel.SamplesPerPixel = 1;
  const Written two = WriteTiff(colour, bilevel);
  // The black pixel comes first as bit 0, the lighter one second as bit 1, and the rest is
  // padding: 0100 0000.
  EXPECT_EQ(static_cast<uint8_t>(two.bytes[Field(two.bytes, 273)->field]), 0x40);  // 0 1
  EXPECT_EQ(Field(two.bytes, 258)->field & 0xFFFF, 1u);
}

TEST(TiffWriteTest, InsertPutsTheImageIntoTheChain) {
  const auto bitmapOfWidth = [](int width) {
    auto b = std::make_unique<TBitmap>();
    fixtures::ImageToBitmap(Image{width, 1, std::vector<uint8_t>(static_cast<size_t>(width) * 3, 90)}, *b);
    return b;
  };
  TIOParamsVals p;
  // Widths identify the images. Starting from 1, index 10 appends 2, index 1 puts 3 before it, and
  // index 0 puts 4 in front: 4, 1, 3, 2.
  Written w = WriteTiff(*bitmapOfWidth(1), p);
  // Index beyond the chain: at its end; else before the image of that index.
  for (auto [width, index] : {std::pair{2, 10}, std::pair{3, 1}, std::pair{4, 0}}) {
    p.TiffImageIndex = index;
    const int32_t before = w.images;
    w = WriteTiff(*bitmapOfWidth(width), p, true, w.bytes);
    EXPECT_EQ(w.images, before + 1);
  }
  std::vector<int> widths;
  for (int index = 0; index < 4; ++index) {
    TiffRead r;
    r.params.TiffImageIndex = index;
    ReadTiffBytes(w.bytes, r);
    EXPECT_EQ(r.count, 4);
    widths.push_back(r.bitmap.Width());
  }
  EXPECT_EQ(widths, (std::vector<int>{4, 1, 3, 2}));

  // Inserting into a big-endian file is refused. The inner handler checks the message, then throws
  // again so that EXPECT_THROW still sees the exception.
  std::string bigEndian = HandMadeTiff(Basic(1, 1, 8, 1, 1, 1, 1), "\x10", true);
  EXPECT_THROW(
      {
        try {
          WriteTiff(*bitmapOfWidth(1), p, true, bigEndian);
        } catch (const EInvalidGraphic& e) {
          EXPECT_EQ(e.Message(), "Multi image TIFF limited to Intel format");
          throw;
        }
      },
      EInvalidGraphic);
}

// Offsets count from the stream's start, so a TIFF after a block header is
// read back at the same position.
TEST(TiffWriteTest, DataBeforeTheTiffStaysInFront) {
  TBitmap b;
  fixtures::ImageToBitmap(Image{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}}, b);
  TIOParamsVals p;
  TMemoryStream s;
  const std::string block = "twelve bytes";
  s.WriteBuffer(block.data(), 12);
  TFilterProgress progress = NullProgress;
  EXPECT_EQ(TiffWriteStream(s, false, b, p, progress), 1);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 14), block + "II");
  // The header starts at 12, so its directory offset stands at 16. It counts from the start of the
  // stream and must be at least 12 + 8 = 20; counted from the header it would be smaller for a
  // directory right behind it.
  EXPECT_GE(LoadLE32(s.Memory() + 16), 20u);  // the directory's absolute offset

  // The reader starts where the stream stands, so it must be placed on the header, after the
  // block.
  s.SetPosition(12);
  TBitmap back;
  TIOParamsVals backParams;
  int32_t count = 0;
  TiffReadStream(back, s, count, backParams, progress, false);
  EXPECT_EQ(Rgb(back), Rgb(b));
}

TEST(TiffWriteTest, AbortLeavesNoDirectory) {
  TBitmap b;
  fixtures::ImageToBitmap(Image{2, 3, std::vector<uint8_t>(18, 7)}, b);
  TIOParamsVals p;
  bool abort = false;
  std::vector<int> seen;
  TFilterProgress progress = NullProgress;
  progress.Aborting = &abort;
  progress.OnProgress = [&](TObject*, int percent) {
    seen.push_back(percent);
    // The second report comes after the first of three rows, at 33 percent, and stops the writer
    // before the next row.
    abort = seen.size() == 2;
  };
  TMemoryStream s;
  EXPECT_EQ(TiffWriteStream(s, false, b, p, progress), 0);
  EXPECT_EQ(seen, (std::vector<int>{0, 33}));
  // The placeholder header, the bits per sample and one row: no header, no directory.
  EXPECT_EQ(LoadLE32(s.Memory()), 0u);
  // Three SHORTs for the bits per sample do not fit in an entry and take 6 bytes; a row of two RGB
  // pixels takes another 6.
  EXPECT_EQ(s.Size(), 8 + 6 + 6);
}

// Stand-ins for the LZW hooks that nothing in the system sets: the
// "compressed" data is the rows themselves.
int64_t gLzwOffset = 0;
std::vector<int64_t> gLzwCalls;

// Hands out the next wanted bytes of the strip, remembering the place in gLzwOffset between calls.
// A call for 0 bytes ends the strip and goes back to the front, so that a later strip does not
// start in the middle. The data must hold at least as many bytes as are asked for in total.
std::vector<uint8_t> RawAsLzw(std::span<const uint8_t> data, int64_t wanted, std::vector<uint8_t>) {
  gLzwCalls.push_back(wanted);
  if (wanted == 0) {
    gLzwOffset = 0;
    return {};
  }
  std::vector<uint8_t> row(data.begin() + gLzwOffset, data.begin() + gLzwOffset + wanted);
  gLzwOffset += wanted;
  return row;
}

// A closing call with no data is recorded as 0 and writes nothing. The rows need no memory between
// calls, so state is not used.
void RawAsLzwEncode(std::span<const uint8_t> data, TStream& s, void*& state) {
  gLzwCalls.push_back(static_cast<int64_t>(data.size()));
  s.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

TEST(TiffLzwTest, HooksCodeRowsWithThePredictor) {
  TBitmap b;
  fixtures::ImageToBitmap(Image{2, 2, {10, 20, 30, 11, 22, 33, 1, 2, 3, 4, 5, 6}}, b);
  TIOParamsVals p;
  p.TiffCompression = 5;
  p.TiffLzwEncoder = RawAsLzwEncode;
  gLzwCalls.clear();
  const Written w = WriteTiff(b, p);
  // Two rows of 6 bytes, then the closing call.
  EXPECT_EQ(gLzwCalls, (std::vector<int64_t>{6, 6, 0}));
  EXPECT_EQ(Field(w.bytes, 317)->field & 0xFFFF, 2u);
  // Each byte after the first pixel is the difference from the same channel one pixel to the left:
  // 11, 22, 33 after 10, 20, 30 is stored as 1, 2, 3. The second row starts afresh with 1, 2, 3
  // and stores 3, 3, 3.
  EXPECT_EQ(w.bytes.substr(Field(w.bytes, 273)->field, 12),
            std::string("\x0A\x14\x1E\x01\x02\x03\x01\x02\x03\x03\x03\x03", 12));

  TiffRead r;
  // The decoder belongs to the record used for reading, so it has to be set before the read
  // begins.
  r.params.TiffLzwDecoder = RawAsLzw;
  gLzwCalls.clear();
  ReadTiffBytes(w.bytes, r);
  EXPECT_EQ(gLzwCalls, (std::vector<int64_t>{6, 6, 0}));
  EXPECT_EQ(Rgb(r.bitmap), Rgb(b));
}

}  // namespace
