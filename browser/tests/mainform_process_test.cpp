// The real `lumora` in its own process: it opens on its samples, a second
// start hands over to it and ends, and the desktop's end of the program
// keeps its folder, view and position in settings.ini.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

pid_t Spawn(const std::string& Program) {
  char* argv[] = {const_cast<char*>(Program.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, Program.c_str(), nullptr, nullptr, argv, environ) != 0) pid = -1;
  return pid;
}

class BrowserProcess : public ::testing::Test {
protected:
  BrowserProcess() {
    chmod(runtime.Path().c_str(), 0700);
    std::filesystem::create_directory(program.File("samples"));
    testsupport::MustRun("/usr/bin/convert -size 30x20 xc:red " + testsupport::Quote(program.File("samples/a.jpg")));
  }

  // Starts the browser, waits until a second start has handed over to it
  // (its window and message loop are up then), and ends it as the desktop does.
  void RunAndEnd() {
    const std::string lumora = testsupport::BinDir() + "/lumora";
    const pid_t running = Spawn(lumora);
    ASSERT_GT(running, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Listening() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Listening());
    const pid_t second = Spawn(lumora);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, 60000), 0) << "the second start hands over and ends";
    EXPECT_EQ(waitpid(running, nullptr, WNOHANG), 0) << "the first browser runs on";
    kill(running, SIGTERM);
    EXPECT_EQ(WaitExit(running, 60000), 0);
  }

  // The instance window's socket is there: this browser is the first.
  bool Listening() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.Path() + "/lumora", error))
      if (entry.is_socket()) return true;
    return false;
  }

  std::string Ini() const { return program.File("settings.ini"); }

  TempDir program, runtime, home;
  ScopedEnv env[6] = {{"QT_QPA_PLATFORM", "offscreen"},
                      {"XDG_RUNTIME_DIR", runtime.Path().c_str()},
                      {"LUMORA_PROGRAM_DIR", program.Path().c_str()},
                      {"HOME", home.Path().c_str()},
                      {"XDG_CONFIG_HOME", home.Path().c_str()},
                      {"XDG_DATA_HOME", home.Path().c_str()}};
};

TEST_F(BrowserProcess, AnEndedBrowserKeepsItsFolderViewAndPosition) {
  RunAndEnd();
  EXPECT_EQ(IniReadString(Ini(), "Folders", "Last", ""), program.File("samples"));
  EXPECT_EQ(IniReadInteger(Ini(), "General", "LastViewType", -1), 0);
  EXPECT_EQ(IniReadInteger(Ini(), "frmMainPosition", "State", -1), 0);
  EXPECT_GT(IniReadInteger(Ini(), "frmMainPosition", "Right", -1), IniReadInteger(Ini(), "frmMainPosition", "Left", 0));

  ASSERT_TRUE(IniWriteInteger(Ini(), "General", "LastViewType", 7));
  RunAndEnd();
  EXPECT_EQ(IniReadInteger(Ini(), "General", "LastViewType", -1), 4) << "7 starts the thumbnails, kept as 4";
}

}  // namespace
