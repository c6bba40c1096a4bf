// imgprobe gifopt and reduce against animations and reductions made by
// ImageMagick and gifsicle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Image;
using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

std::string Imgprobe() { return testsupport::BinDir() + "/imgprobe"; }

// Runs the command and returns what it printed. A failing command is recorded but does not stop
// the test, since a function that returns a value cannot use the ASSERT macros; the caller then
// works on whatever text there is.
std::string Output(const std::string& command) {
  std::string out;
  EXPECT_EQ(testsupport::Run(command, &out), 0) << command;
  return out;
}

bool Same(const Image& a, const Image& b) { return a.width == b.width && a.height == b.height && a.rgb == b.rgb; }

// What an animation shows: its coalesced frames with how long each shows,
// a frame that repeats the one before joined to it.
struct Shown {
  Image picture;
  int hundredths;
};

// Pairs two listings by position: the numbered pictures convert writes and the delays identify
// prints, one for each frame. Joining repeats makes the result independent of how the file splits
// a still moment: frames A, A, B of 50 each give A for 100 and B for 50. The tag keeps the
// pictures of two animations apart in the one folder.
std::vector<Shown> Timeline(const TempDir& dir, const std::string& gif, const std::string& tag) {
  // Transparent parts in one colour: their stored colour is no part of the picture.
  MustRun("/usr/bin/convert " + Quote(gif) + " -coalesce -background '#FF00FF' -alpha remove " +
          Quote(dir.File(tag + "-%03d.ppm")));
  std::istringstream delays(Output("/usr/bin/identify -format '%T\\n' " + Quote(gif)));
  std::vector<Shown> shown;
  int delay = 0;
  // The delays end the loop, so no picture is looked for beyond the last frame identify reported.
  // The name has three digits to match the %03d given to convert.
  for (int i = 0; delays >> delay; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "-%03d.ppm", i);
    Image frame = testsupport::ReadPnm(dir.File(tag + name));
    if (!shown.empty() && Same(shown.back().picture, frame))
      shown.back().hundredths += delay;
    else
      shown.push_back({std::move(frame), delay});
  }
  return shown;
}

// Compares what a viewer sees, not the frames stored, so the optimiser may merge, crop or
// re-dispose frames freely as long as pictures and times stay equal.
void ExpectSameAnimation(const TempDir& dir, const std::string& in, const std::string& out) {
  const auto before = Timeline(dir, in, "in"), after = Timeline(dir, out, "out");
  // Unequal lengths must stop here, because the loop indexes both timelines by the length of the
  // first. The stop leaves only this helper; the calling test runs on.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_TRUE(Same(before[i].picture, after[i].picture)) << "frame " << i;
    EXPECT_EQ(before[i].hundredths, after[i].hundredths) << "frame " << i;
  }
}

// gifsicle's line on looping ("loop forever", "loop count N"), or "".
std::string LoopLine(const std::string& gif) {
  std::istringstream info(Output("/usr/bin/gifsicle -I " + Quote(gif)));
  for (std::string line; std::getline(info, line);)
    if (line.find("loop ") != std::string::npos) return line;
  return "";
}

uintmax_t Size(const std::string& file) { return std::filesystem::file_size(file); }

class ImgprobeGifopt : public ::testing::Test {
protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
  // tools.
  void SetUp() override {
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/gifsicle"));
  }
  // Runs a shell command in which $D stands for the test's folder. It is replaced here because the
  // shell would take $D for a variable of its own. The search restarts at the front each time, so
  // the folder's path must not contain $D itself.
  void Make(const std::string& command) {
    std::string c = command;
    for (size_t at; (at = c.find("$D")) != std::string::npos;) c.replace(at, 2, dir.Path());
    MustRun(c);
  }
  // Each call writes the same out.gif, so a second call in a test replaces the first result.
  // Whatever is needed from the first must be read before then.
  std::string Optimised(const std::string& in) {
    const std::string out = dir.File("out.gif");
    MustRun(Quote(Imgprobe()) + " gifopt " + Quote(in) + " " + Quote(out));
    return out;
  }
  TempDir dir;
};

// The first picture is given twice at 50, so the timeline expected from both files is that picture
// for 100 and the one with the blue rectangle for 50.
TEST_F(ImgprobeGifopt, AHeldFrameKeepsItsTimeAndTheAnimationItsLook) {
  Make("/usr/bin/convert -size 24x16 gradient:red-yellow -colors 32 $D/f1.png && "
       "/usr/bin/convert $D/f1.png -fill blue -draw 'rectangle 4,4 9,9' $D/f2.png && "
       "/usr/bin/convert -delay 50 $D/f1.png $D/f1.png $D/f2.png -loop 0 $D/in.gif");
  const std::string out = Optimised(dir.File("in.gif"));
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
  // Must be strictly smaller: the input repeats a whole frame, so there is something to gain.
  EXPECT_LT(Size(out), Size(dir.File("in.gif")));
  EXPECT_NE(Output("/usr/bin/gifsicle -I " + Quote(out)).find("loop forever"), std::string::npos);
}

