// The wallpaper is recorded in the registry and shown through the desktop's
// own setting: the real gsettings (keyfile backend) for GNOME, a scripted
// xfconf-query for Xfce, a recording stand-in for Plasma's tool (Plasma is a
// whole desktop), the real pcmanfm-qt desktop on a session bus of its own
// for LXQt, nothing where no desktop is recognised.

#include "platform/gui/system/wallpaper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSettings>

#include <string>

#include "platform/core/registry.h"
#include "testsupport/peerprocess.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A temporary home for the hive and the keyfile settings, a desktop named,
// and a folder first on PATH for scripted tools.
struct Desktop {
  // Puts the scripts' folder before the existing PATH, so a scripted tool hides the real one of
  // the same name while sh, cat and the rest are still found.
  explicit Desktop(const char* Name)
      : config("XDG_CONFIG_HOME", (t.Path() + "/config").c_str()), home("HOME", t.Path().c_str()),
        backend("GSETTINGS_BACKEND", "keyfile"), desktop("XDG_CURRENT_DESKTOP", Name),
        path("PATH", (t.Path() + "/bin:" + getenv("PATH")).c_str()) {
    mkdir((t.Path() + "/bin").c_str(), 0755);
  }
  // Calls gsettings by its full path, so a script of that name on PATH is neither used nor logged.
  // The result is the first line of output with the quotes gsettings prints around strings, such
  // as 'centered'.
  static std::string Get(const std::string& Key) {
    std::string out;
    testsupport::Run("/usr/bin/gsettings get org.gnome.desktop.background " + Key, &out);
    return out.substr(0, out.find('\n'));
  }
  // Writing the same name again replaces the tool, which lets a test turn a working tool into a
  // failing one halfway through.
  void Script(const std::string& Name, const std::string& Body) {
    const std::string file = t.Path() + "/bin/" + Name;
    WriteFile(file, "#!/bin/sh\n" + Body);
    chmod(file.c_str(), 0755);
  }
  // A failed assertion here leaves only this function, and the calling test goes on.
  static void Record(const char* Name, const char* Value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop", true));
    reg.WriteString(Name, Value);
  }
  // Opens the key without creating it, so a key that was never written can be told from an empty
  // value.
  static std::string Recorded(const char* Name) {
    TRegistry reg;
    return reg.OpenKey("\\Control Panel\\Desktop", false) ? reg.ReadString(Name) : "<no key>";
  }
  // The parameter is an untyped, non-const pointer, hence the cast. For setting it points to
  // characters; for reading, the tests pass a std::string to be filled.
  static bool Set(const std::string& Path) {
    return SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(Path.c_str()), SPIF_UPDATEINIFILE);
  }
  // Must stay above the environment members: they are built in declaration order and their values
  // come from t.Path().
  TempDir t;
  ScopedEnv config, home, backend, desktop, path;
};

TEST(Wallpaper, GnomeShowsThePictureInTheRecordedMode) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  Desktop d("ubuntu:GNOME");
  const std::string picture = d.t.File("it's a \xc3\xa9t\xc3\xa9%.bmp");
  // Tiling wins over the style: the last row has style 2 as well, yet gives 'wallpaper' and not
  // 'stretched'.
  const struct {
    const char *tile, *style, *options;
  } modes[] = {{"0", "0", "'centered'"}, {"1", "0", "'wallpaper'"}, {"0", "2", "'stretched'"}, {"1", "2", "'wallpaper'"}};
  for (const auto& m : modes) {
    // The mode has to be in the registry before the picture is set, because setting the picture is
    // what passes it on to the desktop.
    Desktop::Record("TileWallpaper", m.tile);
    Desktop::Record("WallpaperStyle", m.style);
    EXPECT_TRUE(Desktop::Set(picture));
    EXPECT_EQ(Desktop::Get("picture-options"), m.options);
  }
  // Each byte outside the plain set is escaped: the apostrophe becomes %27, a space %20, the two
  // bytes of é %C3%A9 and the percent sign %25. The temporary folder's path goes in as it is, so
  // it must need no escaping. The outer quotes are gsettings' own.
  const std::string uri = "'file://" + d.t.Path() + "/it%27s%20a%20%C3%A9t%C3%A9%25.bmp'";
  EXPECT_EQ(Desktop::Get("picture-uri"), uri);
  EXPECT_EQ(Desktop::Get("picture-uri-dark"), uri);
  EXPECT_EQ(Desktop::Recorded("Wallpaper"), picture);
}

