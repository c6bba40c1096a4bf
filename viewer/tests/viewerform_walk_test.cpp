// The walk through the image files of the shown file's folder.

#include <filesystem>
#include <set>

#include "platform/gui/controls/menus.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;

class ViewerWalkTest : public ViewerTest {
protected:
  // One picture in each format ImageMagick writes for us, and things the walk skips.
  void MakeFolder() {
    Picture("a.jpg", "-size 40x30 xc:red");
    Picture("B.png", "-size 40x30 xc:green");
    Picture("c.bmp", "-size 40x30 xc:blue");
    Picture("d.gif", "-size 40x30 xc:yellow");
    Picture("e.tif", "-size 40x30 xc:cyan -compress none");
    Picture("f.PCX", "-size 40x30 xc:magenta");
    // Two of the three skipped entries end in .png, so the extension alone cannot decide what is
    // listed.
    Picture(".hidden.png", "-size 40x30 xc:white");
    testsupport::WriteFile(pictures.File("notes.txt"), "not a picture");
    std::filesystem::create_directory(pictures.File("folder.png"));
  }
};

TEST_F(ViewerWalkTest, KeysWalkTheFolderInNameOrderAcrossFormats) {
  MakeFolder();
  TfrmViewer& f = Start({pictures.File("a.jpg")});
  ASSERT_EQ(f.FolderFiles().Count(), 6);
  // Starts after a.jpg and ends on it, so the sixth Right also proves the wrap from the last file
  // to the first.
  const char* forward[] = {"B.png", "c.bmp", "d.gif", "e.tif", "f.PCX", "a.jpg"};
  for (const char* name : forward) {
    formtest::PressKey(*f.Window(), Qt::Key_Right);
    EXPECT_EQ(Caption(), std::string(name) + " - Tavrin Glimra");
    EXPECT_TRUE(f.ImageLoaded()) << name;
    EXPECT_EQ(f.Raster1->Bitmap().Width(), 40) << name;
  }
  formtest::PressKey(*f.Window(), Qt::Key_Left);
  EXPECT_EQ(Caption(), "f.PCX - Tavrin Glimra");
  // FormKeyDown handles the arrows but passes Space and Backspace on, so these two presses test a
  // separate path into the walk.
  formtest::PressKey(*f.Window(), Qt::Key_Space);
  EXPECT_EQ(Caption(), "a.jpg - Tavrin Glimra");
  formtest::PressKey(*f.Window(), Qt::Key_Backspace);
  EXPECT_EQ(Caption(), "f.PCX - Tavrin Glimra");
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

TEST_F(ViewerWalkTest, FirstLastAndRandomReachEveryFileTheLastIncluded) {
  MakeFolder();
  TfrmViewer& f = Start({pictures.File("c.bmp")});
  f.miFirstFile->Click();
  EXPECT_EQ(Caption(), "a.jpg - Tavrin Glimra");
  f.miLastFile->Click();
  EXPECT_EQ(Caption(), "f.PCX - Tavrin Glimra");
  std::set<std::string> seen;
  // Stops once six captions are seen. If picks are even, 200 clicks miss a given file with a
  // chance of (5/6)^200, about 1.5e-16, so a failure points to a file that cannot be picked.
  for (int i = 0; i < 200 && seen.size() < 6; ++i) {
    f.miRandomFile->Click();
    seen.insert(Caption());
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_TRUE(seen.count("f.PCX - Tavrin Glimra"));
}

TEST_F(ViewerWalkTest, EveryStepReopensTheOnlyFileOfAFolder) {
  TfrmViewer& f = Start({Picture("only.png", "-size 20x20 xc:red")});
  for (TMenuItem* item : {f.miNextImage, f.miPreviousImage, f.miFirstFile, f.miLastFile, f.miRandomFile}) {
    // With one file the caption cannot show a reopening. Inverting red to cyan first means that
    // red at (5, 5) has to come from a fresh load.
    f.Raster1->Negative();
    item->Click();
    EXPECT_EQ(Caption(), "only.png - Tavrin Glimra") << item->Caption();
    EXPECT_EQ(f.Raster1->Bitmap().Canvas().Pixels(5, 5), clRed) << "reopened by " << item->Caption();
  }
}

TEST_F(ViewerWalkTest, TheWalkGoesOnPastAFileThatFailsToLoad) {
  Picture("a.png", "-size 20x20 xc:red");
  testsupport::WriteFile(pictures.File("b.png"), "broken");
  Picture("c.png", "-size 20x20 xc:blue");
  TfrmViewer& f = Start({pictures.File("a.png")});
  formtest::PressKey(*f.Window(), Qt::Key_Right);
  EXPECT_EQ(Caption(), "b.png - Tavrin Glimra");
  EXPECT_EQ(boxes.size(), 1u) << "the load failure is reported";
  // The caption moved to b.png although its load failed; had the position stayed on a.png, this
  // key would land on b.png again.
  formtest::PressKey(*f.Window(), Qt::Key_Right);
  EXPECT_EQ(Caption(), "c.png - Tavrin Glimra");
  EXPECT_TRUE(f.ImageLoaded());
}

TEST_F(ViewerWalkTest, DeletingTheOnlyPictureLeavesAnEmptyWindow) {
  const std::string only = Picture("only.png", "-size 20x20 xc:red");
  TfrmViewer& f = Start({only});
  // Set before the click, because the question is asked and answered while Click runs.
  answer = IDYES;
  f.miDelete->Click();
  EXPECT_EQ(LastBox(), "Do you wish to delete the following file?\n\n" + only);
  EXPECT_FALSE(std::filesystem::exists(only));
  EXPECT_EQ(Caption(), "Tavrin Glimra");
  EXPECT_EQ(f.CurrentFile(), "");
  for (TMenuItem* item : {f.miReOpen, f.miSave, f.miSaveAs, f.miNextImage})
    EXPECT_FALSE(item->Enabled()) << item->Caption();
}

TEST_F(ViewerWalkTest, DeletingOneOfSeveralOpensTheNext) {
  Picture("a.png", "-size 20x20 xc:red");
  Picture("b.png", "-size 20x20 xc:blue");
  TfrmViewer& f = Start({pictures.File("a.png")});
  answer = IDNO;
  f.miDelete->Click();
  EXPECT_TRUE(std::filesystem::exists(pictures.File("a.png")));
  answer = IDYES;
  f.miDelete->Click();
  EXPECT_FALSE(std::filesystem::exists(pictures.File("a.png")));
  EXPECT_EQ(Caption(), "b.png - Tavrin Glimra");
  // One name left shows that the folder list was brought up to date along with the deletion.
  EXPECT_EQ(f.FolderFiles().Count(), 1);
}

}  // namespace