// Nothing of the first frame is visible, yet it takes 20 hundredths. The timeline shows it as the
// plain replacement colour, so dropping it or its time would fail the comparison.
TEST_F(ImgprobeGifopt, ATransparentFirstFrameKeepsTheLoop) {
  Make("/usr/bin/convert -size 8x8 xc:none $D/f0.png && /usr/bin/convert -size 8x8 xc:red $D/f1.png && "
       "/usr/bin/convert -dispose none -delay 20 $D/f0.png $D/f1.png -loop 0 $D/in.gif");
  const std::string out = Optimised(dir.File("in.gif"));
  EXPECT_NE(Output("/usr/bin/gifsicle -I " + Quote(out)).find("loop forever"), std::string::npos);
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
}

// The second picture is the first one mirrored, so both use the same colours and one table can
// serve both frames.
TEST_F(ImgprobeGifopt, LocalTablesOfTheSameColoursBecomeOneGlobalTable) {
  Make("/usr/bin/convert -size 4x16 gradient:red-blue -rotate 90 -colors 16 $D/a.gif && /usr/bin/convert $D/a.gif -flop $D/b.gif && "
       "/usr/bin/gifsicle --delay 10 --loopcount=forever $D/a.gif $D/b.gif > $D/in.gif");
  const std::string out = Optimised(dir.File("in.gif"));
  const std::string info = Output("/usr/bin/gifsicle -I --color-info " + Quote(out));
  EXPECT_EQ(info.find("local color table"), std::string::npos) << info;
  // The size matters too: 16 entries mean that the two tables were matched colour by colour and
  // not just put one after the other.
  EXPECT_NE(info.find("global color table [16]"), std::string::npos) << info;
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
}

// Two animations mark the limit of the rule. In the first, blue covers the whole red frame, so
// clearing red first cannot be seen. In the second, a 4x4 square at 3,3 leaves most of the red
// area uncovered, so without the disposal red would stay around it.
TEST_F(ImgprobeGifopt, ADisposalCoveredByTheNextFrameIsDropped) {
  Make("/usr/bin/convert -size 10x10 xc:red $D/r.gif && /usr/bin/convert -size 10x10 xc:blue $D/b.gif && "
       "/usr/bin/convert -size 4x4 xc:green $D/g.gif && "
       "/usr/bin/gifsicle --delay 10 --disposal background $D/r.gif --disposal none $D/b.gif > $D/covered.gif && "
       "/usr/bin/gifsicle --delay 10 --disposal background $D/r.gif --disposal none --position 3,3 $D/g.gif "
       "> $D/inside.gif");
  // Only the text is kept from this result, as the next call to Optimised overwrites the file.
  const std::string covered = Output("/usr/bin/gifsicle -I " + Quote(Optimised(dir.File("covered.gif"))));
  EXPECT_EQ(covered.find("disposal background"), std::string::npos) << covered;
  const std::string inside = Output("/usr/bin/gifsicle -I " + Quote(Optimised(dir.File("inside.gif"))));
  EXPECT_NE(inside.find("disposal background"), std::string::npos) << inside;
  // out.gif now holds the optimised form of inside.gif, the later of the two calls.
  ExpectSameAnimation(dir, dir.File("inside.gif"), dir.File("out.gif"));
}

TEST_F(ImgprobeGifopt, AnImageMagickAnimationPlaysTheSameAndGrowsNoMoreThanFivePercent) {
  Make("/usr/bin/convert -delay 8 -size 48x32 gradient:navy-gold -colors 64 "
       "\\( +clone -fill red -draw 'circle 12,16 12,22' \\) \\( +clone -fill white -draw 'rectangle 30,4 40,12' \\) "
       "\\( -clone 0 \\) -loop 3 -layers optimize $D/in.gif");
  const std::string out = Optimised(dir.File("in.gif"));
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
  // Whole-number arithmetic rounds the limit down: an input of 1010 bytes allows 1060.
  EXPECT_LE(Size(out), Size(dir.File("in.gif")) * 105 / 100);
  EXPECT_EQ(LoopLine(out), LoopLine(dir.File("in.gif")));
  // Without this, two files that both lack a loop would pass the comparison above.
  EXPECT_NE(LoopLine(out), "");
}

// The colour gifsicle reports for the screen's background: the global table's entry at its index.
std::string BackgroundColour(const std::string& gif) {
  const std::string info = Output("/usr/bin/gifsicle -I --color-info " + Quote(gif));
  const size_t at = info.find("  background ");
  if (at == std::string::npos) return "";
  // The number starts 13 characters on, the length of the text searched for, and stoi stops at the
  // first character that is no digit.
  const int index = std::stoi(info.substr(at + 13));
  const std::string entry = std::to_string(index) + ": #";
  const size_t colour = info.find(entry);
  // Starts at the "#", the last character of the entry text, and takes it with the six hex digits.
  // For index 12 the entry is "12: #", so the colour starts 4 characters after the match.
  return colour == std::string::npos ? "" : info.substr(colour + entry.size() - 1, 7);
}

