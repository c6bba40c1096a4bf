/*
 * Feeds WMF and EMF data, built by hand or written by LibreOffice, to TMetafile and checks sizes,
 * pixels and refusals. The two builders collect records and put a header and an end record around
 * them on request. Load passes the bytes through a stream, and DrawInto plays the picture onto a
 * white 24-bit bitmap, which TDrawn reads back pixel by pixel. Numbers in the Add calls are the
 * formats' own record codes, followed by the parameters in stored order. The last tests damage
 * records and check that what stands before the damage is still drawn.
 */
#include "platform/gui/metafile/metafile.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/canvas.h"
#include "testsupport/testsupport.h"

namespace {

using ByteVector = std::vector<uint8_t>;

// Writes the low byte first whatever the host's byte order, so 0x1234 is stored as 34 12. Put32
// builds on it with the low word first.
void Put16(ByteVector& b, uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(ByteVector& b, uint32_t v) { Put16(b, uint16_t(v)), Put16(b, uint16_t(v >> 16)); }

// Colours have red in the lowest byte and blue in the third, as the records store them. TDrawn::At
// returns the same form, so the constants serve for writing and for checking.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kBlack = 0, kWhite = 0xFFFFFF;

// WMF records by hand from the format's record layouts. Parameters are
// 16-bit words in the order the record stores them.
class TWmfBuilder {
public:
  // The size field counts 16-bit words and includes the record's own three header words. A
  // rectangle with four parameters is 3 + 4 = 7 words, or 14 bytes. An odd tail is padded first,
  // so that its half counts in whole words.
  TWmfBuilder& Add(uint16_t function, std::vector<int16_t> words = {}, ByteVector tail = {}) {
    if (tail.size() % 2) tail.push_back(0);
    Put32(records_, uint32_t(3 + words.size() + tail.size() / 2));
    Put16(records_, function);
    for (int16_t w : words) Put16(records_, uint16_t(w));
    records_.insert(records_.end(), tail.begin(), tail.end());
    return *this;
  }
  // Splits a colour into the two words of a record, low word first: kBlue gives 0 and 0xFF. A low
  // word above 0x7FFF turns negative here and gets its bits back in Add.
  static std::vector<int16_t> Color(uint32_t c) { return {int16_t(c & 0xFFFF), int16_t(c >> 16)}; }
  // The record stores the width as a point, so a 0 for its y follows.
  TWmfBuilder& Pen(int16_t style, int16_t width, uint32_t color) {
    return Add(0x02FA, {style, width, 0, Color(color)[0], Color(color)[1]});
  }
  TWmfBuilder& Brush(int16_t style, uint32_t color, int16_t hatch = 0) {
    return Add(0x02FC, {style, Color(color)[0], Color(color)[1], hatch});
  }
  // The index is a slot in the reader's object table. WMF records that create an object do not
  // name their slot; the reader hands out the lowest free one, so a test has to count along.
  TWmfBuilder& Select(int16_t index) { return Add(0x012D, {index}); }
  TWmfBuilder& Delete(int16_t index) { return Add(0x01F0, {index}); }
  // Two records, one for the origin and one for the extent. WMF stores parameters in reverse order
  // of the call, hence y before x and height before width.
  TWmfBuilder& Window(int16_t x, int16_t y, int16_t w, int16_t h) { return Add(0x020B, {y, x}).Add(0x020C, {h, w}); }
  TWmfBuilder& Rectangle(int16_t l, int16_t t, int16_t r, int16_t b) { return Add(0x041B, {b, r, t, l}); }

  // Works on a copy of the records, so the builder can go on and be asked again. The body is
  // completed before the header, whose size field covers the end record too. objects is the size
  // of the object table that the reader should set up.
  ByteVector Plain(uint16_t objects = 8) const {
    ByteVector out;
    ByteVector body = records_;
    // This end record takes 6 bytes; tests that damage the record before it count back over them.
    Put32(body, 3), Put16(body, 0);  // end of file
    Put16(out, 1), Put16(out, 9), Put16(out, 0x0300);
    // Counted in words: 18 bytes of header are 9 words, and the body adds half its byte count.
    Put32(out, uint32_t((18 + body.size()) / 2));
    Put16(out, objects), Put32(out, 0), Put16(out, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  // Puts a 22-byte header with the picture's box and its units per inch in front of a plain file.
  ByteVector Placeable(int16_t l, int16_t t, int16_t r, int16_t b, uint16_t inch, uint16_t objects = 8) const {
    ByteVector out;
    Put32(out, 0x9AC6CDD7), Put16(out, 0);
    for (int16_t v : {l, t, r, b}) Put16(out, uint16_t(v));
    Put16(out, inch), Put32(out, 0);
    uint16_t sum = 0;
    // The checksum is the exclusive or of the ten words before it, so it comes after the other 20
    // bytes are written.
    for (size_t i = 0; i < 20; i += 2) sum ^= LoadLE16(out.data() + i);
    Put16(out, sum);
    ByteVector plain = Plain(objects);
    out.insert(out.end(), plain.begin(), plain.end());
    return out;
  }

private:
  ByteVector records_;
};

// EMF records by hand. Values are 32-bit words; Tail follows them.
class TEmfBuilder {
public:
  // Unlike in WMF the size is in bytes, and includes the 8 for type and size. A rectangle takes 8
  // + 4 x 4 = 24. The tail is padded to a multiple of four before the size is worked out.
  TEmfBuilder& Add(uint32_t type, std::vector<int32_t> values = {}, ByteVector tail = {}) {
    while (tail.size() % 4) tail.push_back(0);
    Put32(records_, type);
    Put32(records_, uint32_t(8 + 4 * values.size() + tail.size()));
    for (int32_t v : values) Put32(records_, uint32_t(v));
    records_.insert(records_.end(), tail.begin(), tail.end());
    // The header states the number of records, so each one has to be counted here.
    ++count_;
    return *this;
  }
  // A plain index is a slot of the object table; one with the top bit set names a built-in object
  // and needs no slot.
  TEmfBuilder& Select(uint32_t index) { return Add(37, {int32_t(index)}); }
  // An EMF record names the slot its object goes into, where WMF leaves the choice to the reader.
  TEmfBuilder& Brush(uint32_t index, uint32_t style, uint32_t color, uint32_t hatch = 0) {
    return Add(39, {int32_t(index), int32_t(style), int32_t(color), int32_t(hatch)});
  }
  TEmfBuilder& Pen(uint32_t index, uint32_t style, int32_t width, uint32_t color) {
    return Add(38, {int32_t(index), int32_t(style), width, 0, int32_t(color)});
  }
  TEmfBuilder& Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) { return Add(43, {l, t, r, b}); }
  // Black fill, no outline: a rectangle covers columns l..r-2, rows t..b-2.
  TEmfBuilder& BlackNoPen() { return Select(0x80000004).Select(0x80000008); }
  // Black fill and outline: a rectangle covers columns l..r-1, rows t..b-1.
  TEmfBuilder& BlackFilled() { return Select(0x80000004).Select(0x80000007); }

  // Frame in 0.01 mm; the reference device has 96 pixels per inch, so one
  // logical unit of MM_TEXT is one pixel when drawn at the picture's size.
  ByteVector Build(std::array<int32_t, 4> frame = {0, 0, 2540, 2540}, std::array<int32_t, 4> bounds = {0, 0, 95, 95},
              uint16_t handles = 8) const {
    ByteVector body = records_;
    // The end record is 20 bytes long and repeats its size in its last field. breakLast in a later
    // test relies on this length.
    Put32(body, 14), Put32(body, 20), Put32(body, 0), Put32(body, 16), Put32(body, 20);
    ByteVector out;
    Put32(out, 1), Put32(out, 88);
    for (int32_t v : bounds) Put32(out, uint32_t(v));
    for (int32_t v : frame) Put32(out, uint32_t(v));
    Put32(out, 0x464D4520), Put32(out, 0x10000);
    // The count takes in the header and the end record besides the ones added, and the size is
    // that of the whole file.
    Put32(out, uint32_t(88 + body.size())), Put32(out, count_ + 2);
    Put16(out, handles), Put16(out, 0);
    Put32(out, 0), Put32(out, 0), Put32(out, 0);
    // A device of 960 pixels over 254 mm has 96 pixels to 25.4 mm. The default frame of 2540, in
    // 0.01 mm, is then 96 pixels wide and high.
    Put32(out, 960), Put32(out, 960), Put32(out, 254), Put32(out, 254);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

private:
  ByteVector records_;
  uint32_t count_ = 0;
};

// Right for ASCII alone: each byte becomes one unit with a zero high byte.
ByteVector Utf16(const std::string& ascii) {
  ByteVector out;
  for (char c : ascii) Put16(out, uint8_t(c));
  return out;
}

TMetafile Load(const ByteVector& data) {
  TMetafile m;
  TMemoryStream s;
  s.WriteBuffer(data.data(), int64_t(data.size()));
  // Writing leaves the position at the end, and loading reads from the current position.
  s.SetPosition(0);
  m.LoadFromStream(s);
  return m;
}

ByteVector FixtureBytes(const std::string& name) {
  std::string s = testsupport::ReadFile(testsupport::SourceDir() + "/platform/gui/tests/fixtures/" + name);
  return ByteVector(s.begin(), s.end());
}

// A white 24-bit bitmap of the size, with the picture drawn into Rect (the whole bitmap by default).
struct TDrawn {
  // Held by pointer, so a TDrawn can be returned by value without moving the bitmap itself.
  std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>();
  // The bitmap stores blue, green, red. The bytes are turned round so that red comes lowest and
  // the result compares with kRed and its like.
  uint32_t At(int x, int y) const {
    const uint8_t* p = bitmap->ScanLine(y) + 3 * x;
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }
  int Count(uint32_t rgb) const {
    int n = 0;
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x) n += At(x, y) == rgb;
    return n;
  }
  // The bounding box of the pixels of a colour; empty when there are none.
  TRect Box(uint32_t rgb) const {
    // Starts inside out, so the first hit sets all four edges, and an untouched Left at the end
    // means there was none. Right and bottom lie one past the last pixel: a single hit at (3, 4)
    // gives {3, 4, 4, 5}.
    TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x)
        if (At(x, y) == rgb) r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.Left == INT32_MAX ? TRect{} : r;
  }
};

// The fill makes every pixel the picture leaves alone count as white. The 24-bit format is needed
// by At, which steps three bytes a pixel.
TDrawn DrawInto(const TMetafile& m, int w, int h, std::optional<TRect> rect = std::nullopt) {
  TDrawn d;
  d.bitmap->SetPixelFormat(pf24bit);
  d.bitmap->SetSize(w, h);
  d.bitmap->Canvas().Brush().SetColor(clWhite);
  d.bitmap->Canvas().FillRect(TRect{0, 0, w, h});
  m.Draw(d.bitmap->Canvas(), rect.value_or(TRect{0, 0, w, h}));
  return d;
}

// The default size matches the default frame of TEmfBuilder::Build, so logical units and pixels
// coincide unless the picture changes its mapping.
TDrawn Draw(const ByteVector& data, int w = 96, int h = 96) { return DrawInto(Load(data), w, h); }

// --- Files written by LibreOffice ------------------------------------------
// libreoffice-drawing.fodg converted with `soffice --headless --convert-to wmf`,
// `emf` and `png`: on a white page of 2.5 x 1.5 inches without margins, a red
// rectangle with a black outline, a blue ellipse, a green triangle, a thick
// black line, the text "Hi" and a bitmap of four coloured squares.

struct TFixtureCase {
  const char* file;
  bool enhanced;
  // Sizes are in 0.01 mm: 2.5 inches are 63.5 mm, or 6350. inch is the units per inch of a
  // placeable WMF header, and 0 for an EMF, which has none.
  int mmWidth, mmHeight, inch;
};

class LibreOfficeFiles : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(LibreOfficeFiles, SizeFromTheHeader) {
  const TFixtureCase& c = GetParam();
  TMetafile m = Load(FixtureBytes(c.file));
  EXPECT_EQ(m.Enhanced(), c.enhanced);
  EXPECT_EQ(m.MMWidth(), c.mmWidth);
  EXPECT_EQ(m.MMHeight(), c.mmHeight);
  EXPECT_EQ(m.Inch(), c.inch);
  // Both formats come to the same pixels although the EMF is one unit short: 6349 x 96 / 2540 is
  // 239.96, which rounds to 240.
  EXPECT_EQ(m.Width(), 240);
  EXPECT_EQ(m.Height(), 144);
}

// Ours against LibreOffice's own PNG of the same drawing, drawn at the PNG's
// size: the filled shapes where LibreOffice has them, and nearly every pixel
// close (edges are antialiased there and text differs between renderers).
TEST_P(LibreOfficeFiles, LooksLikeLibreOfficesPng) {
  testsupport::Image png =
      testsupport::ReferenceDecode(testsupport::SourceDir() + "/platform/gui/tests/fixtures/libreoffice-drawing.png");
  TDrawn ours = DrawInto(Load(FixtureBytes(GetParam().file)), png.width, png.height);
  auto theirs = [&](int x, int y) {
    // The reference image has three bytes a pixel with red first, so they are packed to the same
    // form as TDrawn::At.
    const uint8_t* p = &png.rgb[3 * (size_t(y) * png.width + x)];
    return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16));
  };
  // Compares channel by channel, since a difference between whole values would weigh blue far more
  // than red.
  auto close = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 48) return false;
    return true;
  };
  // The flat colours of the shapes and the bitmap. Blended edge pixels of the reference match none
  // of them and drop out of the strict comparison.
  const uint32_t shapeColours[] = {kRed, kBlue, 0x00C000, 0xFF00FF, 0x00FFFF, 0xFFFF00};
  int shapePixels = 0, shapeMatches = 0, closePixels = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const uint32_t t = theirs(x, y), o = ours.At(x, y);
      closePixels += close(t, o);
      for (uint32_t c : shapeColours)
        if (t == c) ++shapePixels, shapeMatches += o == c;
    }
  // The percentage below means little unless the reference really has shapes, hence a minimum
  // number of pixels.
  ASSERT_GT(shapePixels, 5000);
  EXPECT_GT(shapeMatches, shapePixels * 97 / 100);
  EXPECT_GT(closePixels, png.width * png.height * 96 / 100);
  // The text is there, dark, in its box right of the triangle.
  int dark = 0;
  for (int y = 106; y < 129; ++y)
    for (int x = 125; x < 170; ++x) dark += (ours.At(x, y) & 0xFFFFFF) < 0x606060 && theirs(x, y) != kBlack;
  EXPECT_GT(dark, 20);
}

