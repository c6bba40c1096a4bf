// The guard between real processes: each instance is the probe program
// running the guard as a main does, with a private runtime folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appcore/instancemanager.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WaitForFile;

// The tests start instances as child processes, with output and errors sent to files, and judge
// them by those files, their exit codes and the texts the first instance recorded. A later start
// either hands its argument over and ends with 0, runs on as a further instance, or ends with 1
// when the window is missing. Each test waits for the first instance's state before starting
// another, since otherwise either could become the first. The fixture's environment reaches the
// children through environ.
extern char** environ;

namespace {

// Owns one child process. Exit and Crash set pid_ to 0 once the child is reaped, so the destructor
// then signals nothing; otherwise it kills the child, and a failed test leaves none running.
class TProbe {
public:
  TProbe(const std::string& outFile, const std::vector<std::string>& args, const std::string& folder = "")
      : out_(outFile) {
    std::vector<std::string> all{testsupport::BinDir() + "/instanceprobe"};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in all, so that vector must be complete before they are
    // taken and must outlive the spawn.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out_ + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The folder changes in the child alone; the test keeps its own working folder.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TProbe() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // What the probe said it became: "first", "further" or "end".
  std::string State() {
    if (!WaitForFile(out_)) return "(silent)";
    std::string s = ReadFile(out_);
    return s.substr(0, s.find('\n'));
  }
  std::string Errors() { return ReadFile(out_ + ".err"); }
  // The exit code, or -1 when it is still running after a generous wait.
  int Exit() {
    for (int waited = 0; waited < 30000; waited += 10) {
      int status = 0;
      // With WNOHANG, waitpid gives 0 while the child runs, so the loop sleeps 10 ms at a time,
      // for 30 seconds at most. A death by signal is told from an exit: SIGKILL, 9, gives 137.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  // SIGKILL cannot be caught, so the probe gets no chance to clean up. Waiting for it makes sure
  // it is gone before the next start.
  void Crash() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

private:
  std::string out_;
  pid_t pid_ = 0;
};

class InstanceGuardTest : public ::testing::Test {
protected:
  std::string Out(const std::string& name) { return dir_.File(name + ".out"); }
  // The texts the first instance received, each as "<length>:<bytes>\n".
  std::string Received() { return ReadFile(dir_.File("received")); }
  std::vector<std::string> FirstWithRecord(std::vector<std::string> more = {}) {
    // The options go in front, so that a "--" and the argument after it could still follow them.
    more.insert(more.begin(), {"--record", dir_.File("received")});
    return more;
  }

  // The folders come before the variables because runtimeEnv_ takes its value from runtime_ when
  // it is built.
  TempDir dir_, runtime_;
  ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
  ScopedEnv platformEnv_{"QT_QPA_PLATFORM", "offscreen"};
};

TEST_F(InstanceGuardTest, LaterStartsHandTheirArgumentOverAndEnd) {
  TProbe first(Out("first"), FirstWithRecord({"--quit-on", "quit"}));
  ASSERT_EQ(first.State(), "first");

  const std::string argument = "/pictures/\xC3\xA4 b \"c\".png";
  // Only the first argument after "--" is handed over: the record shows its 22 bytes (the umlaut
  // takes two) and nothing of "extra" or "args". The bare start hands over an empty text, recorded
  // as "0:".
  TProbe second(Out("second"), {"--", argument, "extra", "args"});
  EXPECT_EQ(second.Exit(), 0);
  EXPECT_EQ(second.State(), "end");
  TProbe bare(Out("bare"), {});
  EXPECT_EQ(bare.Exit(), 0);
  EXPECT_EQ(Received(), std::to_string(argument.size()) + ":" + argument + "\n0:\n");

  // The viewer's guard has names of its own and never meets the browser's.
  TProbe viewer(Out("viewer"), {"--viewer"});
  EXPECT_EQ(viewer.State(), "first");

  // A first instance that ends cleanly takes its window along, so the next start is first again.
  TProbe quit(Out("quit"), {"--", "quit"});
  EXPECT_EQ(quit.Exit(), 0);
  // The first instance must have ended before the next start, or that start could still find it.
  EXPECT_EQ(first.Exit(), 0);
  TProbe next(Out("next"), {});
  EXPECT_EQ(next.State(), "first");
}

TEST_F(InstanceGuardTest, AFileNamedRelativeToTheSenderTravelsAsAnAbsolutePath) {
  TProbe first(Out("first"), FirstWithRecord());
  ASSERT_EQ(first.State(), "first");
  TempDir elsewhere;
  testsupport::WriteFile(elsewhere.File("pic.png"), "x");
  TProbe relative(Out("relative"), {"--", "pic.png"}, elsewhere.Path());
  EXPECT_EQ(relative.Exit(), 0);
  // No file of this name exists in the sender's folder, so the word arrives unchanged, unlike
  // pic.png.
  TProbe word(Out("word"), {"--", "ASSOCIATE"}, elsewhere.Path());
  EXPECT_EQ(word.Exit(), 0);
  std::string absolute = elsewhere.File("pic.png");
  EXPECT_EQ(Received(), std::to_string(absolute.size()) + ":" + absolute + "\n9:ASSOCIATE\n");
}

TEST_F(InstanceGuardTest, AStartWaitsForAFirstInstanceStillBuildingItsWindow) {
  TProbe first(Out("first"), FirstWithRecord({"--start-delay-ms", "1500"}));
  ASSERT_EQ(first.State(), "first");
  TProbe second(Out("second"), {"--", "early"});
  EXPECT_EQ(second.Exit(), 0);
  EXPECT_EQ(Received(), "5:early\n");
}

TEST_F(InstanceGuardTest, AStartAfterACrashBecomesTheFirstInstance) {
  {
    TProbe crashed(Out("crashed"), {});
    ASSERT_EQ(crashed.State(), "first");
    crashed.Crash();
  }
  TProbe first(Out("first"), FirstWithRecord());
  EXPECT_EQ(first.State(), "first");
  EXPECT_TRUE(first.Running());
  TProbe second(Out("second"), {"--", "after crash"});
  EXPECT_EQ(second.Exit(), 0);
  EXPECT_EQ(Received(), "11:after crash\n");
}

TEST_F(InstanceGuardTest, AStartRunsOnWhenTheFirstInstanceDoesNotSayYes) {
  TProbe deaf(Out("deaf"), {"--deaf"});
  ASSERT_EQ(deaf.State(), "first");
  // The short reply time keeps the test quick; without a yes in that time the start must run on,
  // not end.
  TProbe second(Out("second"), {"--reply-ms", "300", "--", "anyone?"});
  EXPECT_EQ(second.State(), "further");
  EXPECT_TRUE(second.Running());
}

TEST_F(InstanceGuardTest, AnAnswerOfZeroMakesAFurtherInstance) {
  TProbe refusing(Out("refusing"), {"--answer-zero"});
  ASSERT_EQ(refusing.State(), "first");
  TProbe second(Out("second"), {"--", "x"});
  EXPECT_EQ(second.State(), "further");
  EXPECT_TRUE(second.Running());
}

TEST_F(InstanceGuardTest, WithOnlyAFurtherInstanceLeftEveryStartReportsTheMissingWindow) {
  // Held by pointer so that reset can kill and reap it in the middle of the test, while the
  // further instance lives on. That one must have reported its state before, or it could become
  // the first itself.
  auto first = std::make_unique<TProbe>(Out("first"), std::vector<std::string>{"--deaf"});
  ASSERT_EQ(first->State(), "first");
  TProbe further(Out("further"), {"--reply-ms", "200"});
  ASSERT_EQ(further.State(), "further");
  first.reset();

  // Each start reports it, not only every other one.
  for (const char* name : {"late1", "late2"}) {
    TProbe late(Out(name), {"--", "x"});
    EXPECT_EQ(late.Exit(), 1) << name;
    EXPECT_NE(late.Errors().find("System Error.  Code: "), std::string::npos) << late.Errors();
  }
}

}  // namespace
