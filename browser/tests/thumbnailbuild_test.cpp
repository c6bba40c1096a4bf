/*
 * Runs the thumbnail build over real files on disk and checks the 80x80 squares it delivers. The
 * build reports through the callbacks of a Sink; Recorder connects these to a Built, which
 * collects captions, paths, pixels, progress texts and call counts. Tests then look up a square by
 * its caption and compare single pixels on both sides of the picture's expected edge. The message
 * pump callback is also the way in for stop, close and nested build requests while a build is
 * running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "browser/thumbnailbuild.h"
#include "browser/thumbs/thumbnails.h"
#include "formats/registration.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

const char* kConvert = "/usr/bin/convert";

// Blue, green, red of a pf24bit pixel, as 0xRRGGBB.
uint32_t Pixel(const TBitmap& b, int x, int y) {
  // Three bytes per pixel, so x = 2 starts at byte 6. Other pixel formats would be misread, which
  // is why Recorder asserts pf24bit before calling this.
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Compares each channel by itself, with the tolerance included; JPEG files need this because their
// colours come back slightly changed. The casts to int come before the subtraction, as an unsigned
// difference would wrap.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// max keeps its -1 when Begin is never called, which the empty list test relies on. Captions are
// the keys, so files in one run need different names: a second Add with the same caption would
// replace the path and append to the pixels.
struct Built {
  std::map<std::string, std::string> paths;  // caption -> path
  std::map<std::string, std::vector<uint32_t>> squares;  // caption -> 80x80 pixels, rows top down
  std::vector<std::string> texts;
  int started = 0, finished = 0, max = -1;
};

// The callbacks hold a reference to b, so the Built must outlive the build that uses the sink.
TThumbnailBuild::Sink Recorder(Built& b, std::function<void()> pump = [] {}) {
  TThumbnailBuild::Sink sink;
  sink.Started = [&b] { ++b.started; };
  sink.Begin = [&b](int max) { b.max = max; };
  sink.Progress = [&b](const std::string& text) { b.texts.push_back(text); };
  sink.Add = [&b](const TBitmap& thumb, const std::string& caption, const std::string& path) {
    // A failed ASSERT leaves only this callback. The square is then not recorded, and the tests'
    // count checks fail as well.
    ASSERT_EQ(thumb.Width(), 80);
    ASSERT_EQ(thumb.Height(), 80);
    ASSERT_EQ(thumb.PixelFormat(), pf24bit);
    b.paths[caption] = path;
    auto& px = b.squares[caption];
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) px.push_back(Pixel(thumb, x, y));
  };
  sink.ProcessMessages = std::move(pump);
  sink.Finished = [&b] { ++b.finished; };
  return sink;
}

class ThumbnailBuildTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterImageFormats(); }
  void SetUp() override { ASSERT_TRUE(testsupport::RequireTool(kConvert)); }
  // The coder, such as "BMP3:", goes in front of the path inside the quotes; convert then writes
  // that format whatever the extension says.
  void Make(const std::string& args, const std::string& name, const std::string& coder = "") {
    testsupport::MustRun(std::string(kConvert) + " " + args + " " + Quote(coder + dir.File(name)));
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode and an explicit length write the bytes exactly as given, so an empty string
    // makes an empty file.
    FILE* f = fopen(dir.File(name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  // Only builds paths; a name without a file is allowed and serves as the missing file case.
  std::vector<std::string> Files(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) out.push_back(dir.File(n));
    return out;
  }
  TempDir dir;
};

// Every landed format, a truncated JPEG and other broken files in one folder:
// the good ones get squares with their proportions, the broken ones none.
TEST_F(ThumbnailBuildTest, SquaresKeepProportionsAndSkipBrokenFiles) {
  Make("-size 400x300 xc:red", "a.jpg");
  Make("-size 1000x100 xc:lime", "b.png");
  Make("-size 60x40 xc:blue", "c.gif");
  Make("-size 81x81 xc:black", "d.bmp", "BMP3:");
  Make("-size 32x32 xc:yellow", "e.ico");
  Make("-size 50x70 xc:red", "g.pcx");
  Make("-size 120x120 xc:blue", "H.JPEG");
  // Cuts a.jpg after 200 bytes, so a.jpg must have been made before this.
  testsupport::MustRun("head -c 200 " + Quote(dir.File("a.jpg")) + " > " + Quote(dir.File("f.jpg")));
  // Begins with the genuine eight byte PNG signature, so the file looks like a PNG until its
  // contents are decoded.
  Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
  Write("empty.bmp", "");
  Write("notes.txt", "hello");
  Built b;
  TThumbnailBuild build(Recorder(b));
  ASSERT_TRUE(build.Run(Files({"a.jpg", "b.png", "c.gif", "d.bmp", "e.ico", "f.jpg", "g.pcx", "H.JPEG",
                               "broken.png", "empty.bmp", "notes.txt", "missing.png"})));
  for (const char* good : {"a.jpg", "b.png", "c.gif", "d.bmp", "e.ico", "g.pcx", "H.JPEG"})
    ASSERT_EQ(b.squares.count(good), 1u) << good;
  for (const char* broken : {"f.jpg", "broken.png", "empty.bmp", "notes.txt", "missing.png"})
    EXPECT_EQ(b.squares.count(broken), 0u) << broken;
  EXPECT_EQ(b.paths["a.jpg"], dir.File("a.jpg"));
  // The maximum is the last index of the 12 names, while a progress text comes for each of them,
  // including those that fail.
  EXPECT_EQ(b.max, 11);
  EXPECT_EQ(b.texts.size(), 12u);
  EXPECT_EQ(b.finished, 1);

  // Rows lie one after another, so (40, 10) is entry 840. The ASSERT on the counts above is needed
  // first: operator[] would insert an empty square for an unknown name and the index would run
  // past its end.
  auto at = [&](const char* name, int x, int y) { return b.squares[name][static_cast<size_t>(y * 80 + x)]; };
  const uint32_t white = 0xFFFFFF;
  // 400x300 -> 80x60 at (0, 10).
  for (int y : {0, 9, 70, 79}) EXPECT_EQ(at("a.jpg", 40, y), white) << y;
  for (int y : {10, 40, 69}) EXPECT_TRUE(Near(at("a.jpg", 0, y), 0xFF0000, 8)) << y;
  // 1000x100 -> 80x8 at (0, 36).
  EXPECT_EQ(at("b.png", 40, 35), white);
  for (int y : {36, 43}) EXPECT_EQ(at("b.png", 79, y), 0x00FF00u);
  EXPECT_EQ(at("b.png", 40, 44), white);
  // 60x40 unscaled, centred at (10, 20).
  EXPECT_EQ(at("c.gif", 9, 40), white);
  EXPECT_EQ(at("c.gif", 10, 20), 0x0000FFu);
  EXPECT_EQ(at("c.gif", 69, 59), 0x0000FFu);
  EXPECT_EQ(at("c.gif", 70, 59), white);
  // 81x81 copied unscaled at (0, 0): all black.
  for (int i : {0, 79}) EXPECT_EQ(at("d.bmp", i, i), 0u);
  // The 32x32 icon starts at (80 - 32) / 2 = 24, and the 50x70 picture at (15, 5). Checking one
  // pixel inside and one outside shows that neither is shifted or enlarged.
  EXPECT_EQ(at("e.ico", 24, 24), 0xFFFF00u);
  EXPECT_EQ(at("e.ico", 23, 24), white);
  EXPECT_EQ(at("g.pcx", 15, 5), 0xFF0000u);
  EXPECT_EQ(at("g.pcx", 14, 5), white);
  // 120x120 -> 81x81 (67 percent of 120 is 80.4): drawn at 0, last row cut.
  EXPECT_TRUE(Near(at("H.JPEG", 0, 0), 0x0000FF, 8));
  EXPECT_TRUE(Near(at("H.JPEG", 79, 79), 0x0000FF, 8));
  // No file appears beside the pictures.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 11);
}

// The index counts from 0 and the file it names counts as done: (0 + 1) * 100 / 3 gives 33, and (2
// + 1) * 100 / 3 gives 100.
TEST_F(ThumbnailBuildTest, ProgressTextCountsWholePercent) {
  EXPECT_EQ(TThumbnailBuild::ProgressText(0, 3), "Scanning folder for images... 33% Complete");
  EXPECT_EQ(TThumbnailBuild::ProgressText(2, 3), "Scanning folder for images... 100% Complete");
}

TEST_F(ThumbnailBuildTest, EmptyListShowsAndHidesTheBarOnly) {
  Built b;
  TThumbnailBuild build(Recorder(b));
  EXPECT_TRUE(build.Run({}));
  EXPECT_EQ(b.started, 1);
  EXPECT_EQ(b.finished, 1);
  EXPECT_EQ(b.max, -1);
  EXPECT_FALSE(build.Running());
}

// Stop after the third file, a close request, and a build asked for from
// inside the message pump.
TEST_F(ThumbnailBuildTest, StopCloseAndNestedRequestsAreHonoured) {
  for (int i = 0; i < 6; ++i) Make("-size 20x20 xc:red", "p" + std::to_string(i) + ".bmp");
  auto files = Files({"p0.bmp", "p1.bmp", "p2.bmp", "p3.bmp", "p4.bmp", "p5.bmp"});

  Built stopped;
  // The pump callback needs the build it belongs to, which does not exist yet when the callback is
  // made. The pointer is captured by reference and set before Run.
  TThumbnailBuild* current = nullptr;
  int pumps = 0;
  // Starts as true, so the false expected later can come only from the refused nested call.
  bool nestedRan = true;
  TThumbnailBuild stopBuild(Recorder(stopped, [&] {
    if (++pumps == 1) nestedRan = current->Run({files[0]});
    // The third pump comes after the third square was added, so the build ends with exactly three
    // and still calls Finished once.
    if (pumps == 3) current->StopRequested = true;
  }));
  current = &stopBuild;
  ASSERT_TRUE(stopBuild.Run(files));
  EXPECT_FALSE(nestedRan);
  EXPECT_EQ(stopped.squares.size(), 3u);
  EXPECT_EQ(stopped.finished, 1);
  EXPECT_FALSE(stopBuild.Running());
  // A stop left over from before does not cut the next build short.
  Built again;
  TThumbnailBuild fresh(Recorder(again));
  // Run has to clear this flag when it starts, or the build would end early.
  fresh.StopRequested = true;
  fresh.Run(files);
  EXPECT_EQ(again.squares.size(), 6u);

  Built closing;
  TThumbnailBuild closeBuild(Recorder(closing, [&] { current->ClosePending = true; }));
  // Must be set before Run, as the callback would otherwise mark the earlier build, to which the
  // pointer still refers.
  current = &closeBuild;
  closeBuild.Run(files);
  EXPECT_EQ(closing.squares.size(), 1u);
}

}  // namespace

// A picture wider or taller than 8,000 pixels shows as a line across the
// square, not as an empty tile; so does a JPEG decoded at a reduced scale.
TEST_F(ThumbnailBuildTest, PicturesTooLongForAWholePercentStillShow) {
  Make("-size 9000x50 xc:red", "wide.png");
  Make("-size 50x9000 xc:blue", "tall.bmp", "BMP3:");
  // 80 * 100 / 9000 is below 1, so a whole percent would be 0 and nothing would be drawn. The
  // sides are expected from the exact ratio, with at least one pixel: 50 * 80 / 9000 becomes 1,
  // and 5000 * 80 / 9000 becomes 44.
  Make("-size 9000x5000 xc:lime -quality 95", "large.jpg");
  Built b;
  TThumbnailBuild build(Recorder(b));
  ASSERT_TRUE(build.Run(Files({"wide.png", "tall.bmp", "large.jpg"})));
  ASSERT_EQ(b.squares.size(), 3u);
  auto at = [&](const char* name, int x, int y) { return b.squares[name][static_cast<size_t>(y * 80 + x)]; };
  const uint32_t white = 0xFFFFFF;
  // 80x1 at (0, 39).
  for (int x : {0, 40, 79}) EXPECT_TRUE(Near(at("wide.png", x, 39), 0xFF0000, 8)) << x;
  EXPECT_EQ(at("wide.png", 40, 38), white);
  EXPECT_EQ(at("wide.png", 40, 40), white);
  // 1x80 at (39, 0).
  for (int y : {0, 40, 79}) EXPECT_TRUE(Near(at("tall.bmp", 39, y), 0x0000FF, 8)) << y;
  EXPECT_EQ(at("tall.bmp", 38, 40), white);
  EXPECT_EQ(at("tall.bmp", 40, 40), white);
  // 80x44 at (0, 18).
  for (int y : {18, 40, 61}) EXPECT_TRUE(Near(at("large.jpg", 0, y), 0x00FF00, 12)) << y;
  // 44 rows from 18 end at 61, so 17 and 62 are the first white rows on either side.
  EXPECT_EQ(at("large.jpg", 40, 17), white);
  EXPECT_EQ(at("large.jpg", 40, 62), white);
}