TEST_P(LibreOfficeFiles, SavesTheBytesItLoadedAndClonesDrawAlike) {
  const ByteVector data = FixtureBytes(GetParam().file);
  TMetafile m = Load(data);
  TMemoryStream out;
  m.SaveToStream(out);
  ASSERT_EQ(out.Size(), int64_t(data.size()));
  ByteVector saved(data.size());
  out.SetPosition(0);
  out.ReadBuffer(saved.data(), int64_t(saved.size()));
  // Saving gives back the loaded file byte for byte and does not write the records anew.
  EXPECT_EQ(saved, data);

  std::unique_ptr<TGraphic> copy = m.Clone();
  // A size that is not the picture's own brings scaling into the comparison. The clone comes back
  // as a TGraphic and is cast to reach its metafile side.
  TDrawn a = DrawInto(m, 90, 70), b = DrawInto(static_cast<TMetafile&>(*copy), 90, 70);
  EXPECT_EQ(std::memcmp(a.bitmap->Bits(), b.bitmap->Bits(), a.bitmap->ImageSize()), 0);
}

INSTANTIATE_TEST_SUITE_P(Metafile, LibreOfficeFiles,
                         ::testing::Values(TFixtureCase{"libreoffice-drawing.wmf", false, 6350, 3810, 2540},
                                           TFixtureCase{"libreoffice-drawing.emf", true, 6349, 3809, 0}),
                         [](const auto& p) { return std::string(p.param.enhanced ? "Emf" : "Wmf"); });

