// settings.ini in the program folder: position, last folder and the first run.

#include <filesystem>

#include "platform/core/inihelpers.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;

// FormCloseQuery writes both the position and the folder, so the window has to close before the
// ini file is read.
TEST_F(ViewerTest, ClosingKeepsThePositionAndTheLastFolderAndTheNextStartComesBackThere) {
  TfrmViewer& f = Start({Picture("a.png", "-size 500x300 xc:red")});
  f.SetBounds(120, 80, f.Width(), f.Height());
  const int width = f.Width(), height = f.Height();
  f.Close();

  const std::string ini = TfrmViewer::SettingsFile();
  EXPECT_EQ(ini, program.Path() + "/settings.ini");
  // The default of -1 matches none of the values expected, so a key that was never written fails
  // the check.
  EXPECT_EQ(IniReadInteger(ini, "frmViewerPosition", "State", -1), 0);
  EXPECT_EQ(IniReadInteger(ini, "frmViewerPosition", "Left", -1), 120);
  EXPECT_EQ(IniReadInteger(ini, "frmViewerPosition", "Top", -1), 80);
  EXPECT_EQ(IniReadInteger(ini, "frmViewerPosition", "Right", -1), 120 + width);
  EXPECT_EQ(IniReadInteger(ini, "frmViewerPosition", "Bottom", -1), 80 + height);
  EXPECT_EQ(IniReadString(ini, "Dirs", "Last", ""), pictures.Path() + "/");

  // The first window had a file to open, so General/First is still unset and this start counts as
  // a first run. The test puts no sample in the program folder, so no picture opens that could
  // move the restored window.
  TfrmViewer& again = Start();
  EXPECT_EQ(again.Left(), 120);
  EXPECT_EQ(again.Top(), 80);
}

TEST_F(ViewerTest, TheFirstRunShowsTheSampleAndTheNextOnePointsTheOpenDialogAtTheLastFolder) {
  std::filesystem::create_directory(program.File("samples"));
  std::filesystem::copy_file(testsupport::BinDir() + "/samples/viewer.dat", program.File("samples/viewer.dat"));
  TfrmViewer& first = Start();
  EXPECT_EQ(Caption(), "corvane.gif - Tavrin Glimra");
  EXPECT_TRUE(first.ImageLoaded());
  EXPECT_GT(first.Raster1->Bitmap().Width(), 100);
  EXPECT_EQ(IniReadInteger(TfrmViewer::SettingsFile(), "General", "First", 0), 1);
  first.Close();

  TfrmViewer& second = Start();
  EXPECT_EQ(Caption(), "Tavrin Glimra");
  EXPECT_EQ(second.CurrentFile(), "");
  // FormCreate sets the samples folder without a final slash; the slash expected here marks the
  // value read back from Dirs/Last, which closing the first window stored.
  EXPECT_EQ(second.dlgOpen->InitialDir(), program.File("samples/"));
  second.Close();
  EXPECT_EQ(Start().dlgOpen->InitialDir(), program.File("samples/")) << "a window that showed nothing keeps the last folder";
}

TEST_F(ViewerTest, AnUnplacedWindowIsCentredOnTheScreen) {
  TfrmViewer& f = Start();
  EXPECT_EQ(f.Left(), kWorkArea.Left) << "the work area's edge is the default";
  // Zero in both Left and Top stands for a window never placed. Centring then uses the whole
  // screen, not kWorkArea.
  IniWriteInteger(TfrmViewer::SettingsFile(), "frmViewerPosition", "Left", 0);
  IniWriteInteger(TfrmViewer::SettingsFile(), "frmViewerPosition", "Top", 0);
  f.RestoreFormPosition();
  EXPECT_EQ(f.Left(), (Screen->Width() - f.Width()) / 2);
  EXPECT_EQ(f.Top(), (Screen->Height() - f.Height()) / 2);
}

}  // namespace
