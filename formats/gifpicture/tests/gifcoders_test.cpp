// The image-data coders: our encoders against our decoder and two decoders
// nobody here wrote, and the decoder against crafted data.

#include <gtest/gtest.h>

#include <random>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/tests/giffixtures.h"
#include "testsupport/testsupport.h"

using namespace giftest;
using testsupport::Quote;

namespace {

// A one-frame picture of w x h pixels over a global table of `colors` greys.
std::unique_ptr<TGIFPicture> Picture(int w, int h, int colors, const Bytes& pixels, bool interlaced = false) {
  auto gif = std::make_unique<TGIFPicture>();
  for (int i = 0; i < colors; ++i) {
    // Spreads the entries evenly over 0 to 255; four colours give 0, 85, 170 and 255. A single
    // colour is handled apart because it would divide by zero.
    const auto v = static_cast<uint8_t>(colors == 1 ? 0 : i * 255 / (colors - 1));
    gif->GlobalColorMap().AppendColor(RGB(v, static_cast<uint8_t>(255 - v), v));
  }
  auto frame = std::make_unique<TGIFSubImage>(gif.get());
  // Allocates the w * h pixels that the copy below fills, so it must come first, and `pixels` must
  // not hold more than that.
  frame->ResizeFrame(0, 0, w, h);
  std::copy(pixels.begin(), pixels.end(), frame->Data());
  frame->SetInterlaced(interlaced);
  gif->AddFrame(std::move(frame));
  return gif;
}

// Runs of random length (mostly short, some long) of random colours.
Bytes RandomRuns(std::mt19937& rng, size_t n, int colors) {
  Bytes out;
  std::uniform_int_distribution<int> color(0, colors - 1), shortRun(1, 6), longRun(7, 3000), which(0, 9);
  while (out.size() < n) {
    const int run = which(rng) == 0 ? longRun(rng) : shortRun(rng);
    // The last run is clipped, so the result has exactly n pixels.
    out.insert(out.end(), std::min<size_t>(static_cast<size_t>(run), n - out.size()), static_cast<uint8_t>(color(rng)));
  }
  return out;
}

Bytes Decode(const Bytes& file, Warnings* w = nullptr) {
  TGIFPicture gif;
  // Attached before loading, or warnings raised during the load would be missed.
  if (w) w->Attach(gif);
  auto s = StreamOf(file);
  gif.LoadFromStream(s);
  const TGIFSubImage& f = *gif.Frames[0];
  // Returns a copy, since the picture and its pixels are gone when the function ends.
  return Bytes(f.Data(), f.Data() + f.DataSize());
}

}  // namespace

TEST(GifCoders, OnePixelFrameIsClearPixelEnd) {
  for (int kind : {0, 1}) {
    auto gif = Picture(1, 1, 2, {0});
    gif->CompressionKind = static_cast<uint8_t>(kind);
    const Bytes saved = Save(*gif);
    // Skips 13 bytes of header and screen, 6 of the two-colour table and 10 of image descriptor,
    // and leaves out the trailer.
    const Bytes data(saved.begin() + 13 + 6 + 10, saved.end() - 1);
    // Code size 2, then a sub-block of two bytes. Read from the low bit in threes, 0x0144 gives 4
    // (clear), 0 (the pixel) and 5 (end).
    EXPECT_EQ(data, (Bytes{2, 2, 0x44, 0x01, 0})) << "kind " << kind;
  }
}

TEST(GifCoders, BothEncodersDecodeBackExactly) {
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 rng(17);
  for (int colors : {2, 4, 16, 256})
    for (bool interlaced : {false, true})
      for (int kind : {0, 1}) {
        SCOPED_TRACE(testing::Message() << colors << " colours, interlaced " << interlaced << ", kind " << kind);
        // 61 rows are not a multiple of 8, so the interlace passes end unevenly.
        const int w = 97, h = 61;
        const Bytes pixels = RandomRuns(rng, w * h, colors);
        auto gif = Picture(w, h, colors, pixels, interlaced);
        gif->CompressionKind = static_cast<uint8_t>(kind);
        Warnings warnings;
        EXPECT_EQ(Decode(Save(*gif), &warnings), pixels);
        EXPECT_TRUE(warnings.list.empty());
      }
}

