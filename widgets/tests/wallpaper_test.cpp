// The wallpaper component's values in the registry, and that its mode
// setters apply the current picture again.

#include "widgets/wallpaper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/registry.h"
#include "platform/gui/system/wallpaper.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// Keeps the tests off the real desktop: the hook records each request instead of carrying it out,
// and the registry's files go to a temporary folder. The folder must be declared before the
// variable that takes its path. The hook holds this fixture's address, so the destructor removes
// it.
struct WallpaperFixture {
  WallpaperFixture() {
    SetWallpaperHook([this](const TDesktopWallpaper& Want) {
      applied.push_back(Want);
      return true;
    });
  }
  ~WallpaperFixture() { SetWallpaperHook(nullptr); }
  static void Write(const char* Name, const char* Value) {
    TRegistry reg;
    // A failed assertion leaves only this function, not the test calling it.
    ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop", false));
    reg.WriteString(Name, Value);
  }
  TempDir t;
  ScopedEnv config{"XDG_CONFIG_HOME", t.Path().c_str()};
  std::vector<TDesktopWallpaper> applied;
};

TEST(WallPaper, AFreshHiveReadsCentredAndSettingRecordsAndApplies) {
  WallpaperFixture f;
  TWallPaper paper(nullptr);
  EXPECT_FALSE(paper.Tile());
  EXPECT_FALSE(paper.Stretch());
  EXPECT_EQ(paper.Wallpaper(), "");

  paper.SetStretch(true);
  paper.SetWallpaper("/pics/p.bmp");
  EXPECT_TRUE(paper.Applied());
  EXPECT_EQ(paper.Wallpaper(), "/pics/p.bmp");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop", false));
  EXPECT_EQ(reg.ReadString("WallpaperStyle"), "2");
  // SetStretch already applied once, with no picture chosen, so the new picture is the second
  // request.
  ASSERT_EQ(f.applied.size(), 2u);
  EXPECT_EQ(f.applied[1].Path, "/pics/p.bmp");
  EXPECT_EQ(f.applied[1].Mode, TWallpaperMode::Stretched);

  // A mode setter applies the current picture again in the new mode.
  paper.SetTile(true);
  ASSERT_EQ(f.applied.size(), 3u);
  EXPECT_EQ(f.applied[2].Path, "/pics/p.bmp");
  // WallpaperStyle is still "2" here, so tiling takes precedence over stretching.
  EXPECT_EQ(f.applied[2].Mode, TWallpaperMode::Tiled);
  EXPECT_TRUE(paper.Tile());
}

TEST(WallPaper, GettersReadTheStoredText) {
  WallpaperFixture f;
  TWallPaper paper(nullptr);
  WallpaperFixture::Write("WallpaperStyle", "1");
  EXPECT_FALSE(paper.Stretch());
  WallpaperFixture::Write("WallpaperStyle", "junk");
  EXPECT_FALSE(paper.Stretch()) << "never raises";
  // Any number other than 0 means tiled. Unlike Stretch, Tile has no default to fall back on, so
  // empty text raises.
  WallpaperFixture::Write("TileWallpaper", "7");
  EXPECT_TRUE(paper.Tile());
  WallpaperFixture::Write("TileWallpaper", "");
  EXPECT_THROW(paper.Tile(), EConvertError);
}

}  // namespace