// --- Sizes -------------------------------------------------------------------

struct TSizeCase {
  const char* name;
  // A function, so that the data is built inside the trace that names the case.
  std::function<ByteVector()> make;
  int mmWidth, mmHeight, width, height;
};

TEST(Metafile, SizesFromHeadersAndWindows) {
  // An inch is 2540 units of 0.01 mm and 96 pixels. The twips box runs from -100 to 1340, which is
  // 1440 units at 1440 an inch. A window of 200 pixels is 200 x 2540 / 96 = 5291.7, rounded to
  // 5292. EMF bounds include their last pixel, so 0 to 99 is 100 wide. Boxes or windows that run
  // backwards count by their absolute size.
  const TSizeCase cases[] = {
      {"placeable, 1000 units an inch", [] { return TWmfBuilder().Placeable(0, 0, 1000, 500, 1000); }, 2540, 1270, 96, 48},
      {"placeable in twips, box off the origin",
       [] { return TWmfBuilder().Placeable(-100, -50, 1340, 670, 1440); }, 2540, 1270, 96, 48},
      {"placeable box upside down", [] { return TWmfBuilder().Placeable(0, 500, 1000, 0, 1000); }, 2540, 1270, 96, 48},
      {"plain, window in pixels", [] { return TWmfBuilder().Window(0, 0, 200, 100).Plain(); }, 5292, 2646, 200, 100},
      {"plain, window in 0.01 mm upwards",
       [] { return TWmfBuilder().Add(0x0103, {3}).Window(0, 0, 2540, -1270).Plain(); }, 2540, 1270, 96, 48},
      {"EMF frame", [] { return TEmfBuilder().Build({0, 0, 2540, 1270}); }, 2540, 1270, 96, 48},
      {"EMF frame off the origin", [] { return TEmfBuilder().Build({1000, 500, 3540, 1770}); }, 2540, 1270, 96, 48},
      {"EMF without a frame: its bounds on the device",
       [] { return TEmfBuilder().Build({0, 0, 0, 0}, {0, 0, 99, 49}); }, 2646, 1323, 100, 50},
  };
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMetafile m = Load(c.make());
    EXPECT_EQ(m.MMWidth(), c.mmWidth);
    EXPECT_EQ(m.MMHeight(), c.mmHeight);
    EXPECT_EQ(m.Width(), c.width);
    EXPECT_EQ(m.Height(), c.height);
  }
}

TEST(Metafile, PixelSizeFollowsTheScreenAndCanBeSet) {
  TMetafile m = Load(TEmfBuilder().Build({0, 0, 2540, 1270}));
  // The resolution is looked up anew at each call, across and down: an inch at 120 is 120 pixels,
  // half an inch at 144 is 72.
  setenv("LUMORA_SCREEN_DPI", "120x144", 1);
  EXPECT_EQ(m.Width(), 120);
  EXPECT_EQ(m.Height(), 72);
  // One number stands for both directions. The environment belongs to the whole process, so later
  // tests depend on this being put back.
  setenv("LUMORA_SCREEN_DPI", "96", 1);
  int changes = 0;
  m.OnChange = [&](TObject*) { ++changes; };
  m.SetWidth(200);
  m.SetHeight(150);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(m.Width(), 200);
  EXPECT_EQ(m.Height(), 150);
  // Setting pixels changes the physical size as well: 200 x 2540 / 96 is 5292.
  EXPECT_EQ(m.MMWidth(), 5292);
}

TEST(Metafile, DataWithoutAPictureSizeIsRefusedAndTheOldPictureStays) {
  TMetafile m = Load(TEmfBuilder().Build({0, 0, 2540, 1270}));
  ByteVector badSignature = TEmfBuilder().Build();
  // Offset 40 is the first byte of the signature: 8 bytes of type and size, then two rectangles of
  // 16.
  badSignature[40] = 'X';
  ByteVector headerPastEnd = TEmfBuilder().Build();
  // Offset 4 holds the header's own size. 4096 reaches far past this file of 88 + 20 = 108 bytes.
  StoreLE32(headerPastEnd.data() + 4, 4096);
  const ByteVector refused[] = {
      {},
      ByteVector(100, 0xAB),
      badSignature,
      headerPastEnd,
      TEmfBuilder().Build({0, 0, 0, 0}, {10, 10, 5, 5}),
      TWmfBuilder().Rectangle(0, 0, 10, 10).Plain(),      // plain WMF that sets no window
      TWmfBuilder().Window(0, 0, 0, 100).Plain(),         // a zero window
      TWmfBuilder().Placeable(0, 0, 1000, 500, 0),        // no units per inch
      TWmfBuilder().Placeable(0, 0, 0, 500, 1000),        // an empty box
  };
  for (const ByteVector& data : refused) {
    TMemoryStream s;
    // An empty vector may have a null data pointer, so nothing is written for it.
    if (!data.empty()) s.WriteBuffer(data.data(), int64_t(data.size()));
    s.SetPosition(0);
    EXPECT_THROW(m.LoadFromStream(s), EInvalidGraphic);
    // The same metafile is used throughout the loop, so the picture loaded first has to survive
    // each refusal in turn.
    EXPECT_TRUE(m.Enhanced());
    EXPECT_EQ(m.Width(), 96);
  }
}

// --- Mapping -------------------------------------------------------------------

struct TMappingCase {
  const char* name;
  // Adds the records under test between the choice of black pen and brush and the rectangle.
  std::function<void(TEmfBuilder&)> setup;
  std::array<int32_t, 4> logical;
  TRect expected;
};

