// Files made by ImageMagick, gifsicle and netpbm: every frame composes to
// ImageMagick's coalesced frame, with the delays, disposals and loop count
// the tools report, and survives our load and save unchanged for them.

#include <gtest/gtest.h>

#include <sstream>

#include "formats/gifpicture/gifcomposer.h"
#include "formats/gifpicture/gifpicture.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/bitmapimages.h"
#include "testsupport/sharedcorpus.h"
#include "testsupport/testsupport.h"

using testsupport::Quote;

namespace {

// The recipes fill the members by position, so their order matters. The name has to match the file
// the command writes, because the tests build the path from it.
struct Made {
  const char* name;
  std::string command;  // $D is the folder, the file is $D/<name>
  // A frame lies wholly off the logical screen: it shows nothing, and a
  // save writes it as one pixel there, so its size is not kept.
  bool unseenFrame = false;
};

std::string Expand(std::string command, const std::string& dir) {
  // Each search starts from the front again, so dir must not contain "$D" itself or the loop would
  // never end.
  for (size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, dir);
  return "{ " + command + "; }";  // the tools' messages stay out of redirected files
}

const std::vector<Made>& Recipes() {
  // Built on the first call and kept, so the returned reference stays valid. In the last recipe t
  // is the offset behind the 13 header bytes and the global table: a size field of 0 means 3 << 1
  // = 6 table bytes, so the extension goes in at 19, and without a table at 13.
  static const std::vector<Made> corpus = {
      {"flat.gif", "/usr/bin/convert -size 40x30 -delay 10 xc:red xc:lime xc:blue -loop 0 $D/flat.gif"},
      {"disposals.gif",
       "/usr/bin/convert -delay 10 -dispose previous -size 40x40 xc:white -page +5+5 -size 10x10 xc:red "
       "-dispose background -delay 25 -page +15+15 xc:blue -page +20+2 -size 8x8 xc:lime -loop 2 $D/disposals.gif"},
      {"transparent.gif",
       "/usr/bin/convert -size 30x20 xc:none -fill red -draw 'rectangle 2,2 10,10' "
       "\\( -size 30x20 xc:none -fill blue -draw 'circle 20,10 25,10' \\) "
       "\\( -size 30x20 xc:none -fill green -draw 'rectangle 12,3 18,15' -set dispose previous \\) "
       "-set delay 7 $D/transparent.gif"},
      {"optimised.gif",
       "/usr/bin/convert -size 48x32 gradient:yellow-navy \\( +clone -fill red -draw 'rectangle 4,4 14,14' \\) "
       "\\( -clone 0 -fill red -draw 'rectangle 20,10 30,20' \\) \\( -clone 0 -fill white -draw 'circle 30,20 34,20' \\) "
       "-delete 0 -colors 64 -set delay 5 -loop 0 $D/raw.gif && /usr/bin/gifsicle -O2 $D/raw.gif > $D/optimised.gif"},
      {"gifsicle-previous.gif",
       "/usr/bin/convert -size 24x24 xc:gray \\( -size 6x6 xc:red \\) \\( -size 6x6 xc:blue \\) $D/parts.gif && "
       "/usr/bin/gifsicle --loopcount=3 $D/parts.gif -d 4 '#0' --disposal previous -p 3,3 '#1' --disposal background -p 12,12 "
       "'#2' > $D/gifsicle-previous.gif"},
      {"rose-netpbm.gif", "/usr/bin/convert rose: $D/rose.ppm && /usr/bin/pnmquant 256 $D/rose.ppm 2>/dev/null | "
                          "/usr/bin/ppmtogif > $D/rose-netpbm.gif 2>/dev/null"},
      {"rose-interlaced.gif", "/usr/bin/convert rose: -colors 16 -interlace GIF $D/rose-interlaced.gif"},
      {"rose-2.gif", "/usr/bin/convert rose: -colors 2 $D/rose-2.gif"},
      {"tall.gif", "/usr/bin/convert -size 1x1000 gradient:white-black -colors 200 $D/tall.gif"},
      {"dot.gif", "/usr/bin/convert -size 1x1 xc:orange $D/dot.gif"},
      {"offscreen.gif",
       "/usr/bin/convert -dispose none -delay 10 -size 40x40 xc:white -page 40x40+5+5 -size 10x10 xc:red "
       "-dispose background -delay 30 -page 40x40+100+100 xc:blue -dispose none -delay 20 -page 40x40+20+2 "
       "-size 8x8 xc:lime -loop 0 $D/offscreen.gif",
       true},
      // An extension of a label no decoder knows, behind the global table.
      {"unknown-label.gif",
       "/usr/bin/convert -size 20x10 -delay 10 xc:red xc:blue -loop 0 $D/two.gif && /usr/bin/python3 -c '"
       "import sys; b = open(sys.argv[1], \"rb\").read(); t = 13 + (3 << ((b[10] & 7) + 1) if b[10] & 128 else 0); "
       "open(sys.argv[2], \"wb\").write(b[:t] + bytes([0x21, 0x77, 3, 1, 2, 3, 0]) + b[t:])' "
       "$D/two.gif $D/unknown-label.gif"},
  };
  return corpus;
}

// The corpus, made once per build tree for both tests.
std::string CorpusFolder() {
  // Lists every name with its unexpanded command, so the text is the same whatever the folder and
  // changes as soon as a recipe does.
  std::string recipe;
  for (const Made& m : Recipes()) recipe += std::string(m.name) + ": " + m.command + "\n";
  return testsupport::SharedCorpus("gifpeers", recipe, [](const std::string& dir) {
    for (const Made& m : Recipes()) testsupport::MustRun(Expand(m.command, dir));
  });
}

std::string Hex(TColor c) {
  const uint32_t rgb = ColorToRGB(c);
  char text[16];
  // Two digits a channel keep the form convert takes as a colour: 255, 0, 10 gives "#FF000A",
  // eight bytes with the final zero.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
  return text;
}

// Turns identify's %D word into the number stored in the file. Any other word, and the empty
// string left by a failed read, counts as 0, no disposal given.
int DisposalNumber(const std::string& name) {
  if (name == "None") return 1;
  if (name == "Background") return 2;
  if (name == "Previous") return 3;
  return 0;
}

// "loop forever" is a stored 0, "loop count N" N; none -1.
int GifsicleLoop(const std::string& path) {
  std::string info;
  testsupport::Run("/usr/bin/gifsicle --info " + Quote(path), &info);
  if (info.find("loop forever") != std::string::npos) return 0;
  const size_t at = info.find("loop count ");
  // Skips the 11 characters of "loop count "; stoi stops at the first character that is no digit,
  // so text after the number does no harm.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 11));
}

class GifPeers : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing tool is reported
    // once and not as a row of failed commands.
    for (const char* tool : {"/usr/bin/convert", "/usr/bin/identify", "/usr/bin/gifsicle", "/usr/bin/ppmtogif"})
      ASSERT_TRUE(testsupport::RequireTool(tool));
  }

  // Our composed frames and what the tools say against ImageMagick's and gifsicle's.
  void ExpectLikeThePeers(const std::string& path) {
    TGIFPicture gif;
    try {
      gif.LoadFromFile(path);
    } catch (const Exception& e) {
      // FAIL returns from this helper only, so the caller's loop still goes on to its next file.
      FAIL() << e.what();
    }
    const std::string im = dir_.File("im");
    // Has to follow the load, since the fill colour comes from the picture. PPM has no alpha, so
    // the coalesced frames are flattened onto the same colour our composer shows where nothing is
    // drawn; +adjoin writes one numbered file a frame, from im-000.ppm on.
    testsupport::MustRun("/usr/bin/convert " + Quote(path) + " -coalesce -background '" + Hex(gif.FillColor()) +
                         "' -alpha remove -alpha off +adjoin " + Quote(im + "-%03d.ppm"));
    std::string facts;
    // One line a frame, delay before disposal, such as "25 Background", read back in step with the
    // loop below.
    ASSERT_EQ(testsupport::Run("/usr/bin/identify -format '%T %D\\n' " + Quote(path), &facts), 0);
    std::istringstream lines(facts);
    // One composer serves the whole file and is asked for the frames in ascending order, the order
    // in which each builds on those before it.
    TGIFFrameComposer composer(gif);
    int shown = 0;
    for (int i = 0; i < gif.Frames.Count(); ++i) {
      TGIFSubImage& frame = *gif.Frames[i];
      // i counts the entries of Frames, shown the images the tools list. An entry without an image
      // must advance neither shown nor the lines read, or all later frames would be compared with
      // the wrong peer.
      if (!frame.HoldsImage()) continue;
      SCOPED_TRACE(testing::Message() << "frame " << shown);
      const testsupport::Image ours = fixtures::BitmapToImage(composer.Compose(i));
      char name[32];
      std::snprintf(name, sizeof name, "-%03d.ppm", shown);
      EXPECT_EQ(fixtures::DifferingPixels(ours, testsupport::ReadPnm(im + name)), 0);
      // If identify lists fewer frames than we hold, the read fails at the end of the text and
      // leaves -1, which shows as a mismatch where 0 could pass for a real delay.
      int delay = -1;
      std::string disposal;
      lines >> delay >> disposal;
      // A frame without a graphic control extension has to match what the tools print for it:
      // delay 0 and no disposal.
      EXPECT_EQ(frame.GraphicControl ? frame.GraphicControl->Delay() : 0, delay);
      EXPECT_EQ(frame.GraphicControl ? frame.GraphicControl->Disposal() : 0, DisposalNumber(disposal));
      ++shown;
    }
    int more = -1;
    // A number still to be read means a frame we did not show. The PPM files cannot tell this, as
    // those of a longer animation checked earlier in the same test may still lie in the folder.
    EXPECT_FALSE(lines >> more) << "ImageMagick has more frames";
    EXPECT_EQ(gif.LoopCount(), GifsicleLoop(path));
  }

  // The framework makes a new fixture for each test, so im-*.ppm and saved.gif are shared between
  // the files of one test but not between tests.
  testsupport::TempDir dir_;
};

}  // namespace