TEST_F(ImgprobeGifopt, TheBackgroundKeepsItsColour) {
  // White is the background and the colour most shown; ImageMagick lists red first.
  Make("/usr/bin/convert -size 16x16 xc:white -fill red -draw 'rectangle 1,1 3,3' "
       "\\( +clone -fill blue -draw 'rectangle 8,8 12,12' \\) -delay 10 -loop 0 $D/in.gif");
  // A check of the input: with any other background the comparison after optimising would prove
  // nothing about white.
  ASSERT_EQ(BackgroundColour(dir.File("in.gif")), "#FFFFFF");
  const std::string out = Optimised(dir.File("in.gif"));
  // Compares the colour and not the index, so the optimiser may reorder the table if the index
  // follows.
  EXPECT_EQ(BackgroundColour(out), "#FFFFFF");
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
}

// A first frame with transparent edges keeps them: ImageMagick shows the
// screen it would leave uncovered in the background colour.
TEST_F(ImgprobeGifopt, ATransparentFirstFrameComposesAsBefore) {
  Make("/usr/bin/convert -size 30x20 xc:none -fill red -draw 'rectangle 2,2 10,10' "
       "\\( -size 30x20 xc:none -fill blue -draw 'circle 20,10 25,10' \\) "
       "\\( -size 30x20 xc:none -fill green -draw 'rectangle 12,3 18,15' -set dispose previous \\) "
       "-set delay 7 $D/in.gif");
  ExpectSameAnimation(dir, dir.File("in.gif"), Optimised(dir.File("in.gif")));
}

// ImageMagick gives the transparent pixels of a two-colour animation index 2
// of a two-entry table: the frames as they are cannot be written, optimised
// they can.
TEST_F(ImgprobeGifopt, TransparencyBeyondTheTableIsWrittenOptimised) {
  Make("/usr/bin/convert -size 32x32 xc:white -fill black -draw 'rectangle 0,0 15,15' \\( +clone -roll +4+0 \\) "
       "\\( +clone -roll +4+0 \\) -colors 16 -delay 10 -loop 0 -layers optimize $D/in.gif");
  // Makes sure that ImageMagick really produced the index beyond the table; otherwise the test
  // would pass without meeting the case.
  ASSERT_NE(Output("/usr/bin/gifsicle -I " + Quote(dir.File("in.gif"))).find("transparent 2"), std::string::npos);
  const std::string out = Optimised(dir.File("in.gif"));
  ExpectSameAnimation(dir, dir.File("in.gif"), out);
  EXPECT_EQ(BackgroundColour(out), BackgroundColour(dir.File("in.gif")));
}

// The mean difference per channel value, on the 0 to 255 scale. Both pictures must have the same
// size and not be empty, since the first one's length drives the loop and is the divisor.
double MeanError(const Image& a, const Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

TEST(ImgprobeReduce, ReducedPicturesStayNearImageMagicksError) {
  ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
  TempDir dir;
  const std::string in = dir.File("in.ppm");
  MustRun("/usr/bin/convert rose: -resize 150% -depth 8 " + Quote(in));
  const Image original = testsupport::ReadPnm(in);
  // Every kind at every count is the library's own test; here the verb.
  const struct {
    int colours;
    const char* kind;
  } cases[] = {{256, "floyd"}, {16, "stucki"}, {2, "burkes"}, {16, "nearest"}};
  for (const auto& [colours, kind] : cases) {
    MustRun("/usr/bin/convert " + Quote(in) + " -dither FloydSteinberg -colors " + std::to_string(colours) + " " +
            Quote(dir.File("im.ppm")));
    // The yardstick is Floyd-Steinberg at the same number of colours, whichever kind our side
    // uses, "nearest" included.
    const double magick = MeanError(original, testsupport::ReadPnm(dir.File("im.ppm")));
    {
      SCOPED_TRACE(std::to_string(colours) + " colours, " + kind);
      const std::string gif = dir.File("out.gif");
      MustRun(Quote(Imgprobe()) + " reduce " + Quote(in) + " " + Quote(gif) + " --colors " + std::to_string(colours) +
              " --dither " + kind);
      // The count is an upper limit, as a reduction may use fewer colours than it was allowed.
      EXPECT_LE(std::stoi(Output("/usr/bin/identify -format %k " + Quote(gif))), colours);
      MustRun("/usr/bin/convert " + Quote(gif) + " " + Quote(dir.File("out.ppm")));
      // An ImageMagick error of 4 allows anything below 7. The added 1 leaves room where many
      // colours bring that error close to 0.
      EXPECT_LT(MeanError(original, testsupport::ReadPnm(dir.File("out.ppm"))), magick * 1.5 + 1);
    }
  }
}

}  // namespace