// A black rectangle with its outline lands on the expected pixels of a
// 96x96 picture whose reference device has 96 pixels per inch.
TEST(Metafile, MappingModesPlaceShapesOnTheDevice) {
  // Makes the setup of the cases that just choose a mapping mode.
  auto mode = [](int32_t m) { return [m](TEmfBuilder& b) { b.Add(17, {m}); }; };
  // In the scaling modes a length is multiplied by viewport over window extent: 100 x 96 / 200 =
  // 48 across and 100 x 48 / 200 = 24 down. The isotropic mode takes the smaller of the two for
  // both. Modes in physical units have y pointing up, so a negative bottom lies below the origin,
  // and each of these cases draws half an inch, 48 pixels.
  const TMappingCase cases[] = {
      {"text", mode(1), {10, 10, 50, 30}, {10, 10, 50, 30}},
      {"anisotropic",
       [](TEmfBuilder& b) { b.Add(17, {8}).Add(9, {200, 200}).Add(11, {96, 48}); }, {0, 0, 100, 100}, {0, 0, 48, 24}},
      {"isotropic keeps the smaller scale",
       [](TEmfBuilder& b) { b.Add(17, {7}).Add(9, {200, 200}).Add(11, {96, 48}); }, {0, 0, 100, 100}, {0, 0, 24, 24}},
      {"extents ignored outside the scaling modes",
       [](TEmfBuilder& b) { b.Add(9, {200, 200}).Add(11, {96, 48}); }, {0, 0, 10, 10}, {0, 0, 10, 10}},
      {"window origin",
       [](TEmfBuilder& b) { b.Add(17, {8}).Add(9, {200, 200}).Add(11, {96, 96}).Add(10, {100, 100}); },
       {100, 100, 150, 150}, {0, 0, 24, 24}},
      {"viewport origin", [](TEmfBuilder& b) { b.Add(12, {10, 20}); }, {0, 0, 10, 10}, {10, 20, 20, 30}},
      {"0.01 mm, y up", mode(3), {0, 0, 1270, -1270}, {0, 0, 48, 48}},
      {"0.1 mm", mode(2), {0, 0, 127, -127}, {0, 0, 48, 48}},
      {"0.01 inch", mode(4), {0, 0, 50, -50}, {0, 0, 48, 48}},
      {"0.001 inch", mode(5), {0, 0, 500, -500}, {0, 0, 48, 48}},
      {"twips", mode(6), {0, 0, 720, -720}, {0, 0, 48, 48}},
      {"world transform: scale and move",
       [](TEmfBuilder& b) {
         // The matrix is stored as floats, so their bits are carried over unchanged. Here x = 10
         // becomes 2 x 10 + 5 = 25.
         b.Add(35, {std::bit_cast<int32_t>(2.0f), 0, 0, std::bit_cast<int32_t>(2.0f), std::bit_cast<int32_t>(5.0f),
                    std::bit_cast<int32_t>(5.0f)});
       },
       {0, 0, 10, 10}, {5, 5, 25, 25}},
      {"world transform: a later one applies first",
       [](TEmfBuilder& b) {
         const int32_t one = std::bit_cast<int32_t>(1.0f), two = std::bit_cast<int32_t>(2.0f);
         b.Add(35, {one, 0, 0, one, std::bit_cast<int32_t>(10.0f), 0});
         // x = 10 is scaled to 20 and then moved to 30. In the other order it would come to 40.
         b.Add(36, {two, 0, 0, two, 0, 0, 2});  // left multiply: scale, then the move
       },
       {0, 0, 10, 10}, {10, 0, 30, 20}},
      {"zero extents are refused", [](TEmfBuilder& b) { b.Add(17, {8}).Add(9, {0, 200}).Add(11, {96, 0}); },
       {0, 0, 10, 10}, {0, 0, 10, 10}},
  };
  for (const TMappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEmfBuilder b;
    b.BlackFilled();
    c.setup(b);
    b.Rectangle(c.logical[0], c.logical[1], c.logical[2], c.logical[3]);
    TDrawn d = Draw(b.Build());
    EXPECT_EQ(d.Box(kBlack), c.expected);
    // Together with the box this shows a solid rectangle; the box alone would also accept one with
    // gaps.
    EXPECT_EQ(d.Count(kBlack), c.expected.Width() * c.expected.Height());
  }
}

TEST(Metafile, DrawingScalesIntoTheRectangle) {
  TEmfBuilder b;
  b.BlackFilled().Rectangle(48, 48, 96, 96);
  TMetafile m = Load(b.Build());
  // The 96x96 picture goes into 192x48 at (10, 20), so x doubles and y halves: 48 to 96 becomes 96
  // to 192 across and 24 to 48 down.
  TDrawn d = DrawInto(m, 210, 100, TRect{10, 20, 10 + 192, 20 + 48});
  EXPECT_EQ(d.Box(kBlack), (TRect{10 + 96, 20 + 24, 10 + 192, 20 + 48}));
}

TEST(Metafile, WmfWindowMapsOntoThePicture) {
  // A placeable box of 1000x500 units; a window that is the box turned upside
  // down puts logical y = 500 at the top.
  for (bool upsideDown : {false, true}) {
    SCOPED_TRACE(upsideDown);
    TWmfBuilder w;
    w.Brush(0, kBlack).Select(0);
    // Without this record the header's box serves as the window. With it y = 500 is at the top and
    // values fall downwards.
    if (upsideDown) w.Window(0, 500, 1000, -500);
    w.Rectangle(0, 400, 500, 500);
    TDrawn d = Draw(w.Placeable(0, 0, 1000, 500, 1000), 96, 48);
    const TRect box = d.Box(kBlack);
    EXPECT_EQ(box.Left, 0);
    EXPECT_NEAR(box.Right, 48, 1);
    // One pixel is 500 / 48 units. The rectangle from 400 to 500 covers 38.4 to 48 the normal way
    // and 0 to 9.6 upside down; the tolerance covers rounding.
    EXPECT_NEAR(box.Top, upsideDown ? 0 : 38, 1);
    EXPECT_NEAR(box.Bottom, upsideDown ? 10 : 48, 1);
  }
}

// --- Objects and the device context --------------------------------------------

TEST(Metafile, WmfObjectsTakeTheLowestFreeSlot) {
  TWmfBuilder w;
  w.Window(0, 0, 96, 96);
  w.Pen(0, 1, kRed).Brush(0, kBlue).Brush(0, kWhite);  // the third finds the table of two full
  w.Select(0).Select(1).Rectangle(0, 0, 20, 20);
  // Deleting the pen makes slot 0 the lowest free one, so the green brush takes it and Select(0)
  // now finds a brush.
  w.Delete(0).Brush(0, kGreen).Select(0).Rectangle(30, 0, 50, 20);  // the pen stays selected
  w.Select(7).Rectangle(60, 0, 80, 20);                             // no such object
  // The table holds just two objects. The white brush got no slot, so it cannot turn up in place
  // of blue or green.
  TDrawn d = Draw(w.Plain(2));
  EXPECT_EQ(d.At(0, 0), kRed);
  EXPECT_EQ(d.At(10, 10), kBlue);
  EXPECT_EQ(d.At(30, 0), kRed);
  EXPECT_EQ(d.At(40, 10), kGreen);
  EXPECT_EQ(d.At(70, 10), kGreen);
}

TEST(Metafile, WmfObjectsWeDoNotDrawStillHoldTheirSlots) {
  TWmfBuilder w;
  w.Window(0, 0, 96, 96);
  // If the palette took no slot, the brush would be in 0 and Select(1) would find nothing.
  w.Add(0x00F7, {0x300, 0}).Brush(0, kBlue).Select(1).Rectangle(0, 0, 20, 20);  // a palette in slot 0
  w.Select(0).Rectangle(30, 0, 50, 20);  // selecting the palette leaves the brush
  TDrawn d = Draw(w.Plain());
  EXPECT_EQ(d.At(10, 10), kBlue);
  EXPECT_EQ(d.At(40, 10), kBlue);
}

TEST(Metafile, EmfStockObjectsAndNamedSlots) {
  TEmfBuilder b;
  b.Brush(1, 0, kRed).Pen(2, 0, 1, kBlue);
  b.Select(1).Select(2).Rectangle(0, 0, 20, 20);
  b.Select(0x80000005).Rectangle(30, 0, 50, 20);  // hollow brush
  // Deleting empties slot 1, so selecting it changes nothing and the hollow brush stays: (70, 10)
  // is white and not red.
  b.Add(40, {1}).Select(1).Rectangle(60, 0, 80, 20);  // deleted: the selection stays
  b.Brush(9, 0, kGreen).Select(9).Rectangle(0, 30, 20, 50);  // slot past the table
  // With a table of four, slot 9 does not exist. The green brush is not stored, and its rectangle
  // is hollow as well.
  TDrawn d = Draw(b.Build({0, 0, 2540, 2540}, {0, 0, 95, 95}, 4));
  EXPECT_EQ(d.At(0, 0), kBlue);
  EXPECT_EQ(d.At(10, 10), kRed);
  EXPECT_EQ(d.At(40, 10), kWhite);
  EXPECT_EQ(d.At(70, 10), kWhite);
  EXPECT_EQ(d.At(10, 40), kWhite);
}

