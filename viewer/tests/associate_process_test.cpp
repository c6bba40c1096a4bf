// `viewer ASSOCIATE` in a process of its own, without a display: it records
// the desktop's handlers of the picture types and ends without a window.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// The whole run takes place in temporary folders: one application is made the default for PNG and
// JPEG, the command runs, and associate.ini is compared as a whole text, so the order of its
// sections and keys counts too.
TEST(ViewerAssociate, RecordsTheEarlierHandlersWithoutADisplay) {
  TempDir program, runtime, home;
  chmod(runtime.Path().c_str(), 0700);
  // The array lives until the test ends, so xdg-mime and the viewer both work on the same private
  // config and data folders and the user's own defaults stay out of the result.
  ScopedEnv env[] = {{"QT_QPA_PLATFORM", nullptr},      {"DISPLAY", nullptr},
                     {"WAYLAND_DISPLAY", nullptr},      {"XDG_CURRENT_DESKTOP", nullptr},
                     {"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                     {"LUMORA_PROGRAM_DIR", program.Path().c_str()},
                     {"HOME", home.Path().c_str()},
                     {"XDG_CONFIG_HOME", home.File("config").c_str()},
                     {"XDG_DATA_HOME", home.File("data").c_str()},
                     {"XDG_CONFIG_DIRS", home.File("etc").c_str()},
                     {"XDG_DATA_DIRS", home.File("share").c_str()}};
  std::filesystem::create_directories(home.File("data/applications"));
  testsupport::WriteFile(home.File("data/applications/org.example.Shots.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Shots\nExec=shots --view %F\n");
  // image/jpeg covers two of the recorded extensions, so .jpg and .jpeg are both expected to hold
  // the section for Shots.
  testsupport::MustRun("/usr/bin/xdg-mime default org.example.Shots.desktop image/png image/jpeg");

  std::string out;
  const int status = testsupport::Run(Quote(testsupport::BinDir() + "/viewer") + " ASSOCIATE 2>&1", &out);
  EXPECT_EQ(status, 0) << out;
  // The Exec line is expected in two parts: "shots --view %F" gives OpenWith=shots and
  // ParamString=--view %1, with %F written as %1. ExtDescription is the name of the desktop entry
  // without its ending, FileDescription its Name.
  const std::string section = "OpenWith=shots\nExtDescription=org.example.Shots\nFileDescription=Shots\n"
                              "ParamString=--view %1\n";
  // Types the user chose nothing for are recorded as such.
  const std::string none = "SystemDefault=1\n";
  EXPECT_EQ(ReadFile(program.File("associate.ini")), "[.bmp]\n" + none + "[.gif]\n" + none + "[.jpg]\n" + section +
                                                         "[.jpeg]\n" + section + "[.pcx]\n" + none + "[.png]\n" +
                                                         section);
  // Recording changes no association.
  EXPECT_NE(ReadFile(home.File("config/mimeapps.list")).find("image/png=org.example.Shots.desktop"), std::string::npos);
  // An entry for the viewer itself would mean it had registered with the desktop instead of only
  // reading from it.
  EXPECT_FALSE(std::filesystem::exists(home.File("data/applications/viewer.desktop")));
}

}  // namespace