TEST(Wallpaper, ReadingMirrorsTheDesktopAndAnUnchangedSettingIsLeftAlone) {
  if (!testsupport::RequireTool("/usr/bin/gsettings")) return;
  Desktop d("GNOME");
  // gsettings as usual, with every call logged.
  d.Script("gsettings", "echo \"$*\" >> " + d.t.Path() + "/log\nexec /usr/bin/gsettings \"$@\"\n");
  // Uses the real tool by its full path, so this call isn't logged and a set found in the log
  // comes from the code under test.
  testsupport::MustRun("/usr/bin/gsettings set org.gnome.desktop.background picture-uri \"'file:///pics/the%20sea.jpg'\"");
  std::string path;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETDESKWALLPAPER, 0, &path, 0));
  EXPECT_EQ(path, "/pics/the sea.jpg");
  // Reading also writes the desktop's picture, decoded from its URI, into the registry.
  EXPECT_EQ(Desktop::Recorded("Wallpaper"), "/pics/the sea.jpg");

  Desktop::Record("WallpaperStyle", "2");
  EXPECT_TRUE(Desktop::Set(path));
  const std::string log = ReadFile(d.t.Path() + "/log");
  // The space after picture-uri matters: it keeps a call for picture-uri-dark from matching.
  EXPECT_EQ(log.find("set org.gnome.desktop.background picture-uri "), std::string::npos) << log;
  EXPECT_NE(log.find("set org.gnome.desktop.background picture-options 'stretched'"), std::string::npos) << log;
  WriteFile(d.t.Path() + "/log", "");
  EXPECT_TRUE(Desktop::Set(path));
  EXPECT_EQ(ReadFile(d.t.Path() + "/log").find(" set "), std::string::npos) << "nothing changed, nothing set";
}

TEST(Wallpaper, XfceSetsEveryMonitorsPicture) {
  Desktop d("XFCE");
  // Properties kept one file each under props/.
  const std::string props = d.t.Path() + "/props";
  mkdir(props.c_str(), 0755);
  // Each file is named after its property with the slashes turned into underscores, so
  // /backdrop/screen0/monitorDP/workspace0/last-image becomes the name below.
  WriteFile(props + "/_backdrop_screen0_monitorHDMI_workspace0_last-image", "/old.png");
  WriteFile(props + "/_backdrop_screen0_monitorDP_workspace0_last-image", "/old.png");
  // Answers three forms of call. With -l as third argument it lists all properties; with exactly
  // four arguments it prints the property named by the fourth, or fails if there is none; with
  // more it stores the last argument. Nothing is added to the stored value, so the files can be
  // compared exactly.
  d.Script("xfconf-query",
           "cd " + props + "\n"
           "if [ \"$3\" = -l ]; then ls | tr _ /; exit 0; fi\n"
           "f=$(echo \"$4\" | tr / _)\n"
           "if [ $# -eq 4 ]; then [ -f \"$f\" ] && cat \"$f\"; exit $?; fi\n"
           "eval v=\\${$#}\n"
           "printf '%s' \"$v\" > \"$f\"\n");
  Desktop::Record("TileWallpaper", "1");
  EXPECT_TRUE(Desktop::Set("/new pic.jpg"));
  for (const char* monitor : {"HDMI", "DP"}) {
    const std::string prefix = props + "/_backdrop_screen0_monitor" + monitor + "_workspace0_";
    EXPECT_EQ(ReadFile(prefix + "last-image"), "/new pic.jpg");
    // Neither monitor had an image-style before, so the value 2 for a tiled picture must have been
    // written for each.
    EXPECT_EQ(ReadFile(prefix + "image-style"), "2");
  }
}

TEST(Wallpaper, PlasmaTakesThePictureThroughItsTool) {
  Desktop d("KDE");
  const std::string log = d.t.Path() + "/log";
  // printf repeats its format for each argument, so a path split at its spaces would be logged as
  // several bracketed pieces.
  d.Script("plasma-apply-wallpaperimage", "printf '[%s]' \"$@\" >> " + log + "\n");
  EXPECT_TRUE(Desktop::Set("/pics/it's a b.bmp"));
  EXPECT_EQ(ReadFile(log), "[/pics/it's a b.bmp]") << "the path alone, as one argument";
  d.Script("plasma-apply-wallpaperimage", "exit 1\n");
  EXPECT_FALSE(Desktop::Set("/pics/c.bmp"));

  // The desktops' picture is read from Plasma's settings: the first desktop's.
  mkdir((d.t.Path() + "/config").c_str(), 0755);
  // Only the second Image line is the right one. The first belongs to an applet, not to a
  // wallpaper, and the last to a later desktop. The right one also stands behind another entry of
  // its group and is a URI to be decoded.
  WriteFile(d.t.Path() + "/config/plasma-org.kde.plasma.desktop-appletsrc",
            "[Containments][7][Applets][9][Configuration][General]\nImage=file:///not/this.png\n\n"
            "[Containments][8][Wallpaper][org.kde.image][General]\nFillMode=3\n"
            "Image=file:///pics/the%20sea.jpg\n\n"
            "[Containments][9][Wallpaper][org.kde.image][General]\nImage=/pics/second.jpg\n");
  std::string path;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETDESKWALLPAPER, 0, &path, 0));
  EXPECT_EQ(path, "/pics/the sea.jpg");
}