TEST(Metafile, RestoreDCBringsBackBrushAndClipping) {
  // A negative number counts back from the latest save and a positive one names a save from the
  // first. 0, 3 and -3 match neither of the two saves and leave the current state, green and
  // clipped.
  struct Case {
    int32_t restore;
    uint32_t colour;
    bool clipped;
  };
  // Saves: 1 red and unclipped; 2 blue and clipped. Then green, clipped further.
  const Case cases[] = {{-1, kBlue, true}, {-2, kRed, false}, {1, kRed, false}, {2, kBlue, true},
                        {0, kGreen, true}, {3, kGreen, true},  {-3, kGreen, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restore);
    TEmfBuilder b;
    b.Select(0x80000008).Brush(1, 0, kRed).Brush(2, 0, kBlue).Brush(3, 0, kGreen);
    b.Select(1).Add(33);
    // The clipping goes in before the save, so it belongs to the second state and not to the
    // first.
    b.Select(2).Add(30, {0, 0, 50, 50}).Add(33);
    b.Select(3).Add(30, {0, 0, 40, 40});
    b.Add(34, {c.restore}).Rectangle(0, 0, 90, 90);
    TDrawn d = Draw(b.Build());
    EXPECT_EQ(d.At(5, 5), c.colour);
    // (60, 60) is outside both clip rectangles but inside the drawn one, so it is painted just
    // when no clipping is left.
    EXPECT_EQ(d.At(60, 60), c.clipped ? kWhite : c.colour);
  }
}

TEST(Metafile, ClipRectanglesIntersectAndExclude) {
  TEmfBuilder b;
  // The first rectangle limits drawing to 50 x 50 pixels, the second cuts a 10 x 10 hole in it,
  // and 2400 are left.
  b.BlackNoPen().Add(30, {10, 10, 60, 60}).Add(29, {20, 20, 30, 30}).Rectangle(0, 0, 96, 96);
  TDrawn d = Draw(b.Build());
  EXPECT_EQ(d.Count(kBlack), 50 * 50 - 10 * 10);
  EXPECT_EQ(d.Box(kBlack), (TRect{10, 10, 60, 60}));
  EXPECT_EQ(d.At(25, 25), kWhite);
}

TEST(Metafile, ClipRegionsCombine) {
  // A region of two rectangles in device units, then combined with a third.
  auto region = [](std::vector<std::array<int32_t, 4>> rects) {
    ByteVector data;
    // A 32-byte header states its own size, the kind of data, the number of rectangles and their
    // bytes, 16 each. The bounding box that ends the header is left zero, so the rectangles alone
    // describe the region.
    Put32(data, 32), Put32(data, 1), Put32(data, uint32_t(rects.size())), Put32(data, uint32_t(16 * rects.size()));
    for (int i = 0; i < 4; ++i) Put32(data, 0);
    for (const auto& r : rects)
      for (int32_t v : r) Put32(data, uint32_t(v));
    return data;
  };
  struct Case {
    int mode;
    int count;
  };
  // Current: two 10x10 squares at (0,0) and (20,0). New: 30x10 at (5,0).
  const Case cases[] = {{1, 5 * 10 + 10 * 10}, {2, 35 * 10}, {3, 5 * 10 + 10 * 10 + 5 * 10}, {4, 5 * 10}, {5, 30 * 10}};
  // The modes are and, or, xor, difference and copy. The new region runs from x = 5 to 35, so it
  // shares 5 to 10 and 20 to 30 with the current one, 15 columns of 10 rows. The xor keeps 0 to 5,
  // 10 to 20 and 30 to 35, which is 200 pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TEmfBuilder b;
    ByteVector first = region({{0, 0, 10, 10}, {20, 0, 30, 10}}), second = region({{5, 0, 35, 10}});
    b.BlackNoPen();
    // Mode 5 replaces the clipping, so the first region is set whatever stood before.
    b.Add(75, {int32_t(first.size()), 5}, first);
    b.Add(75, {int32_t(second.size()), c.mode}, second);
    // Without an outline the last column and row are left out, so 97 is needed to cover the full
    // 96.
    b.Rectangle(0, 0, 97, 97);
    EXPECT_EQ(Draw(b.Build()).Count(kBlack), c.count);
  }
  TEmfBuilder b;  // an empty copy removes the clipping
  ByteVector first = region({{0, 0, 10, 10}});
  b.BlackNoPen().Add(75, {int32_t(first.size()), 5}, first).Add(75, {0, 5}).Rectangle(0, 0, 97, 97);
  EXPECT_EQ(Draw(b.Build()).Count(kBlack), 96 * 96);
}

TEST(Metafile, CanvasIsHandedBackAsItWas) {
  TEmfBuilder b;
  // Changes the brush, the clipping and the mapping mode without restoring them, so any trace left
  // on the canvas comes from the player.
  b.Brush(1, 0, kRed).Select(1).Add(30, {0, 0, 10, 10}).Add(17, {8}).Rectangle(0, 0, 90, 90);
  TMetafile m = Load(b.Build());
  TBitmap bitmap;
  bitmap.SetSize(96, 96);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetColor(clYellow);
  canvas.Pen().SetColor(clGreen);
  canvas.Pen().SetWidth(3);
  canvas.Font().SetHeight(-17);
  // Gives the canvas clipping of its own, which has to come back exactly and not just be removed.
  canvas.ExcludeClipRect(TRect{50, 50, 60, 60});
  canvas.MoveTo(7, 8);
  const std::optional<TRegion> clip = canvas.ClipRegion();
  m.Draw(canvas, TRect{0, 0, 96, 96});
  EXPECT_EQ(canvas.Brush().Color(), clYellow);
  EXPECT_EQ(canvas.Pen().Color(), clGreen);
  EXPECT_EQ(canvas.Pen().Width(), 3);
  EXPECT_EQ(canvas.Font().Height(), -17);
  EXPECT_EQ(canvas.ClipRegion(), clip);
  EXPECT_EQ(canvas.PenPos(), (TPoint{7, 8}));
}

// --- Shapes, paths and fills -----------------------------------------------------

TEST(Metafile, PathsFillAndStroke) {
  TEmfBuilder b;
  // Begins a path, moves, draws two lines, closes the figure, ends the path and fills it. The
  // corners are (10, 10), (60, 10) and (60, 60).
  b.BlackNoPen().Add(59).Add(27, {10, 10}).Add(54, {60, 10}).Add(54, {60, 60}).Add(61).Add(60).Add(62, {0, 0, 0, 0});
  TDrawn d = Draw(b.Build());
  EXPECT_EQ(d.At(55, 20), kBlack);
  EXPECT_EQ(d.At(15, 55), kWhite);
  // Half of a 50 x 50 square is 1250 pixels; the tolerance is about one pixel for each row that
  // the slanted edge crosses.
  EXPECT_NEAR(d.Count(kBlack), 50 * 50 / 2, 60);

  // A curve stroked through a path ends where its last point says.
  TEmfBuilder c;
  c.Select(0x80000007).Add(59).Add(27, {10, 80});
  // Four bounds and a count of 3, then the points as 16-bit pairs: two control points and the end.
  // The curve starts at the current position, (10, 80).
  c.Add(88, {0, 0, 0, 0, 3}, [] {
    ByteVector p;
    for (int16_t v : {10, 10, 80, 10, 80, 80}) Put16(p, uint16_t(v));
    return p;
  }());
  c.Add(60).Add(64, {0, 0, 0, 0});
  TDrawn e = Draw(c.Build());
  EXPECT_EQ(e.At(10, 80), kBlack);
  // The end point itself is not painted, so the last pixel is one row above y = 80.
  EXPECT_EQ(e.At(80, 79), kBlack);
  const TRect top = e.Box(kBlack);
  // At the middle of the curve y is (80 + 3 x 10 + 3 x 10 + 80) / 8 = 27.5.
  EXPECT_NEAR(top.Top, 27, 1);  // halfway the curve is at 27.5
  // Below the arch the picture stays white, as the path is stroked and not filled.
  EXPECT_EQ(e.At(45, 45), kWhite);
}

