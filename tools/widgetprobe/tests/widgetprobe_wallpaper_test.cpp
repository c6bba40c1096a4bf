// widgetprobe wallpaper sets the picture and its mode so that the real
// gsettings reads them back.

#include <gtest/gtest.h>

#include <string>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

TEST(WidgetprobeWallpaper, GsettingsReadsBackThePictureAndItsMode) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  TempDir t;
  // Home, configuration and the keyfile backend all point into the temporary folder, so the user's
  // own settings stay untouched. The probe and gsettings get the same prefix, otherwise they would
  // not share one store.
  const std::string env = "HOME=" + Quote(t.Path()) + " XDG_CONFIG_HOME=" + Quote(t.File("config")) +
                          " XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile ";
  // The space is there to check the escaping: the name must come back as sun%20set.bmp in the file
  // URI.
  const std::string picture = t.File("sun set.bmp");
  testsupport::WriteFile(picture, "BM");
  auto get = [&](const std::string& key) {
    std::string out;
    testsupport::Run(env + "/usr/bin/gsettings get org.gnome.desktop.background " + key, &out);
    return out;
  };
  // Each mode is paired with the text gsettings prints, including its quotes and line end. The
  // words can differ: tiled is stored as wallpaper.
  for (const auto& [mode, options] : {std::pair{"tiled", "'wallpaper'\n"}, {"stretched", "'stretched'\n"},
                                      {"centered", "'centered'\n"}}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(testsupport::Run(env + Quote(testsupport::BinDir() + "/widgetprobe") + " wallpaper " + Quote(picture) +
                               " " + mode),
              0);
    EXPECT_EQ(get("picture-uri"), "'file://" + t.Path() + "/sun%20set.bmp'\n");
    EXPECT_EQ(get("picture-options"), options);
  }
  // Without a desktop nothing is applied, and the probe says so.
  EXPECT_EQ(testsupport::Run("env -u XDG_CURRENT_DESKTOP HOME=" + Quote(t.Path()) + " XDG_CONFIG_HOME=" +
                             Quote(t.File("config")) + " " + Quote(testsupport::BinDir() + "/widgetprobe") +
                             " wallpaper " + Quote(picture) + " tiled 2>/dev/null"),
            3);
}

}  // namespace