// pcmanfm-qt ends well whether or not a desktop of its runs to take the
// picture: only a running one records it.
TEST(Wallpaper, LxqtTakesThePictureWhenItsPcmanfmQtDesktopRuns) {
  if (!testsupport::RequireTool("/usr/bin/pcmanfm-qt") || !testsupport::RequireTool("/usr/bin/dbus-daemon") ||
      !testsupport::RequireTool("/usr/bin/dbus-send"))
    return;
  Desktop d("LXQt");
  const std::string runtime = d.t.Path() + "/run";
  // The runtime directory is for its owner alone, hence the mode 0700.
  mkdir(runtime.c_str(), 0700);
  // Set before the processes below are started, since they inherit the environment. The offscreen
  // platform lets the Qt program run without a display.
  ScopedEnv run("XDG_RUNTIME_DIR", runtime.c_str()), qpa("QT_QPA_PLATFORM", "offscreen");
  // With exec the daemon takes the shell's place, so the process held here is the daemon itself.
  // It prints its address on standard output, where the next step reads it.
  TPeerProcess bus({"/bin/sh", "-c",
                    "exec 2>/dev/null; exec /usr/bin/dbus-daemon --session --nofork --print-address=1 "
                    "--address=unix:tmpdir=" + testsupport::Quote(runtime)});
  const std::string address = bus.ReadLine(20000);
  ASSERT_FALSE(address.empty());
  // Has to come before the desktop is started and the picture set, so that both talk to this
  // private bus.
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address.c_str());
  const std::string picture = d.t.File("sun set.bmp");
  WriteFile(picture, "BM");
  EXPECT_FALSE(Desktop::Set(picture)) << "no desktop runs";

  TPeerProcess desktop({"/bin/sh", "-c", "exec 2>/dev/null; exec /usr/bin/pcmanfm-qt --desktop"});
  // Asks the bus whether somebody owns the file manager's name, which tells that its desktop has
  // come up.
  const auto running = [] {
    std::string out;
    testsupport::Run("/usr/bin/dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                     "org.freedesktop.DBus.NameHasOwner string:org.pcmanfm.PCManFM 2>/dev/null",
                     &out);
    return out.find("boolean true") != std::string::npos;
  };
  bool up = false;
  // The comma expression sleeps 50 ms and yields false, so a failed try leads to the next one, at
  // most 600 in all. Only the sleeps are counted, so the real wait can exceed 30 seconds.
  for (int waited = 0; !up && waited < 30000; waited += 50) up = running() || (usleep(50000), false);
  ASSERT_TRUE(up) << "pcmanfm-qt's desktop did not come up";
  Desktop::Record("TileWallpaper", "1");
  EXPECT_TRUE(Desktop::Set(picture));
  // The program's own settings file, under the temporary config folder, shows that the running
  // desktop took the picture.
  QSettings settings(QString::fromStdString(d.t.Path() + "/config/pcmanfm-qt/default/settings.conf"),
                     QSettings::IniFormat);
  EXPECT_EQ(settings.value("Desktop/Wallpaper").toString().toStdString(), picture);
  std::string path;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETDESKWALLPAPER, 0, &path, 0));
  EXPECT_EQ(path, picture);
}

TEST(Wallpaper, WithoutAKnownDesktopOnlyTheRegistryChanges) {
  Desktop d("i3");
  // False means that no desktop took the picture. The registry has it all the same, and reading
  // falls back to that value.
  EXPECT_FALSE(Desktop::Set("/pics/a.jpg"));
  EXPECT_EQ(Desktop::Recorded("Wallpaper"), "/pics/a.jpg");
  std::string path;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETDESKWALLPAPER, 0, &path, 0));
  EXPECT_EQ(path, "/pics/a.jpg");
  // A desktop whose tool fails takes nothing either.
  ScopedEnv gnome("XDG_CURRENT_DESKTOP", "GNOME");
  // From here gsettings on PATH is this failing script. The picture is still recorded, although
  // setting it reports failure.
  d.Script("gsettings", "exit 1\n");
  EXPECT_FALSE(Desktop::Set("/pics/b.jpg"));
  EXPECT_EQ(Desktop::Recorded("Wallpaper"), "/pics/b.jpg");
}

}  // namespace
