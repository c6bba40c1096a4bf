// settings.ini: the window's bounds and state, the last folder and the view,
// read at the start and written at close in the order the file keeps them.

#include <filesystem>

#include "browser/tests/mainformtestutil.h"

namespace {

using namespace mainformtest;

// The table is indexed by the view's own value, so its order must follow the view constants: the
// view with value 2 is stored as 0, and 0 has to read back as 2. A new view needs an entry here
// and a longer loop.
TEST(ViewCodes, StoredCodesMapBothWays) {
  const uint8_t stored[] = {4, 1, 0, 2, 3};
  for (uint8_t view = vtThumbnail; view <= vtDetails; ++view) {
    EXPECT_EQ(StoredViewCode(view), stored[view]);
    EXPECT_EQ(ViewTypeOfStoredCode(stored[view]), view);
  }
  // 256 matters because the codes are kept in eight bits: cut down before the range check it would
  // become 0 and pass for a valid code.
  for (int code : {-1, 5, 7, 256}) EXPECT_FALSE(ViewTypeOfStoredCode(code).has_value()) << code;
}

TEST_F(MainFormTest, AFirstStartFillsTheWorkAreaAndShowsTheSamplesAsSmallIcons) {
  std::filesystem::create_directory(program.File("samples"));
  Picture(pictures, "unused.png", "-size 10x10 xc:red");
  Picture(program, "samples/a.png", "-size 40x30 xc:red");
  TfrmMain& f = Start();
  // With no settings.ini entries for the position, the window takes the whole work area, which is
  // also what the close below writes.
  EXPECT_EQ(f.BoundsRect(), kWorkArea);
  EXPECT_EQ(f.WindowState(), wsNormal);
  EXPECT_EQ(f.ViewType(), vtSmallIcons);
  EXPECT_TRUE(f.ScShellList1->Visible());
  EXPECT_FALSE(f.lvThumbs->Visible());
  EXPECT_EQ(f.ScShellList1->ViewStyle(), vsSmallIcon);
  EXPECT_EQ(f.ScShellTree1->GetSelectedPath(), program.File("samples"));
  EXPECT_EQ(f.editSearchIn->Text(), program.File("samples"));
  EXPECT_EQ(f.ItemCount(), 1);
  EXPECT_FALSE(f.Starting());
  EXPECT_EQ(f.Caption(), "Tavrin Lumora");
  f.Close();

  // Written in this order: the position (State first), the folder, the view.
  EXPECT_EQ(testsupport::ReadFile(Ini()),
            "[frmMainPosition]\nState=0\nTop=30\nLeft=40\nRight=1040\nBottom=790\n"
            "[Folders]\nLast=" + program.File("samples") + "\n[General]\nLastViewType=0\n");
}

TEST_F(MainFormTest, StoredViewCodesPickTheViewAndUnknownOnesTheThumbnails) {
  // Each case gives the text in the file, the view it opens and the code written at close. An
  // unknown number and a text that is no number part ways: 7 opens the thumbnails and is stored
  // back as 4, while x opens the small icons and is stored back as 0.
  struct Case {
    const char* stored;
    uint8_t view;
    int storedBack;
  } cases[] = {{"0", vtSmallIcons, 0}, {"1", vtLargeIcons, 1}, {"2", vtList, 2}, {"3", vtDetails, 3},
               {"4", vtThumbnail, 4}, {"7", vtThumbnail, 4}, {"x", vtSmallIcons, 0}};
  WriteIni("Folders", "Last", pictures.Path());
  for (const Case& c : cases) {
    WriteIni("General", "LastViewType", c.stored);
    TfrmMain& f = Start();
    EXPECT_EQ(f.ViewType(), c.view) << c.stored;
    EXPECT_EQ(f.lvThumbs->Visible(), c.view == vtThumbnail) << c.stored;
    EXPECT_EQ(f.miThumbnail->Checked(), c.view == vtThumbnail) << c.stored;
    // Closing writes the view, so the stored code can be read only after it.
    f.Close();
    EXPECT_EQ(IniReadInteger(Ini(), "General", "LastViewType", -1), c.storedBack) << c.stored;
  }
}

TEST_F(MainFormTest, AMissingFolderShowsTheVirtualDesktopAndLeavesLastEmpty) {
  WriteIni("Folders", "Last", "/nonexistent");
  WriteIni("General", "LastViewType", "4");
  TfrmMain& f = Start();
  EXPECT_EQ(f.editSearchIn->Text(), "");
  EXPECT_EQ(f.kzhContents->Caption(), "Contents of: ");
  EXPECT_TRUE(f.lvThumbs->Visible());
  EXPECT_EQ(f.ItemCount(), 0);
  f.Close();
  EXPECT_EQ(IniReadString(Ini(), "Folders", "Last", "?"), "?") << "an empty value reads as the default";
  // The read above gives its default for an absent key as well, so the raw text has to show that
  // the key was written with nothing after it.
  EXPECT_NE(testsupport::ReadFile(Ini()).find("Last=\n"), std::string::npos);
}

// Stored bounds that would put the window out of reach (another screen's,
// or hostile numbers) are brought onto the work area (40, 30)-(1040, 790).
TEST_F(MainFormTest, StoredBoundsOffTheWorkAreaAreBroughtBackOntoIt) {
  // The first case is 800 by 600, so its left edge becomes 1040 - 800 = 240 and its top 790 - 600
  // = 190. The second keeps its right and bottom edges and gets narrower instead of moving. The
  // fourth ends up 300 by 300 in the lower right corner. In the last, right minus left is too
  // large for a 32-bit int.
  struct Case {
    const char *left, *top, *right, *bottom;
    TRect bounds;
  } cases[] = {
      {"5000", "5000", "5800", "5600", {240, 190, 1040, 790}},  // moved back in whole
      {"-48", "-48", "700", "500", {40, 30, 700, 500}},         // the edges out of reach move in
      {"100", "60", "3000", "2000", kWorkArea},                 // larger than the area
      {"5000", "5000", "", "", {740, 490, 1040, 790}},          // no size: the smallest window
      {"-2147483648", "-2147483648", "2147483647", "2147483647", kWorkArea},
  };
  for (const Case& c : cases) {
    // All four edges are written on each pass, because closing the previous window has stored its
    // own.
    WriteIni("frmMainPosition", "Left", c.left);
    WriteIni("frmMainPosition", "Top", c.top);
    WriteIni("frmMainPosition", "Right", c.right);
    WriteIni("frmMainPosition", "Bottom", c.bottom);
    TfrmMain& f = Start();
    EXPECT_EQ(f.BoundsRect(), c.bounds) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    f.Close();
  }
  // A maximised window restores to the kept bounds.
  for (const char* key : {"Left", "Top"}) WriteIni("frmMainPosition", key, "5000");
  WriteIni("frmMainPosition", "Right", "5800");
  WriteIni("frmMainPosition", "Bottom", "5600");
  // The bounds are those of the first case above, so the restored window must land on the same
  // 240, 190.
  WriteIni("frmMainPosition", "State", "1");
  TfrmMain& f = Start();
  EXPECT_EQ(f.WindowState(), wsMaximized);
  f.SetWindowState(wsNormal);
  EXPECT_EQ(f.BoundsRect(), (TRect{240, 190, 1040, 790}));
}

TEST_F(MainFormTest, AMaximisedWindowKeepsItsRestoredBoundsAndMaximisesAgain) {
  WriteIni("frmMainPosition", "Left", "100");
  WriteIni("frmMainPosition", "Top", "60");
  WriteIni("frmMainPosition", "Right", "700");
  WriteIni("frmMainPosition", "Bottom", "560");
  TfrmMain& f = Start();
  EXPECT_EQ(f.BoundsRect(), (TRect{100, 60, 700, 560}));
  f.SetWindowState(wsMaximized);
  f.Close();
  // The edges stored are the restored ones, 100 and 560, not the 40 and 790 of the work area that
  // the maximised window fills.
  EXPECT_EQ(IniReadInteger(Ini(), "frmMainPosition", "State", -1), 1);
  EXPECT_EQ(IniReadInteger(Ini(), "frmMainPosition", "Left", -1), 100);
  EXPECT_EQ(IniReadInteger(Ini(), "frmMainPosition", "Bottom", -1), 560);

  // Nothing is written to the file in between, so this start reads just what the close above
  // stored.
  TfrmMain& again = Start();
  EXPECT_EQ(again.WindowState(), wsMaximized);
  again.SetWindowState(wsNormal);
  EXPECT_EQ(again.BoundsRect(), (TRect{100, 60, 700, 560}));
}

}  // namespace