TEST(GifCoders, OtherDecodersReadWhatWeWrite) {
  // Both programs are needed; without either one the test ends here and checks nothing.
  if (!testsupport::RequireTool("/usr/bin/convert") || !testsupport::RequireTool("/usr/bin/giftopnm")) return;
  testsupport::TempDir dir;
  std::mt19937 rng(4);
  struct Case {
    int w, h, colors;
    bool interlaced;
  };
  // Noise of 256 colours fills the table and makes the encoder clear it.
  for (const Case& c : std::vector<Case>{{300, 200, 256, false}, {64, 3, 4, true}, {1, 1000, 2, false}, {333, 77, 16, true}})
    for (int kind : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " kind " << kind);
      Bytes pixels = c.colors == 256 ? Bytes(static_cast<size_t>(c.w * c.h)) : RandomRuns(rng, c.w * c.h, c.colors);
      if (c.colors == 256)
        for (auto& p : pixels) p = static_cast<uint8_t>(rng());
      auto gif = Picture(c.w, c.h, c.colors, pixels, c.interlaced);
      gif->CompressionKind = static_cast<uint8_t>(kind);
      const std::string path = dir.File("out.gif");
      testsupport::WriteFile(path, [&] { Bytes b = Save(*gif); return std::string(b.begin(), b.end()); }());
      testsupport::Image expected;
      expected.width = c.w;
      expected.height = c.h;
      for (uint8_t p : pixels) {
        // Expected colours come from the picture's own table, so the comparison covers the saved
        // table as well as the indices.
        const TGIFColor& col = gif->GlobalColorMap().Colors(p);
        expected.rgb.insert(expected.rgb.end(), {col.Red, col.Green, col.Blue});
      }
      testsupport::MustRun("/usr/bin/convert " + Quote(path) + " " + Quote(dir.File("im.ppm")));
      EXPECT_EQ(testsupport::ReadPnm(dir.File("im.ppm")).rgb, expected.rgb);
      std::string messages;
      // The order of the redirections matters: error output goes to the captured stream first, and
      // only then is standard output sent to the file. The other way round, complaints would end
      // up in the image.
      ASSERT_EQ(testsupport::Run("/usr/bin/giftopnm " + Quote(path) + " 2>&1 >" + Quote(dir.File("nb.ppm")), &messages), 0);
      EXPECT_EQ(messages, "") << "giftopnm reads it without complaint";
      EXPECT_EQ(testsupport::ReadPnm(dir.File("nb.ppm")).rgb, expected.rgb);
    }
}

TEST(GifCoders, TheRunLengthFileIsLarger) {
  std::mt19937 rng(9);
  Bytes pixels(200 * 100);
  // About two thirds of the pixels are 0 and the others are drawn from 16 colours, which leaves
  // mostly short runs but patterns that recur.
  for (auto& p : pixels) p = static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 16 : 0);
  auto gif = Picture(200, 100, 16, pixels);
  const size_t lzw = Save(*gif).size();
  gif->CompressionKind = 1;
  // Only the compression kind differs between the two saves, so the difference in size is the
  // coder's.
  EXPECT_GT(Save(*gif).size(), lzw);
}

TEST(GifCoders, PixelsBeyondTheTableAreRefusedBeforeWriting) {
  auto gif = Picture(2, 1, 2, {0, 1});
  // Written straight into the pixel buffer, which checks nothing against the two-entry table.
  gif->Frames[0]->Data()[1] = 5;
  TMemoryStream s;
  EXPECT_THROW(gif->SaveToStream(s), GIFException);
  // The pixels are checked before the header goes out, so a refused save leaves the stream empty.
  EXPECT_EQ(s.Size(), 0);
}

TEST(GifCoders, CraftedDataEndsDecodingWithoutHarm) {
  auto withData = [](int w, int h, const Bytes& data) {
    Bytes file = Header(w, h, {0, 0xFFFFFF, 0xFF0000, 0x00FF00});
    // Width and height go in low byte first, and the flags of 0 mean no local table and no
    // interlacing.
    Append(file, {',', 0, 0, 0, 0, w & 0xFF, w >> 8, h & 0xFF, h >> 8, 0});
    Append(file, data);
    return file;
  };
  // m = 2, 3-bit codes: clear, 1, then 7 (beyond the next free code 6).
  const Bytes ahead = {2, 2, 0xCC, 0x01, 0, 0x3B};
  // 0x01CC read in threes from the low bit gives 4, 1 and 7.
  Warnings w;
  const Bytes pixels = Decode(withData(4, 1, ahead), &w);
  EXPECT_EQ(pixels, (Bytes{1, 0, 0, 0})) << "decoding stops; the rest keeps the fill";
  EXPECT_FALSE(w.list.empty());

  // A sub-block that claims more than the file holds.
  Warnings cut;
  // The length byte says 200 and a single byte follows.
  Decode(withData(4, 1, {2, 200, 0x8C}), &cut);
  EXPECT_TRUE(cut.Has(sPrematureEnd));

  // The first data byte is the code size. 12 would start with codes of 13 bits, beyond the
  // format's limit of 12, and 0 is refused too.
  for (const Bytes& file : {withData(4, 1, {12, 1, 0, 0}), withData(4, 1, {0, 1, 0, 0})}) {
    TGIFPicture gif;
    auto s = StreamOf(file);
    EXPECT_THROW(gif.LoadFromStream(s), GIFException);
  }

  // A frame claiming 65535 x 65535 pixels in two bytes keeps the row they can fill.
  Warnings huge;
  TGIFPicture gif;
  // The data holds clear, one pixel and end. The claimed size is over 4 billion pixels, more than
  // a signed 32-bit count can hold, so the height is cut before pixels are made while the width
  // stays.
  LoadWatched(gif, withData(0xFFFF, 0xFFFF, {2, 2, 0x44, 0x01, 0, 0x3B}), huge);
  EXPECT_EQ(gif.Frames[0]->Width(), 0xFFFF);
  EXPECT_EQ(gif.Frames[0]->Height(), 1);
  EXPECT_TRUE(huge.Has(sPrematureEnd));
}
