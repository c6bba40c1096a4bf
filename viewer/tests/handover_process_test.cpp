// The real programs in two processes: a second `viewer` hands its file to the
// first and ends; the first shows it, as its settings tell once it is ended
// the way a desktop ends it.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/inihelpers.h"
#include "testsupport/testsupport.h"

extern char** environ;

namespace {

using testsupport::ScopedEnv;
using testsupport::WaitExit;
using testsupport::TempDir;

// Starts Program with Args in Folder; -1 when it cannot be started.
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Args, const std::string& Folder) {
  std::vector<char*> argv{const_cast<char*>(Program.c_str())};
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, Folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, Program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool SocketIn(const std::string& Folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Folder, error))
    if (entry.is_socket()) return true;
  return false;
}

// A first viewer runs with private folders and listens for later starts.
class ViewerProcesses : public ::testing::Test {
protected:
  void SetUp() override {
    chmod(runtime.Path().c_str(), 0700);
    testsupport::MustRun("/usr/bin/convert -size 30x20 xc:red " + testsupport::Quote(first.File("a.jpg")));
  }
  void TearDown() override {
    if (running > 0 && waitpid(running, nullptr, WNOHANG) == 0) {
      kill(running, SIGTERM);
      WaitExit(running, 60000);
    }
  }
  // Starts the first viewer on a.jpg and waits until it listens.
  void StartFirst() {
    running = Spawn(viewer, {first.File("a.jpg")}, first.Path());
    ASSERT_GT(running, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!SocketIn(runtime.Path() + "/lumora") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(SocketIn(runtime.Path() + "/lumora")) << "the first viewer listens";
  }
  // Ends the first viewer the way a desktop ends it; it writes its settings.
  void EndFirst() {
    kill(running, SIGTERM);
    EXPECT_EQ(WaitExit(running, 60000), 0);
    running = -1;
  }

  TempDir program, runtime, home, first, second;
  ScopedEnv env[9] = {{"QT_QPA_PLATFORM", "offscreen"},
                      {"XDG_CURRENT_DESKTOP", nullptr},
                      {"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                      {"LUMORA_PROGRAM_DIR", program.Path().c_str()},
                      {"HOME", home.Path().c_str()},
                      {"XDG_CONFIG_HOME", home.File("config").c_str()},
                      {"XDG_DATA_HOME", home.File("data").c_str()},
                      {"XDG_CONFIG_DIRS", home.File("etc").c_str()},
                      {"XDG_DATA_DIRS", home.File("share").c_str()}};
  const std::string viewer = testsupport::BinDir() + "/viewer";
  pid_t running = -1;
};

TEST_F(ViewerProcesses, ASecondStartHandsItsRelativePathToTheFirstAndEnds) {
  testsupport::MustRun("/usr/bin/convert -size 30x20 xc:blue " + testsupport::Quote(second.File("b.png")));
  StartFirst();
  const pid_t later = Spawn(viewer, {"b.png"}, second.Path());
  ASSERT_GT(later, 0);
  EXPECT_EQ(WaitExit(later, 60000), 0);
  EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the first viewer runs on";

  EndFirst();
  EXPECT_EQ(IniReadString(program.File("settings.ini"), "Dirs", "Last", ""), second.Path() + "/")
      << "the first viewer showed the handed-over file when it closed";
}

// "ASSOCIATE" is no file to hand over: it records the desktop's handlers
// while a viewer runs as it does when none runs.
TEST_F(ViewerProcesses, AssociateWhileAViewerRunsRecordsAndEnds) {
  std::filesystem::create_directories(home.File("data/applications"));
  testsupport::WriteFile(home.File("data/applications/org.example.Shots.desktop"),
                         "[Desktop Entry]\nType=Application\nName=Shots\nExec=shots %F\n");
  testsupport::MustRun("/usr/bin/xdg-mime default org.example.Shots.desktop image/png");
  StartFirst();
  const pid_t associate = Spawn(viewer, {"ASSOCIATE"}, second.Path());
  ASSERT_GT(associate, 0);
  EXPECT_EQ(WaitExit(associate, 60000), 0);
  EXPECT_EQ(IniReadString(program.File("associate.ini"), ".png", "OpenWith", ""), "shots");
  EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the first viewer runs on";
  EndFirst();
  EXPECT_NE(IniReadString(program.File("settings.ini"), "Dirs", "Last", ""), second.Path() + "/")
      << "the first viewer was handed nothing";
}

TEST(ViewerAssociate, RunsWithoutADisplayAndEnds) {
  TempDir program, runtime, home;
  chmod(runtime.Path().c_str(), 0700);
  ScopedEnv env[] = {{"QT_QPA_PLATFORM", nullptr},
                     {"DISPLAY", nullptr},
                     {"WAYLAND_DISPLAY", nullptr},
                     {"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                     {"LUMORA_PROGRAM_DIR", program.Path().c_str()},
                     {"HOME", home.Path().c_str()}};
  const pid_t pid = Spawn(testsupport::BinDir() + "/viewer", {"ASSOCIATE"}, program.Path());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid, 30000), 0);
  EXPECT_FALSE(std::filesystem::exists(program.File("settings.ini"))) << "no window, so no settings";
}

}  // namespace