TEST(Metafile, PolyFillModes) {
  // Two overlapping squares drawn the same way round.
  ByteVector rings;
  // Both rings have four points. The two counts come first, then the points of all rings in one
  // run.
  Put32(rings, 4), Put32(rings, 4);
  for (int16_t v : {10, 10, 40, 10, 40, 40, 10, 40, 25, 25, 55, 25, 55, 55, 25, 55}) Put16(rings, uint16_t(v));
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    TEmfBuilder b;
    b.BlackNoPen().Add(19, {mode}).Add(91, {0, 0, 0, 0, 2, 8}, rings);
    TDrawn d = Draw(b.Build());
    EXPECT_EQ(d.At(15, 15), kBlack);
    EXPECT_EQ(d.At(50, 50), kBlack);
    // (30, 30) lies in both squares. Mode 1 leaves out what is inside twice; mode 2 adds up the
    // turns, and two in the same direction are not zero, so it fills.
    EXPECT_EQ(d.At(30, 30), mode == 2 ? kBlack : kWhite);
  }
}

TEST(Metafile, EllipseRoundRectAndLines) {
  TEmfBuilder b;
  // The last two values of the rounded rectangle are the width and height of its corner ellipse.
  // 20 means a radius of 10, which leaves (51, 1) outside.
  b.BlackFilled().Add(42, {0, 0, 40, 20}).Add(44, {50, 0, 90, 40, 20, 20});
  b.Add(27, {0, 60}).Add(54, {90, 60});
  TDrawn d = Draw(b.Build());
  EXPECT_EQ(d.At(20, 10), kBlack);
  EXPECT_EQ(d.At(1, 1), kWhite);     // outside the ellipse's curve
  EXPECT_EQ(d.At(70, 20), kBlack);
  EXPECT_EQ(d.At(51, 1), kWhite);    // a rounded corner
  EXPECT_EQ(d.At(89, 20), kBlack);
  // The line on row 60 is the lowest thing drawn, so a bottom of 61 also shows that it is one
  // pixel thick.
  EXPECT_EQ(d.Box(kBlack).Bottom, 61);
  EXPECT_EQ(d.At(89, 60), kBlack);
  EXPECT_EQ(d.At(90, 60), kWhite);   // lines leave out their end point
}

TEST(Metafile, WmfPolygonsAndPolyPolygon) {
  TWmfBuilder w;
  // Pen style 5 draws no outline, so what is black comes from the fill.
  w.Window(0, 0, 96, 96).Brush(0, kBlack).Select(0).Pen(5, 0, 0).Select(1);
  // The point count comes first. Points run x before y, unlike the single parameters of other WMF
  // records.
  w.Add(0x0324, {3, 10, 10, 40, 10, 10, 40});
  // A square with a square hole.
  w.Add(0x0538, {2, 4, 4, 50, 50, 90, 50, 90, 90, 50, 90, 60, 60, 80, 60, 80, 80, 60, 80});
  // No record sets a fill mode, so the white hole also shows which one a picture starts with.
  TDrawn d = Draw(w.Plain());
  EXPECT_EQ(d.At(12, 12), kBlack);
  EXPECT_EQ(d.At(35, 35), kWhite);
  EXPECT_EQ(d.At(55, 55), kBlack);
  EXPECT_EQ(d.At(70, 70), kWhite);
}

// --- Bitmaps --------------------------------------------------------------------

// A 2x2 DIB, bottom-up: bottom row blue, green; top row red, white.
ByteVector Dib2x2(int bits) {
  ByteVector info;
  const bool indexed = bits <= 8;
  // A 40-byte header. A positive height means that the bottom row is stored first.
  Put32(info, 40), Put32(info, 2), Put32(info, 2), Put16(info, 1), Put16(info, uint16_t(bits));
  Put32(info, 0), Put32(info, 0), Put32(info, 0), Put32(info, 0), Put32(info, indexed ? 4 : 0), Put32(info, 0);
  // The index of a colour here is also its palette index, and row 0 in the loop below is the
  // bottom one.
  const uint32_t colours[4] = {kBlue, kGreen, kRed, kWhite};  // bottom row first
  if (indexed)
    for (uint32_t c : colours) Put32(info, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  ByteVector rows;
  for (int row = 0; row < 2; ++row) {
    ByteVector line;
    for (int x = 0; x < 2; ++x) {
      const int i = row * 2 + x;
      const uint32_t c = colours[i];
      const uint8_t b = uint8_t(c >> 16), g = uint8_t(c >> 8), r = uint8_t(c);
      if (bits == 1) {
        if (x == 0) line.push_back(0);
        // One bit holds the values 0 and 1 alone, so both rows come out blue, green. The leftmost
        // pixel is in the highest bit.
        line.back() |= uint8_t((i & 1) << (7 - x));
      } else if (bits == 4) {
        if (x == 0) line.push_back(0);
        // The left pixel takes the high half of the byte.
        line.back() |= uint8_t(i << (x == 0 ? 4 : 0));
      } else if (bits == 8) {
        line.push_back(uint8_t(i));
      } else if (bits == 16) {
        // Five bits a channel with red highest; the lowest three bits of each are dropped.
        Put16(line, uint16_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
      } else {
        line.insert(line.end(), {b, g, r});
        if (bits == 32) line.push_back(0);
      }
    }
    while (line.size() % 4) line.push_back(0);
    // Rows are stored in multiples of four bytes: two 24-bit pixels take 6 and are padded to 8.
    rows.insert(rows.end(), line.begin(), line.end());
  }
  info.insert(info.end(), rows.begin(), rows.end());
  return info;
}

ByteVector StretchDibits(const ByteVector& dib, std::array<int32_t, 4> dest, std::array<int32_t, 4> src) {
  // Type and size take 8 bytes and the 18 values 72, so the bitmap starts 80 bytes into the
  // record. The offsets below count from the record's start.
  const uint32_t header = 8 + 72;
  // Byte 14 of the header is the low byte of the bit count. Up to 8 bits a palette of four 4-byte
  // entries follows the header.
  const uint32_t info = 40 + (dib[14] <= 8 ? 16u : 0u);
  TEmfBuilder b;
  b.Add(81,
        {0, 0, 0, 0, dest[0], dest[1], src[0], src[1], src[2], src[3], int32_t(header), int32_t(info),
         int32_t(header + info), int32_t(dib.size() - info), 0, 0x00CC0020, dest[2], dest[3]},
        dib);
  return b.Build();
}

TEST(Metafile, StretchDibitsDrawsEveryBitDepth) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    // Two pixels stretched over 20 make blocks of 10: left and top ones cover 10 to 20, the others
    // 20 to 30. The points tested lie well inside them.
    TDrawn d = Draw(StretchDibits(Dib2x2(bits), {10, 10, 20, 20}, {0, 0, 2, 2}));
    const uint32_t topLeft = bits == 1 ? kBlue : kRed;  // one bit: entries 0 and 1 only
    EXPECT_EQ(d.At(12, 12), topLeft);
    EXPECT_EQ(d.At(27, 12), bits == 1 ? kGreen : kWhite);
    EXPECT_EQ(d.At(12, 27), kBlue);
    EXPECT_EQ(d.At(27, 27), kGreen);
    EXPECT_EQ(d.Box(kBlue).Left, 10);
    EXPECT_EQ(d.Box(kGreen).Bottom, 30);
  }
}

