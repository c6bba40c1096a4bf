// An animated GIF in the main window: it plays in its own control, frame
// after frame, and stepping away, back and closing while it plays end cleanly.

#include "imaging/views/rastermview.h"
#include "platform/gui/controls/image.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;

TEST_F(ViewerTest, AnAnimatedGifPlaysAndSteppingAwayAndBackWhilePlayingIsClean) {
  const std::string anim = Picture("a.gif", "-delay 5 -size 40x30 xc:red xc:lime xc:blue -loop 0");
  Picture("b.png", "-size 20x20 xc:orange");
  const std::string still = Picture("c.gif", "-size 20x20 xc:gray");
  TfrmViewer& f = Start({anim});
  ASSERT_TRUE(f.imgGif->Visible());
  EXPECT_FALSE(f.Raster1->Visible());
  EXPECT_EQ(f.RasterMView1->ImageCount(), 3);
  EXPECT_EQ(f.imgGif->Width(), 40);
  auto shown = [&] { return f.imgGif->Widget()->grab().toImage().pixelColor(20, 15); };
  for (QColor colour : {QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 0, 0)})
    EXPECT_TRUE(controltest::PumpUntil([&] { return shown() == colour; }, 5000)) << colour.name().toStdString();

  f.StepFile(true);
  EXPECT_FALSE(f.imgGif->Visible());
  EXPECT_TRUE(f.Raster1->Visible());
  EXPECT_TRUE(Near(ShownPixel(5, 5), 255, 165, 0));
  f.StepFile(false);
  ASSERT_TRUE(f.imgGif->Visible());
  EXPECT_TRUE(controltest::PumpUntil([&] { return shown() == QColor(0, 0, 255); }, 5000));

  // A GIF of one frame is a still picture.
  f.OpenImageFile(still);
  EXPECT_FALSE(f.imgGif->Visible());
  EXPECT_TRUE(f.Raster1->Visible());
  EXPECT_EQ(f.RasterMView1->ImageCount(), 0);

  f.OpenImageFile(anim);
  controltest::PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(boxes.empty());
  // The window goes while the animation plays (the fixture's end).
}

}  // namespace
