// The animation painter on a bitmap: frames at their delays, loop counts,
// disposals composed as ImageMagick coalesces them, and stopping at any time.

#include "formats/gifpicture/gifpainter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "formats/gifpicture/gifoptimize.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/tests/giffixtures.h"
#include "platform/core/sysutils.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/testsupport.h"

using namespace giftest;
using testsupport::Quote;

namespace {

constexpr uint32_t kRed = 0xFF0000, kLime = 0x00FF00, kBlue = 0x0000FF;

Bytes LoopExtension(int count) {
  Bytes b = {0x21, 0xFF, 11};
  AppendText(b, "NETSCAPE2.0");
  Append(b, {3, 1, count & 0xFF, count >> 8, 0});
  return b;
}

// Three 4x4 frames in red, lime and blue, each with Delay units.
Bytes ThreeColours(int delay, int loops) {
  Bytes b = Header(4, 4, {kRed, kLime, kBlue});
  if (loops >= 0) Append(b, LoopExtension(loops));
  for (int colour = 0; colour < 3; ++colour) {
    Append(b, Gce(1, delay, -1));
    Append(b, Image(0, 0, 4, 4, Bytes(16, static_cast<uint8_t>(colour))));
  }
  b.push_back(';');
  return b;
}

void Load(TGIFPicture& gif, const Bytes& bytes) {
  TMemoryStream s = StreamOf(bytes);
  gif.LoadFromStream(s);
}

std::unique_ptr<TBitmap> WhiteCanvas(int w, int h) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y) std::fill_n(b->ScanLine(y), 3 * w, 0xFF);
  return b;
}

uint32_t PixelAt(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + 3 * x;
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

struct Shown {
  int frame;
  uint32_t colour;
  uint32_t time;
};

// Plays a painter on a white canvas and records what each frame showed and
// when, running the GUI side here, until the animation ends or Limit ms pass.
struct Player {
  // What the painters use outlives the picture, which joins them.
  std::unique_ptr<TBitmap> canvas;
  std::vector<Shown> shown;
  std::vector<testsupport::Image> composed;
  int endIndex = -2;
  TGIFPicture gif;

  explicit Player(const Bytes& bytes) {
    Load(gif, bytes);
    canvas = WhiteCanvas(gif.Width(), gif.Height());
    gif.OnAfterFrame = [this](TObject* Sender) {
      auto* painter = static_cast<TGIFPainter*>(Sender);
      shown.push_back({painter->FrameIndex, PixelAt(*canvas, 0, 0), timeGetTime()});
      composed.push_back(fixtures::BitmapToImage(*canvas));
    };
    gif.OnAnimationEnd = [this](TObject* Sender) { endIndex = static_cast<TGIFPainter*>(Sender)->FrameIndex; };
  }
  TGIFPainter* Start(uint16_t flags) {
    TGIFPainter* painter = gif.StartPainter(nullptr, *canvas, flags, Rect(0, 0, canvas->Width(), canvas->Height()));
    if (painter) painter->Start();
    return painter;
  }
  void RunFor(uint32_t limitMs, const std::function<bool()>& done) {
    const uint32_t start = timeGetTime();
    while (!done() && timeGetTime() - start < limitMs) CheckSynchronize(5);
  }
};

constexpr uint16_t kPlay = gpThreaded | gpAnimate | gpLoop | gpTransparent;

TEST(GifPainter, PlaysEachFrameAtItsDelayAndLoopCountTwoGivesThreePasses) {
  Player p(ThreeColours(5, 2));  // 60 ms a frame
  ASSERT_NE(p.Start(kPlay), nullptr);
  p.RunFor(10000, [&] { return p.endIndex != -2; });
  ASSERT_EQ(p.shown.size(), 9u);
  const uint32_t colours[] = {kRed, kLime, kBlue};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(p.shown[i].frame, static_cast<int>(i % 3));
    EXPECT_EQ(p.shown[i].colour, colours[i % 3]) << i;
  }
  // The overrun correction may take off half the previous step's lateness, never more.
  for (size_t i = 1; i < 9; ++i) EXPECT_GE(p.shown[i].time - p.shown[i - 1].time, 25u) << i;
  EXPECT_GE(p.shown[8].time - p.shown[0].time, 8 * 60 * 3 / 4u);
  EXPECT_EQ(p.endIndex, -1);
}