TEST(Metafile, BlitSourcesCountRowsTheirOwnWay) {
  // StretchDIBits counts from the bottom row, a blit from a device context from the top.
  TDrawn d = Draw(StretchDibits(Dib2x2(24), {0, 0, 10, 10}, {1, 0, 1, 1}));
  // Source (1, 0) counted from the bottom is the right pixel of the lower row, green.
  EXPECT_EQ(d.At(5, 5), kGreen);
  TWmfBuilder w;
  w.Window(0, 0, 96, 96);
  // Stored backwards: the operation with its low word first, then source height, width, y and x,
  // then the destination in the same order. The same (1, 0) counted from the top is white.
  std::vector<int16_t> words = {0x0020, 0x00CC, 1, 1, 0, 1, 10, 10, 0, 0};  // SRCCOPY, 1x1 from (1,0)
  ByteVector dib = Dib2x2(24);
  w.Add(0x0B41, words, dib);
  EXPECT_EQ(Draw(w.Plain()).At(5, 5), kWhite);
}

TEST(Metafile, NegativeDestinationExtentsMirror) {
  // From 40 with an extent of -20 the picture covers 20 to 40, turned both ways. Green, normally
  // at the lower right, comes to the upper left.
  TDrawn d = Draw(StretchDibits(Dib2x2(24), {40, 40, -20, -20}, {0, 0, 2, 2}));
  EXPECT_EQ(d.At(22, 22), kGreen);
  EXPECT_EQ(d.At(37, 37), kRed);
}

TEST(Metafile, BlitWithoutBitmapFillsWithTheBrush) {
  TEmfBuilder b;
  b.Brush(1, 0, kBlue).Select(1);
  // The size of the source bitmap is zero, and the operation 0xF00021 copies the brush and needs
  // no source.
  std::vector<int32_t> bitblt = {0, 0, 0, 0, 10, 10, 20, 20, 0xF00021, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b.Add(76, bitblt);
  TDrawn d = Draw(b.Build());
  EXPECT_EQ(d.Box(kBlue), (TRect{10, 10, 30, 30}));
}

// --- Text -----------------------------------------------------------------------

// LOGFONTW of a regular DejaVu Sans.
ByteVector LogFontW(int32_t height) {
  ByteVector font;
  // Height, width, two angles and the weight. A negative height gives the size of the characters
  // without the extra space of the line.
  for (int32_t v : {height, 0, 0, 0, 400}) Put32(font, uint32_t(v));
  Put32(font, 0), Put32(font, 0);
  ByteVector face = Utf16("DejaVu Sans");
  // The face name is a fixed field of 32 two-byte characters, filled up with zeros.
  face.resize(64);
  font.insert(font.end(), face.begin(), face.end());
  return font;
}

ByteVector EmfText(uint32_t align, uint32_t options, std::array<int32_t, 4> box, uint32_t bkMode) {
  TEmfBuilder b;
  // Text is blue and its background red, so a test can tell ink from background by colour alone.
  b.Add(82, {1}, LogFontW(-20)).Select(1).Add(22, {int32_t(align)}).Add(24, {int32_t(kBlue)}).Add(25, {int32_t(kRed)});
  b.Add(18, {int32_t(bkMode)});
  // The string follows 17 values of 4 bytes after the 8 bytes of type and size, and its offset
  // counts from the record's start.
  const int32_t offString = 8 + 68;
  // The reference point is (20, 50) and the string has two characters. The final 0 gives no
  // spacing table, so the font's own widths apply.
  b.Add(84, {0, 0, 0, 0, 1, 0, 0, 20, 50, 2, offString, int32_t(options), box[0], box[1], box[2], box[3], 0},
        Utf16("Hi"));
  return b.Build();
}

TEST(Metafile, TextSitsOnItsBaselineInTheTextColour) {
  // Alignment 24 puts the reference point on the baseline.
  TDrawn d = Draw(EmfText(24, 0, {0, 0, 0, 0}, 1));
  const TRect ink = d.Box(kBlue);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_NEAR(ink.Bottom, 50, 1);    // "Hi" has nothing below its baseline
  EXPECT_NEAR(ink.Height(), 15, 3);  // capitals of a 20-pixel font
  // The ink starts a little right of x = 20 because the letter has some space on its left.
  EXPECT_NEAR(ink.Left, 22, 2);
  EXPECT_EQ(d.Count(kRed), 0);       // transparent background
}

TEST(Metafile, TextAlignmentAndOpaqueBox) {
  TDrawn top = Draw(EmfText(0, 0, {0, 0, 0, 0}, 1));
  // With alignment 0 the reference point is the top of the text, so all ink lies at or below y =
  // 50.
  EXPECT_GE(top.Box(kBlue).Top, 50);
  TDrawn right = Draw(EmfText(2 | 24, 0, {0, 0, 0, 0}, 1));
  // Right alignment ends the text at x = 20, so it has to stay to the left of that.
  EXPECT_LE(right.Box(kBlue).Right, 21);
  // Option 2 fills the given box although the background mode is transparent. The box lies away
  // from the text, so its red can be measured whole.
  TDrawn opaque = Draw(EmfText(24, 2, {5, 5, 15, 15}, 1));
  EXPECT_EQ(opaque.Box(kRed), (TRect{5, 5, 15, 15}));
  // Option 4 clips to the box, whose right edge at 26 cuts through the text.
  TDrawn clipped = Draw(EmfText(24, 4, {0, 0, 26, 96}, 1));
  EXPECT_LE(clipped.Box(kBlue).Right, 26);
  EXPECT_FALSE(clipped.Box(kBlue).IsEmpty());
}

// --- Hostile data ---------------------------------------------------------------

void LoadAndDrawSafely(const ByteVector& data) {
  TMetafile m;
  // A refusal with EInvalidGraphic is a valid outcome for broken data. Any other exception passes
  // through and fails the test.
  try {
    m = Load(data);
  } catch (const EInvalidGraphic&) {
    return;
  }
  DrawInto(m, 40, 30);
  // This rectangle sticks out of the 40-pixel-wide bitmap on both sides, so the records are also
  // played with parts off the canvas.
  DrawInto(m, 40, 30, TRect{-15, 10, 60, 25});
}

TEST(Metafile, TruncatedFilesDrawWhatTheyHold) {
  for (const char* name : {"libreoffice-drawing.wmf", "libreoffice-drawing.emf"}) {
    SCOPED_TRACE(name);
    const ByteVector whole = FixtureBytes(name);
    // Steps of 17 bytes make the cuts fall at changing places, inside headers and inside records.
    for (size_t n = 0; n < whole.size(); n += 17) LoadAndDrawSafely(ByteVector(whole.begin(), whole.begin() + n));
    // Cut inside the last record, the bitmap: everything before it is drawn.
    TDrawn d = DrawInto(Load(ByteVector(whole.begin(), whole.end() - 300)), 240, 144);
    EXPECT_EQ(d.At(50, 35), kRed);
    // The bitmap of the cut record would cover this point; it stays white because the record is
    // not drawn.
    EXPECT_EQ(d.At(198, 25), kWhite);
  }
}

TEST(Metafile, BrokenRecordsEndOrSkipWithoutHarm) {
  auto emf = [](std::function<void(TEmfBuilder&)> f) {
    TEmfBuilder b;
    // Goes in front of the damage in each case, so that the pixel at (5, 5) tells whether the
    // earlier records were still drawn.
    b.BlackNoPen().Rectangle(0, 0, 10, 10);
    f(b);
    return b.Build();
  };
  // The last record before the end-of-file record (20 bytes) is a rectangle (24 bytes).
  auto breakLast = [](ByteVector data, uint32_t size) {
    // Goes back over the end record and the rectangle to the rectangle's start. Its size field is
    // 4 bytes further on.
    StoreLE32(data.data() + data.size() - 20 - 24 + 4, size);
    return data;
  };
  // The first three cases give a record size of 0, which would never move a reader on, a size far
  // past the end, and 6, less than the 8 bytes of type and size. The others keep valid sizes but
  // hold counts, indexes, numbers or offsets that do not fit the data or the arithmetic.
  const ByteVector hostile[] = {
      breakLast(emf([](TEmfBuilder& b) { b.Rectangle(20, 20, 30, 30); }), 0),
      breakLast(emf([](TEmfBuilder& b) { b.Rectangle(20, 20, 30, 30); }), 0x7FFFFFF0),
      breakLast(emf([](TEmfBuilder& b) { b.Rectangle(20, 20, 30, 30); }), 6),
      emf([](TEmfBuilder& b) { b.Add(3, {0, 0, 0, 0, -1}); }),                        // polygon of 2^32-1 points
      emf([](TEmfBuilder& b) { b.Add(91, {0, 0, 0, 0, -1, -1, 5}); }),                // polypolygon counts
      emf([](TEmfBuilder& b) { b.Add(91, {0, 0, 0, 0, 2, 1, 1, -1}); }),              // counts beyond the total
      emf([](TEmfBuilder& b) { b.Brush(0x7FFFFFFF, 0, kRed).Select(0x7FFFFFFF).Select(0x80001234).Add(40, {-1}); }),
      emf([](TEmfBuilder& b) { for (int i = 0; i < 70000; ++i) b.Add(33); }),
      emf([](TEmfBuilder& b) { b.Add(34, {INT32_MIN}).Add(34, {INT32_MAX}); }),
      emf([](TEmfBuilder& b) { b.Add(35, {0x7FC00000, 0, 0, 0x7F800000, 0, 0}).Rectangle(0, 0, 5, 5); }),
      emf([](TEmfBuilder& b) { b.Add(35, {0x7F000000, 0, 0, 0x7F000000, 0, 0}).Add(42, {-5, -5, 5, 5}); }),
      emf([](TEmfBuilder& b) { b.Add(17, {8}).Add(9, {1, 1}).Add(11, {INT32_MAX, INT32_MAX}).Rectangle(0, 0, 1, 1); }),
      emf([](TEmfBuilder& b) { b.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX).Add(42, {INT32_MIN, 0, INT32_MAX, 5}); }),
      emf([](TEmfBuilder& b) { b.Add(30, {20, 20, 96, 96}).Pen(1, 0x10000, INT32_MAX, kRed).Select(1).Add(54, {90, 90}); }),
      emf([](TEmfBuilder& b) { b.Add(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 0x7FFFFFFF, 0, 0xCC0020, 10, 10}); }),
      emf([](TEmfBuilder& b) {
        ByteVector dib = Dib2x2(24);
        // Offset 4 of the bitmap header is the width. The pixel data is still two rows of 8 bytes.
        StoreLE32(dib.data() + 4, 0x7FFFFFFF);  // a width the rows cannot hold
        b.Add(81, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, int32_t(dib.size() - 40), 0, 0xCC0020, 10, 10}, dib);
      }),
      emf([](TEmfBuilder& b) { b.Add(84, {0, 0, 0, 0, 1, 0, 0, 20, 50, -1, 76, 0, 0, 0, 0, 0, 0}); }),
      emf([](TEmfBuilder& b) {
        // INT32_MIN has no positive counterpart in 32 bits, so taking the absolute height would
        // overflow.
        b.Add(82, {1}, LogFontW(INT32_MIN)).Select(1).Add(84, {0, 0, 0, 0, 1, 0, 0, 20, 50, 1, 76, 0, 0, 0, 0, 0, 0}, Utf16("x"));
      }),
      emf([](TEmfBuilder& b) { b.Add(75, {32, 1, 32, 1, -1}); }),
      emf([](TEmfBuilder& b) { b.Add(59).Add(88, {0, 0, 0, 0, -1}).Add(60).Add(67, {1}).Add(63, {0}); }),
  };
  for (size_t i = 0; i < std::size(hostile); ++i) {
    SCOPED_TRACE(i);
    LoadAndDrawSafely(hostile[i]);
    // The rectangle before the damage is drawn in every case.
    EXPECT_EQ(Draw(hostile[i]).At(5, 5), kBlack);
  }
}

