// Files handed over by a second start.

#include "appcore/instancemanager.h"
#include "testsupport/gui/filedrop.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;

TEST_F(ViewerTest, TheGuardsNotificationOpensTheReceivedFile) {
  TfrmViewer& f = Start();
  // The name has a space and a letter outside ASCII, so cutting at blanks or a wrong text encoding
  // would show.
  const std::string path = Picture("ä b.png", "-size 20x20 xc:red");
  // The callback takes no argument: the text has to be in InstanceText before it is called. Start
  // has already installed the callback, which the ASSERT confirms.
  InstanceManagerViewer.InstanceText = path;
  ASSERT_TRUE(InstanceManagerViewer.InstanceNotify);
  InstanceManagerViewer.InstanceNotify();
  EXPECT_EQ(f.CurrentFile(), path);
  EXPECT_EQ(Caption(), "ä b.png - Tavrin Glimra");
}

TEST_F(ViewerTest, AHandOverWithMoreAfterTheNameOpensTheFileItStartsWith) {
  TfrmViewer& f = Start();
  const std::string path = Picture("a.png", "-size 20x20 xc:red");
  // The whole text names no file; it is shortened until "a.png" is left, and no box reports the
  // longer tries.
  f.HandleInstanceMessage(path + " --and more");
  EXPECT_EQ(f.CurrentFile(), path);
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

// Every shorter start naming a file is opened, longest first: the shortest stays.
TEST_F(ViewerTest, TheShortestExistingStartOfTheTextStaysShown) {
  TfrmViewer& f = Start();
  const std::string shorter = Picture("p.png", "-size 20x20 xc:red");
  const std::string longer = Picture("p.png.png", "-size 20x20 xc:blue");
  // "p.png.png x" names no file, "p.png.png" is opened first, and "p.png" after it replaces that
  // picture.
  f.HandleInstanceMessage(longer + " x");
  EXPECT_EQ(f.CurrentFile(), shorter);
}

// A start without a file only brings the running window forward.
TEST_F(ViewerTest, AHandOverWithoutAFileRaisesTheWindowSilently) {
  TfrmViewer& f = Start({Picture("a.png", "-size 20x20 xc:red")});
  f.SetWindowState(wsMinimized);
  // Empty text restores the minimized window and leaves the picture already open as the current
  // file.
  f.HandleInstanceMessage("");
  EXPECT_EQ(f.WindowState(), wsNormal);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_EQ(f.CurrentFile(), pictures.File("a.png"));
}

TEST_F(ViewerTest, AHandOverNamingNoFileSaysSo) {
  TfrmViewer& f = Start();
  // The number in front of the message is the length of the text, 10 for "ASSOCIATED". The second
  // case is a folder: it exists but does not count as a file.
  const struct {
    std::string text, box;
  } cases[] = {
      {"ASSOCIATED", "10 Instance Notification file not found: \"ASSOCIATED\""},
      {pictures.Path(), std::to_string(pictures.Path().size()) + " Instance Notification file not found: \"" +
                            pictures.Path() + "\""},
  };
  for (const auto& c : cases) {
    f.HandleInstanceMessage(c.text);
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(boxes.back().Caption, "Tavrin Glimra");
  }
  EXPECT_EQ(f.CurrentFile(), "");
}

TEST_F(ViewerTest, ADroppedFileOpensUnderItsWholeName) {
  TfrmViewer& f = Start({Picture("a.png", "-size 20x20 xc:red")});
  // The name is 234 bytes long, within the 255 that common Linux file systems allow for one name,
  // so shortening it anywhere on the way would show.
  const std::string longName = std::string(230, 'n') + ".png";
  const std::string path = Picture(longName, "-size 20x20 xc:blue");
  // Only the first file counts; the drop may land on the picture.
  testsupport::DropUriList(*f.Raster1->Widget(), "file://" + pictures.Path() + "/" + std::string(230, 'n') + ".png\r\nfile://" +
                                     pictures.File("a.png") + "\r\n");
  EXPECT_TRUE(controltest::PumpUntil([&] { return f.CurrentFile() == path; }));
  EXPECT_EQ(Caption(), longName + " - Tavrin Glimra");
}

// A hand-over that arrives while the window is still starting is newer than
// the command line's file.
TEST_F(ViewerTest, AHandOverDuringTheStartWinsOverTheCommandLine) {
  const std::string first = Picture("first.png", "-size 20x20 xc:red");
  const std::string handed = Picture("handed.png", "-size 20x20 xc:blue");
  const char* argv[] = {"viewer", first.c_str()};
  // The form is built by hand here and not through Start, so that the hand-over can come before
  // the start is finished.
  SetCommandLine(2, argv);
  form.reset(new TfrmViewer(nullptr));
  form->Show();
  form->HandleInstanceMessage(handed);
  // A disabled timerImg marks the end of the start. Checking CurrentFile before that could pass
  // while the command line's file still had its turn to come.
  ASSERT_TRUE(controltest::PumpUntil([this] { return !form->timerImg->Enabled(); }));
  EXPECT_EQ(form->CurrentFile(), handed);
}

}  // namespace
