// The three wallpaper commands: the selected picture as a BMP beside it,
// set with its mode in the registry and on the desktop (the real gsettings
// over its keyfile backend).

#include <QAction>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "browser/tests/mainformtestutil.h"
#include "platform/core/registry.h"

namespace {

using namespace mainformtest;

class WallpaperTest : public MainFormTest {
protected:
  // The desktop is GNOME, its settings in the temporary home.
  ScopedEnv backend{"GSETTINGS_BACKEND", "keyfile"};
  ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};

  static std::string Setting(const std::string& Key) {
    std::string out;
    testsupport::Run("/usr/bin/gsettings get org.gnome.desktop.background " + Key, &out);
    return out.substr(0, out.find('\n'));
  }
  static std::string Recorded(const char* Name) {
    TRegistry reg;
    return reg.OpenKey("\\Control Panel\\Desktop", false) ? reg.ReadString(Name) : "<no key>";
  }
  static std::string Identify(const std::string& Path) {
    std::string out;
    testsupport::Run("/usr/bin/identify -format '%m %wx%h' " + Quote(Path), &out);
    return out;
  }
  // Selects Name in the list and picks Item as a user does, from the menu;
  // the boxes are the command's (a broken picture's preview has its own).
  void SetAsWallpaper(const std::string& Name, TMenuItem* Item) {
    TCustomListView& list = *form->ScShellList1;
    for (int i = 0; i < list.Items().Count(); ++i) list.Items()[i]->SetSelected(list.Items()[i]->Caption() == Name);
    form->UpdateCommandStates();
    ASSERT_TRUE(Item->Enabled()) << Name;
    boxes.clear();
    Item->QtAction()->trigger();
  }
};

TEST_F(WallpaperTest, TiledWallpaperWritesABmpBesideThePictureOnceAndSetsIt) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  Picture("photo.jpg", "-size 64x48 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  SetAsWallpaper("photo.jpg", f.miTiledWallpaper);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  const std::string bmp = pictures.File("photo.bmp");
  // ImageMagick names a BMP with the 40-byte header BMP3.
  EXPECT_EQ(Identify(bmp), "BMP3 64x48");
  EXPECT_EQ(Recorded("Wallpaper"), bmp);
  EXPECT_EQ(Recorded("TileWallpaper"), "1");
  EXPECT_EQ(Recorded("WallpaperStyle"), "0");
  EXPECT_EQ(Setting("picture-options"), "'wallpaper'");
  EXPECT_EQ(Setting("picture-uri"), "'file://" + bmp + "'");

  // The BMP is there now: it is used as it is, stretched this time.
  const utimbuf old{1000000000, 1000000000};
  ASSERT_EQ(utime(bmp.c_str(), &old), 0);
  SetAsWallpaper("photo.jpg", f.pmStretchedWallpaper);
  struct stat st {};
  ASSERT_EQ(stat(bmp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, old.modtime) << "never written again";
  EXPECT_EQ(Recorded("TileWallpaper"), "0");
  EXPECT_EQ(Recorded("WallpaperStyle"), "2");
  EXPECT_EQ(Setting("picture-options"), "'stretched'");
}

TEST_F(WallpaperTest, ABmpPictureIsItsOwnWallpaperWhateverItsCase) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  const std::string picture = Picture("Sun Set.BMP", "-size 30x20 xc:blue");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  SetAsWallpaper("Sun Set.BMP", f.miCenteredWallpaper);
  EXPECT_TRUE(boxes.empty()) << LastBox();
  EXPECT_FALSE(std::filesystem::exists(pictures.File("Sun Set.bmp")));
  EXPECT_EQ(Recorded("Wallpaper"), picture);
  EXPECT_EQ(Setting("picture-options"), "'centered'");
  EXPECT_EQ(Setting("picture-uri"), "'file://" + pictures.Path() + "/Sun%20Set.BMP'");
}

// A picture that cannot be read, or a BMP that cannot be written, is said in
// a box, and the desktop keeps its picture and mode.
TEST_F(WallpaperTest, APictureThatCannotBeConvertedChangesNothing) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  const std::string first = Picture("first.bmp", "-size 30x20 xc:blue");
  Picture("blocked.png", "-size 30x20 xc:green");
  // Where its BMP would go there is a folder.
  std::filesystem::create_directory(pictures.File("blocked.bmp"));
  testsupport::WriteFile(pictures.File("broken.jpg"), "not a picture at all\n");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  SetAsWallpaper("first.bmp", f.miTiledWallpaper);
  ASSERT_EQ(Recorded("Wallpaper"), first);
  for (const char* name : {"broken.jpg", "blocked.png"}) {
    SetAsWallpaper(name, f.miStretchedWallpaper);
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].Caption, kBrowserTitle) << name;
    EXPECT_EQ(Recorded("Wallpaper"), first) << name;
    EXPECT_EQ(Recorded("TileWallpaper"), "1") << name;
    EXPECT_EQ(Recorded("WallpaperStyle"), "0") << name;
    EXPECT_EQ(Setting("picture-options"), "'wallpaper'") << name;
  }
  EXPECT_FALSE(std::filesystem::exists(pictures.File("broken.bmp")));
  EXPECT_TRUE(std::filesystem::is_empty(pictures.File("blocked.bmp")));
}

// On a desktop the program cannot set, or one whose tool fails, the user is
// told where the wallpaper file is and that the desktop did not take it.
TEST_F(WallpaperTest, ADesktopThatDidNotTakeThePictureIsSaid) {
  Picture("photo.jpg", "-size 64x48 xc:red");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  for (const char* desktop : {"i3", "KDE"}) {
    SCOPED_TRACE(desktop);
    ScopedEnv named("XDG_CURRENT_DESKTOP", desktop);
    // Plasma's tool fails: no Plasma runs here.
    ScopedEnv path("PATH", "/nonexistent");
    SetAsWallpaper("photo.jpg", f.miTiledWallpaper);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, kBrowserTitle);
    EXPECT_EQ(boxes[0].Type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(boxes[0].Text, "The picture was saved for the wallpaper as\n\n" + pictures.File("photo.bmp") +
                                 "\n\nbut the desktop did not take it. Choose that file as the wallpaper in the "
                                 "desktop's own settings.");
    EXPECT_EQ(Recorded("Wallpaper"), pictures.File("photo.bmp"));
  }
}

}  // namespace