TEST(GifPainter, LoopCountsAndFlagsDecideThePasses) {
  struct Case {
    int loops;
    uint16_t flags;
    size_t frames;
  } cases[] = {
      {-1, kPlay, 3},                       // no loop extension: once
      {1, kPlay, 6},                        // n plays n + 1 passes
      {2, kPlay & ~gpLoop, 3},              // without gpLoop one pass
      {2, kPlay & ~gpAnimate, 1},           // without gpAnimate frame 0 only
      {2, kPlay & ~gpThreaded, 9},          // a synchronous painter plays in the call
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " flags " << c.flags);
    Player p(ThreeColours(MinFrameDelay, c.loops));
    p.gif.AnimationSpeed = 400;
    p.Start(c.flags);
    p.RunFor(10000, [&] { return p.endIndex != -2; });
    EXPECT_EQ(p.shown.size(), c.frames);
    EXPECT_EQ(p.endIndex, -1);
  }
}

TEST(GifPainter, SpeedZeroHoldsTheFirstFrameUntilStoppedAndLoopZeroPlaysOn) {
  for (int speed : {0, 100}) {
    SCOPED_TRACE(speed);
    Player p(ThreeColours(MinFrameDelay, 0));
    p.gif.AnimationSpeed = speed;
    p.Start(kPlay);
    p.RunFor(400, [] { return false; });
    if (speed == 0)
      EXPECT_EQ(p.shown.size(), 1u);
    else
      EXPECT_GT(p.shown.size(), 6u);  // past three passes and still going
    EXPECT_EQ(p.endIndex, -2);
    const uint32_t before = timeGetTime();
    p.gif.StopAnimation();
    EXPECT_LT(timeGetTime() - before, 1000u);
    EXPECT_TRUE(p.gif.Painters.LockList().empty());
    p.gif.Painters.UnlockList();
  }
}

// A yellow frame 0, then three sprites of the given disposal at offsets,
// their left column transparent.
Bytes Sprites(int disposal) {
  Bytes b = Header(20, 16, {0xFFFF00, kRed, kBlue, kLime, 0xFFFFFF});
  Append(b, LoopExtension(1));
  Append(b, Gce(1, MinFrameDelay, -1));
  Append(b, Image(0, 0, 20, 16, Bytes(320, 0)));
  const int places[3][4] = {{2, 2, 7, 7}, {6, 4, 9, 9}, {10, 1, 9, 6}};
  for (int i = 0; i < 3; ++i) {
    const auto [left, top, w, h] = places[i];
    Bytes pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint8_t>(x == 0 ? 4 : i + 1));
    Append(b, Gce(disposal, MinFrameDelay, 4));
    Append(b, Image(left, top, w, h, pixels));
  }
  b.push_back(';');
  return b;
}

// The canvas (white at the start) after every frame equals ImageMagick's
// coalesced frame on white, for each disposal of the sprites; two passes.
TEST(GifPainter, DisposalsComposeLikeImageMagicksCoalesce) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
  testsupport::TempDir dir;
  for (int disposal : {dmNoDisposal, dmBackground, dmPrevious}) {
    SCOPED_TRACE(disposal);
    const Bytes bytes = Sprites(disposal);
    const std::string gif = dir.File("sprites.gif");
    testsupport::WriteFile(gif, std::string(bytes.begin(), bytes.end()));
    const std::string frames = dir.File(std::to_string(disposal));
    testsupport::MustRun("/usr/bin/convert " + Quote(gif) +
                         " -coalesce -background white -alpha remove -alpha off +adjoin " + Quote(frames + "-%d.ppm"));
    Player p(bytes);
    p.Start(kPlay);
    p.RunFor(10000, [&] { return p.endIndex != -2; });
    EXPECT_EQ(p.endIndex, -1);
    ASSERT_EQ(p.composed.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
      const auto expected = testsupport::ReadPnm(frames + "-" + std::to_string(i % 4) + ".ppm");
      EXPECT_EQ(fixtures::DifferingPixels(p.composed[i], expected), 0) << "frame " << i;
    }
  }
}

