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

#include "browser/shared/inihelpers.h"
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

TEST(ViewerProcesses, ASecondStartHandsItsRelativePathToTheFirstAndEnds) {
  TempDir program, runtime, home, first, second;
  chmod(runtime.Path().c_str(), 0700);
  ScopedEnv env[] = {{"QT_QPA_PLATFORM", "offscreen"},
                     {"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                     {"LUMORA_PROGRAM_DIR", program.Path().c_str()},
                     {"HOME", home.Path().c_str()},
                     {"XDG_CONFIG_HOME", home.Path().c_str()},
                     {"XDG_DATA_HOME", home.Path().c_str()}};
  testsupport::MustRun("/usr/bin/convert -size 30x20 xc:red " + testsupport::Quote(first.File("a.jpg")));
  testsupport::MustRun("/usr/bin/convert -size 30x20 xc:blue " + testsupport::Quote(second.File("b.png")));
  const std::string viewer = testsupport::BinDir() + "/viewer";

  const pid_t running = Spawn(viewer, {first.File("a.jpg")}, first.Path());
  ASSERT_GT(running, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!SocketIn(runtime.Path() + "/lumora") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(SocketIn(runtime.Path() + "/lumora")) << "the first viewer listens";

  const pid_t later = Spawn(viewer, {"b.png"}, second.Path());
  ASSERT_GT(later, 0);
  EXPECT_EQ(WaitExit(later, 60000), 0);
  EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the first viewer runs on";

  kill(running, SIGTERM);
  EXPECT_EQ(WaitExit(running, 60000), 0);
  EXPECT_EQ(IniReadString(program.File("settings.ini"), "Dirs", "Last", ""), second.Path() + "/")
      << "the first viewer showed the handed-over file when it closed";
}

TEST(ViewerProcesses, AssociateRunsWithoutADisplayAndEnds) {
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
  EXPECT_TRUE(std::filesystem::is_empty(program.Path())) << "no window, so no settings";
}

}  // namespace
