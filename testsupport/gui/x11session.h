#pragma once
// Tests that need a real X server with a window manager (stacking, focus,
// the pointer, real input), which the offscreen platform cannot show: the
// test starts Xvfb and openbox and runs one disabled test of its own program
// again there on Qt's X11 platform; that child drives the windows with
// xdotool and asks the window manager with xprop.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/window/messageloop.h"
#include "testsupport/peerprocess.h"
#include "testsupport/testsupport.h"

namespace testsupport {

// What a command prints on its standard output (its errors stay apart).
inline std::string CommandOutput(const std::string& Command) {
  std::string out;
  if (FILE* p = ::popen(Command.c_str(), "r")) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
    ::pclose(p);
  }
  return out;
}

// Checks Done between waits for the next message, for up to TimeoutMs: the
// window manager and the X server answer at their own pace.
inline bool WaitForX(const std::function<bool()>& Done, int TimeoutMs = 15000) {
  QElapsedTimer t;
  t.start();
  while (!Done()) {
    if (t.elapsed() > TimeoutMs) return false;
    if (QCoreApplication::instance()) {
      ProcessPendingMessages();
      WaitForNextMessage(50);
    } else {
      ::usleep(50000);
    }
  }
  return true;
}

// Runs the test Child (a DISABLED_ test of this program, "Suite.DISABLED_Name")
// on a fresh Xvfb display with openbox, with HOME, the XDG folders and the
// program folder of its own; fails the calling test when the child fails
// or a tool is missing, with the child's output.
inline void RunOnOwnDisplay(const std::string& Child) {
  for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool", "/usr/bin/xprop"})
    ASSERT_EQ(::access(tool, X_OK), 0) << tool << " is missing: run tools/install-deps.sh";
  TempDir home, program, logs;
  TPeerProcess xvfb({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  const std::string number = xvfb.ReadLine(15000);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  ScopedEnv display("DISPLAY", (":" + number).c_str());
  ScopedEnv homeDir("HOME", home.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", home.File("config").c_str());
  ScopedEnv data("XDG_DATA_HOME", home.File("data").c_str());
  ScopedEnv programDir("LUMORA_PROGRAM_DIR", program.Path().c_str());
  TPeerProcess wm({"/usr/bin/openbox", "--sm-disable"});
  ASSERT_TRUE(WaitForX([] {
    return CommandOutput("/usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
  })) << "openbox did not start";

  ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  // The X libraries keep memory to the end; the offscreen tests check ours.
  ScopedEnv asan("ASAN_OPTIONS", "detect_leaks=0");
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  std::vector<std::string> args{self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + Child};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, logs.File("child").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(logs.File("child"));
}

}  // namespace testsupport