TEST(Metafile, BrokenWmfRecordsEndOrSkipWithoutHarm) {
  auto wmf = [](std::function<void(TWmfBuilder&)> f) {
    TWmfBuilder w;
    // Same idea as in the EMF test: a rectangle drawn before the damage shows that the records up
    // to there were played.
    w.Window(0, 0, 96, 96).Brush(0, kBlack).Select(0).Rectangle(0, 0, 10, 10);
    f(w);
    // The table has four slots, one of them taken by the brush, so the case that makes twenty pens
    // runs out of room.
    return w.Plain(4);
  };
  ByteVector zeroSize = wmf([](TWmfBuilder& w) { w.Rectangle(20, 20, 30, 30); });
  // Goes back over the 6-byte end record and the 14-byte rectangle. A WMF record starts with its
  // size, so no further offset is needed.
  StoreLE32(zeroSize.data() + zeroSize.size() - 6 - 14, 0);
  ByteVector pastEnd = wmf([](TWmfBuilder& w) { w.Rectangle(20, 20, 30, 30); });
  StoreLE32(pastEnd.data() + pastEnd.size() - 6 - 14, 0x7FFFFFFF);
  const ByteVector hostile[] = {
      zeroSize,
      pastEnd,
      wmf([](TWmfBuilder& w) { w.Add(0x0324, {-1, 1, 2}); }),                   // 65535 points, two given
      wmf([](TWmfBuilder& w) { w.Add(0x0538, {-1, 3, 3}); }),                   // 65535 rings
      wmf([](TWmfBuilder& w) { w.Add(0x0538, {2, -1, -1, 0, 0}); }),
      wmf([](TWmfBuilder& w) { for (int i = 0; i < 20; ++i) w.Pen(0, 1, kRed); w.Select(-1).Delete(-1); }),
      wmf([](TWmfBuilder& w) { w.Add(0x0521, {-1, 0x4142}); }),                 // text longer than its record
      wmf([](TWmfBuilder& w) { w.Add(0x0A32, {0, 0, 10, 6, 0, 0}); }),          // box missing
      wmf([](TWmfBuilder& w) { w.Add(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 10, 10, 0, 0}, ByteVector(10, 0xFF)); }),
      wmf([](TWmfBuilder& w) { w.Add(0x020C, {0, 0}).Add(0x0103, {99}).Add(0x0104, {-7}).Rectangle(0, 0, 5, 5); }),
      wmf([](TWmfBuilder& w) { w.Add(0x0416, {-32768, -32768, 32767, 32767}).Add(0x0415, {32767, 32767, -32768, -32768}); }),
      wmf([](TWmfBuilder& w) {
        // The brush holds slot 0, so the font lands in slot 1. Its height of -32768 has no
        // positive counterpart in 16 bits.
        w.Add(0x02FB, {-32768, 0, 0, 0, 900, 0, 0, 0, 0}, {'A', 'r', 'i', 'a', 'l'}).Select(1);
        w.Add(0x0102, {1}).Add(0x0521, {1, 'x', 0, 0});
      }),
  };
  for (size_t i = 0; i < std::size(hostile); ++i) {
    SCOPED_TRACE(i);
    LoadAndDrawSafely(hostile[i]);
    EXPECT_EQ(Draw(hostile[i]).At(5, 5), kBlack);
  }
  // After a broken size the records that follow are left out.
  EXPECT_EQ(Draw(zeroSize).At(25, 25), kWhite);
  EXPECT_EQ(Draw(pastEnd).At(25, 25), kWhite);
}

}  // namespace