TEST_F(GifPeers, FramesComposeLikeImageMagicksCoalesce) {
  const std::string corpus = CorpusFolder();
  for (const Made& m : Recipes()) {
    SCOPED_TRACE(m.name);
    ExpectLikeThePeers(corpus + "/" + m.name);
  }
}

TEST_F(GifPeers, LoadAndSaveChangeNothingThePeersSee) {
  // Asked for here and not in SetUp, because the other tests do without netpbm's reader.
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/giftopnm"));
  const std::string corpus = CorpusFolder();
  for (const Made& m : Recipes()) {
    SCOPED_TRACE(m.name);
    const std::string original = corpus + "/" + m.name, saved = dir_.File("saved.gif");
    TGIFPicture gif;
    gif.LoadFromFile(original);
    gif.SaveToFile(saved);
    // Shows that our reading of the saved file agrees with the tools' reading of it. That alone
    // would miss a loss both sides see alike, so the original is compared with the saved file
    // below.
    ExpectLikeThePeers(saved);
    // Frame geometry, delays, disposals and transparency as ImageMagick reads them.
    std::string before, after;
    const std::string format = m.unseenFrame ? " -format '%T %D %[gif:transparent-color]\\n' "
                                             : " -format '%w %h %X %Y %T %D %[gif:transparent-color]\\n' ";
    testsupport::Run("/usr/bin/identify" + format + Quote(original), &before);
    testsupport::Run("/usr/bin/identify" + format + Quote(saved), &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(GifsicleLoop(saved), GifsicleLoop(original));
    // netpbm reads every frame alike; it refuses frames off the screen.
    if (m.unseenFrame) continue;
    const std::string originalPnm = dir_.File("original.pnm"), savedPnm = dir_.File("saved.pnm");
    // All images go into one output, one after another, so a single comparison covers every frame
    // and their order.
    testsupport::MustRun("/usr/bin/giftopnm --image=all " + Quote(original) + " > " + Quote(originalPnm) + " 2>/dev/null");
    testsupport::MustRun("/usr/bin/giftopnm --image=all " + Quote(saved) + " > " + Quote(savedPnm) + " 2>/dev/null");
    EXPECT_EQ(testsupport::ReadFile(savedPnm), testsupport::ReadFile(originalPnm));
  }
}

TEST_F(GifPeers, AFrameOffTheScreenKeepsItsPlaceDelayAndDisposal) {
  const std::string path = CorpusFolder() + "/offscreen.gif", saved = dir_.File("saved.gif");
  TGIFPicture gif;
  gif.LoadFromFile(path);
  ASSERT_EQ(gif.Frames.Count(), 4);
  // The recipe's frames are white, red, blue and lime; index 2 is the blue one, placed at 100,100
  // on a 40x40 screen with delay 30 and disposal background, which is 2.
  const TGIFSubImage& off = *gif.Frames[2];
  EXPECT_TRUE(off.HoldsImage());
  // Both hold at once: the frame still counts as an image, with its own timing and disposal,
  // though it has nothing to draw.
  EXPECT_TRUE(off.IsEmpty());
  ASSERT_NE(off.GraphicControl, nullptr);
  EXPECT_EQ(off.GraphicControl->Delay(), 30);
  EXPECT_EQ(off.GraphicControl->Disposal(), 2);
  gif.SaveToFile(saved);
  std::string info;
  testsupport::Run("/usr/bin/gifsicle --info " + Quote(saved), &info);
  // Read by gifsicle and not by us, so a frame dropped on saving cannot be hidden by our own
  // loader.
  EXPECT_NE(info.find("4 images"), std::string::npos) << info;
}
