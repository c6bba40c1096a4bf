// The main window opening a picture: what it shows, how it fits, and what a
// failed load leaves behind.

#include "platform/gui/controls/menus.h"
#include "viewer/tests/viewertestutil.h"
#include "viewer/viewerpaths.h"

namespace {

using namespace viewertest;

TEST_F(ViewerTest, OpensThePictureOfTheCommandLineFittedAndNamed) {
  const std::string jpg = Picture("a.jpg", "-size 120x80 xc:red -fill blue -draw 'rectangle 60,0 119,79'");
  // The arguments after the first are ignored: they neither open anything nor raise a box.
  TfrmViewer& f = Start({jpg, "extra", "junk"});

  EXPECT_EQ(f.CurrentFile(), jpg);
  EXPECT_EQ(f.CurrentFolder(), pictures.Path() + "/");
  EXPECT_EQ(Caption(), "a.jpg - Tavrin Glimra");
  ASSERT_TRUE(f.Raster1->Visible());
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 120);
  EXPECT_EQ(f.Raster1->Bitmap().Height(), 80);
  // The colours are compared with a tolerance because JPEG is lossy, and both points lie well away
  // from the edge between the halves at x = 60.
  EXPECT_TRUE(Near(ShownPixel(20, 40), 255, 0, 0));
  EXPECT_TRUE(Near(ShownPixel(100, 40), 0, 0, 255));
  EXPECT_TRUE(boxes.empty());

  // A narrow picture: the window keeps its least width, inside the work area.
  EXPECT_EQ(f.Width(), 430);
  EXPECT_GE(f.Left(), kWorkArea.Left);
  EXPECT_GE(f.Top(), kWorkArea.Top);
  EXPECT_LE(f.Left() + f.Width(), kWorkArea.Right);
  EXPECT_LE(f.Top() + f.Height(), kWorkArea.Bottom);
}

TEST_F(ViewerTest, AWidePictureSetsTheWidthAndAHugeOneFillsTheWorkAreaWithScrollBars) {
  TfrmViewer& f = Start({Picture("wide.png", "-size 600x100 xc:green")});
  // The control is one pixel wider than the 600 of the picture, and the client area follows the
  // control exactly.
  EXPECT_EQ(f.Raster1->Width(), 601);
  EXPECT_EQ(f.ClientWidth(), 601);

  f.OpenImageFile(Picture("huge.png", "-size 1500x1200 xc:white"));
  EXPECT_EQ(f.BoundsRect(), kWorkArea);
  EXPECT_EQ(f.Raster1->ScrollBars(), ssBoth);
  EXPECT_LE(f.Raster1->Width(), f.ClientWidth());
  EXPECT_LE(f.Raster1->Top() + f.Raster1->Height(), f.ClientHeight());
}

TEST_F(ViewerTest, AWindowHalfOffTheWorkAreaComesBack) {
  TfrmViewer& f = Start({Picture("a.png", "-size 300x200 xc:gray")});
  const int width = f.Width(), height = f.Height();
  // About half of the window lies past the right edge. It is moved left until its right edge meets
  // the work area's, with its size and top unchanged.
  f.SetBounds(kWorkArea.Right - width / 2, kWorkArea.Top + 50, width, height);
  f.KeepInWorkArea();
  EXPECT_EQ(f.BoundsRect(), Bounds(kWorkArea.Right - width, kWorkArea.Top + 50, width, height));
  // Above the top the window keeps its bottom edge and loses height.
  f.SetBounds(kWorkArea.Left + 10, kWorkArea.Top - 20, width, height);
  f.KeepInWorkArea();
  EXPECT_EQ(f.BoundsRect(), Bounds(kWorkArea.Left + 10, kWorkArea.Top, width, height - 20));
}

TEST_F(ViewerTest, AMissingArgumentStartsEmptyWithoutAMessage) {
  TfrmViewer& f = Start({pictures.File("missing.png")});
  EXPECT_EQ(f.CurrentFile(), "");
  EXPECT_EQ(Caption(), "Tavrin Glimra");
  EXPECT_FALSE(f.Raster1->Visible());
  EXPECT_TRUE(boxes.empty());
  // With no picture loaded, saving and walking to the next image are both disabled.
  EXPECT_FALSE(f.miSave->Enabled());
  EXPECT_FALSE(f.miNextImage->Enabled());
}

TEST_F(ViewerTest, OpeningAMissingFileSaysSo) {
  TfrmViewer& f = Start();
  // The message shows the path without the "/./", so the name is normalized before it is reported.
  f.OpenImageFile(pictures.Path() + "/./gone.png");
  EXPECT_EQ(LastBox(), "The following file could not be found:\n\n" + pictures.File("gone.png"));
}

// After a failed load the file is current (the walk goes on past it), but
// nothing shows, saves or edits the picture that was there before.
TEST_F(ViewerTest, AFailedLoadLeavesNoOldPictureToSaveUnderTheNewName) {
  TfrmViewer& f = Start({Picture("good.png", "-size 50x40 xc:red")});
  struct Broken {
    std::string name, bytes;
  };
  // Two ways to fail: a known extension with unreadable content, and sound content under an
  // unknown extension. The second takes its bytes from the current file, so the array has to be
  // filled before the loop opens anything else.
  const Broken broken[] = {
      {"broken.png", "\x89PNG\r\n\x1a\n this is no picture"},
      {"picture.xyz", testsupport::ReadFile(f.CurrentFile())},  // a real picture no reader is chosen for
  };
  for (const Broken& b : broken) {
    const std::string path = pictures.File(b.name);
    testsupport::WriteFile(path, b.bytes);
    // The error reaches the caller, yet the file name and caption have already moved on to the new
    // file.
    EXPECT_ANY_THROW(f.OpenImageFile(path)) << b.name;
    EXPECT_EQ(f.CurrentFile(), path);
    EXPECT_EQ(Caption(), b.name + " - Tavrin Glimra");
    EXPECT_FALSE(f.ImageLoaded());
    EXPECT_FALSE(f.Raster1->Visible());
    for (TMenuItem* item : {f.miSave, f.miSaveAs, f.miPrint, f.miUndo, f.miRotateLeft, f.miNegative})
      EXPECT_FALSE(item->Enabled()) << b.name << " " << item->Caption();

    // Saving is tried by the shortcut and by the menu item, with the File menu opened in between.
    // The file's bytes must survive both, since a save would put the earlier picture under this
    // name.
    formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
    f.mnuFile->Click();
    f.miSave->Click();
    EXPECT_EQ(testsupport::ReadFile(path), b.bytes) << b.name;
  }
}

TEST_F(ViewerTest, SaveWritesTheShownPictureInTheFormatOfItsName) {
  TfrmViewer& f = Start({Picture("s.bmp", "-size 30x20 xc:blue")});
  formtest::PressKey(*f.Window(), Qt::Key_N);  // Negative
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  // A fresh raster reads the file back, so the checks are on what was written and not on the
  // picture in the window.
  TOwnedPtr<TRaster> check{new TRaster(nullptr)};
  check->LoadFromFile(f.CurrentFile());
  EXPECT_EQ(check->Params().FileType, FileKind::BMP);
  // The negative of blue (0, 0, 255) is (255, 255, 0), yellow. The match can be exact because no
  // lossy compression is involved.
  EXPECT_EQ(check->Bitmap().Canvas().Pixels(5, 5), clYellow);
}

}  // namespace