// Pictures destroyed, reloaded and redrawn while they play: every painter is
// joined, nothing waits long, nothing leaks.
TEST(GifPainter, StopsSafelyAtAnyMoment) {
  std::mt19937 random(18);
  const Bytes bytes = ThreeColours(MinFrameDelay, 0);
  const uint32_t start = timeGetTime();
  for (int round = 0; round < 100; ++round) {
    auto p = std::make_unique<Player>(bytes);
    p->Start(kPlay);
    p->Start(kPlay | gpLoopForever);
    const int ms = static_cast<int>(random() % 40);
    if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));  // painters blocked in Synchronize
    else p->RunFor(static_cast<uint32_t>(ms), [] { return false; });
    if (round % 2) Load(p->gif, bytes);  // a reload stops the painters first
    p.reset();
  }
  EXPECT_LT(timeGetTime() - start, 10000u);
}

// Colour tables edited and frames freed on this thread while a painter
// renders frames on its own: every edit holds the render locks of the frames
// it changes, so nothing is read while it changes (the sanitizers would see
// it) and each frame ends in the colour set last.
TEST(GifPainter, ColourEditsWhileAPainterRendersEndInTheColoursSetLast) {
  Player p(ThreeColours(MinFrameDelay, 0));
  p.gif.AnimationSpeed = 1000;
  TGIFSubImage& withOwnTable = *p.gif.Frames[2];
  withOwnTable.LocalColors.Assign(p.gif.GlobalColorMap());
  p.Start(kPlay);
  const auto shade = [](int round, int entry) {
    return TGIFColor{static_cast<uint8_t>(round), static_cast<uint8_t>(entry * 80), static_cast<uint8_t>(255 - round)};
  };
  const int rounds = 256;
  for (int round = 0; round < rounds; ++round) {
    const int entry = round % 3;
    p.gif.GlobalColorMap().SetColors(entry, shade(round, entry));
    withOwnTable.LocalColors.SetColors(entry, shade(round, entry));
    p.gif.Frames[entry]->FreeFrameBitmap();
    p.gif.Frames[entry]->FreeMask();
    CheckSynchronize(1);
  }
  EXPECT_GT(p.shown.size(), 3u) << "the painter played meanwhile";
  p.gif.StopAnimation();
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(entry);
    const TBitmap* frame = p.gif.Frames[entry]->RenderedBitmap();
    ASSERT_NE(frame, nullptr);
    const TRGBQuad& shown = frame->ColorTable()[frame->ScanLine(0)[0]];
    const int last = rounds - 1 - (rounds - 1 - entry) % 3;
    const TGIFColor expected = shade(last, entry);
    EXPECT_EQ((TGIFColor{shown.rgbRed, shown.rgbGreen, shown.rgbBlue}), expected);
  }
}

// A painter thread held inside rendering a frame: an edit of the colours it
// renders from waits until the render ends.
TEST(GifPainter, AColourEditWaitsForAFrameBeingRendered) {
  Player p(ThreeColours(MinFrameDelay, 0));
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<bool> held{false}, edited{false};
  bool editedWhileRendering = true;
  std::thread editor;
  p.gif.OnProgress = [&](TObject*, TProgressStage Stage, uint8_t, bool, const TRect&, const std::string&) {
    if (Stage != psStarting || std::this_thread::get_id() == gui || held.exchange(true)) return;
    editor = std::thread([&] {
      p.gif.GlobalColorMap().SetColors(0, TGIFColor{1, 2, 3});
      edited = true;
    });
    // Long enough for an edit that does not wait to be done.
    for (int i = 0; i < 40 && !edited; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    editedWhileRendering = edited;
  };
  p.Start(kPlay);
  p.RunFor(10000, [&] { return held.load() && edited.load(); });
  p.gif.StopAnimation();
  ASSERT_TRUE(editor.joinable());
  editor.join();
  EXPECT_FALSE(editedWhileRendering);
}

}  // namespace

namespace {

// Optimising rebuilds frames a painter reads: it stops the painters first.
TEST(GifPainter, OptimizingStopsTheAnimationFirst) {
  for (bool colorMaps : {false, true}) {
    Player p(ThreeColours(MinFrameDelay, 0));
    p.Start(kPlay);
    p.RunFor(100, [] { return false; });
    if (colorMaps)
      OptimizeColorMaps(p.gif);
    else
      Optimize(p.gif, ooCrop | ooMerge | ooCleanup | ooColorMap, rmNone, dkNearest, 0);
    EXPECT_TRUE(p.gif.Painters.LockList().empty());
    p.gif.Painters.UnlockList();
  }
}

}  // namespace
