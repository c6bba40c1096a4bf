/*
 * Runs ShellExecute against small shell scripts in a temporary folder and checks what was started,
 * with which arguments, in which folder, and which code came back. The fixture puts its own bin
 * folder first in PATH and names its own opener through an environment variable, so the scripts
 * stand in for installed programs. Most scripts write a record file, which the tests wait for
 * before they read it. The last test covers an opener still running when the call returns, whose
 * failure arrives through a callback.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gui/system/shellexecute.h"
#include "platform/gui/tests/controltestutil.h"
#include "testsupport/testsupport.h"

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WaitForFile;
using testsupport::WriteFile;

namespace {

// A script that records its working folder and arguments, NUL-separated, into
// `record`, then exits with `exitCode`.
void WriteRecorder(const std::string& path, const std::string& record, int exitCode = 0) {
  // The script writes to a .tmp file and renames it at the end, so a test waiting for `record`
  // finds it complete, not half written. The working folder is the first field and the arguments
  // follow. Newlines are turned into NULs, so an argument holding a newline would come back as two
  // fields.
  WriteFile(path, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } | tr '\\n' '\\000' > " +
                      testsupport::Quote(record + ".tmp") + "\nmv " + testsupport::Quote(record + ".tmp") + " " +
                      testsupport::Quote(record) + "\nexit " + std::to_string(exitCode) + "\n");
  // The script is started as a program through its #! line, which needs the execute bit.
  chmod(path.c_str(), 0755);
}

// Splits the record at its NULs, each of which ends a field. Content of "/w", NUL, "a b", NUL, NUL
// gives {"/w", "a b", ""}: an empty argument is kept, while a tail without a closing NUL would be
// dropped.
std::vector<std::string> Recorded(const std::string& record) {
  std::vector<std::string> fields;
  std::string content = ReadFile(record), field;
  for (char c : content) {
    // A moved-from string has an unspecified value, so it is cleared before the next field is
    // collected.
    if (c == '\0') fields.push_back(std::move(field)), field.clear();
    else field += c;
  }
  return fields;
}

class ShellExecuteTest : public ::testing::Test {
protected:
  void SetUp() override {
    mkdir(dir_.File("bin").c_str(), 0755);
    mkdir(dir_.File("work dir").c_str(), 0755);
    WriteRecorder(dir_.File("bin/fakeprog"), dir_.File("prog.rec"));
    WriteRecorder(dir_.File("opener"), dir_.File("opener.rec"));
  }
  intptr_t Open(const std::string& file, const std::string& parameters = "", const std::string& folder = "") {
    return ShellExecute(0, "open", file, parameters, folder, SW_SHOWNORMAL);
  }

  TempDir dir_;
  // Built from the old PATH, since pathEnv_, declared after it, has not yet replaced the variable.
  // The fixture's folder comes first so that "fakeprog" is found there. The fallback avoids
  // building a string from a null pointer when PATH is unset.
  std::string path_ = dir_.File("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  ScopedEnv pathEnv_{"PATH", path_.c_str()};
  ScopedEnv openerEnv_{"LUMORA_OPENER", dir_.File("opener").c_str()};
};

TEST_F(ShellExecuteTest, StartsAProgramWithItsParametersSplitAndInItsFolder) {
  // Results above 32 mean success; the error codes lie at or below it. Double quotes group words
  // and may enclose an empty one, a backslash keeps a quote as a character, and single quotes
  // group nothing, so 'f g' arrives as two arguments.
  EXPECT_GT(Open("fakeprog", "\"a b\" c \"\" d\\\"e 'f g'", dir_.File("work dir")), 32);
  ASSERT_TRUE(WaitForFile(dir_.File("prog.rec")));
  EXPECT_EQ(Recorded(dir_.File("prog.rec")),
            (std::vector<std::string>{dir_.File("work dir"), "a b", "c", "", "d\"e", "'f", "g'"}));
}

TEST_F(ShellExecuteTest, ParametersNeverPassThroughAShell) {
  // The working folder is the temporary folder, so if a shell did expand the text, the file
  // "pwned" would appear where the last check looks for it.
  EXPECT_GT(Open(dir_.File("bin/fakeprog"), "\"$(touch pwned)\" ;touch` pwned |x", dir_.Path()), 32);
  ASSERT_TRUE(WaitForFile(dir_.File("prog.rec")));
  std::vector<std::string> got = Recorded(dir_.File("prog.rec"));
  // Drops the working folder, leaving just the arguments.
  got.erase(got.begin());
  EXPECT_EQ(got, (std::vector<std::string>{"$(touch pwned)", ";touch`", "pwned", "|x"}));
  EXPECT_NE(access(dir_.File("pwned").c_str(), F_OK), 0);
}

TEST_F(ShellExecuteTest, FailuresMapToThePlatformCodes) {
  // A regular file, used below once as a folder within a path and once as the working folder. Both
  // give SE_ERR_PNF, whereas a folder that does not exist at all gives SE_ERR_FNF.
  WriteFile(dir_.File("plain"), "x");
  struct Case {
    std::string file, folder, operation;
    intptr_t code;
  } cases[] = {
      {dir_.File("missing/prog"), "", "open", SE_ERR_FNF},
      {dir_.File("plain/prog"), "", "open", SE_ERR_PNF},  // a file where a folder should be
      {"fakeprog", dir_.File("plain"), "open", SE_ERR_PNF},
      {"fakeprog", "", "print", SE_ERR_NOASSOC},
      {"", "", "open", SE_ERR_FNF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellExecute(0, c.operation, c.file, "", c.folder, SW_SHOW), c.code) << c.file << " in " << c.folder;
}

TEST_F(ShellExecuteTest, DocumentsFoldersAndAddressesGoToTheOpener) {
  // The space and quotes in the name show whether the target reaches the opener as one unsplit
  // argument.
  WriteFile(dir_.File("photo \"1\".jpg"), "not a program");
  const std::string targets[] = {dir_.File("photo \"1\".jpg"), dir_.File("work dir"), "https://example.org/a b?c=\"d\""};
  for (const std::string& target : targets) {
    // Without this, the record of the previous target would satisfy the wait at once and be
    // compared with the new one.
    std::remove(dir_.File("opener.rec").c_str());
    EXPECT_GT(Open(target, "ignored parameters"), 32) << target;
    ASSERT_TRUE(WaitForFile(dir_.File("opener.rec"))) << target;
    std::vector<std::string> got = Recorded(dir_.File("opener.rec"));
    // Working folder and target: the parameters passed to Open() are not handed on to the opener.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], target);
  }
}

TEST_F(ShellExecuteTest, OpenerFailuresMapToThePlatformCodes) {
  WriteFile(dir_.File("doc.txt"), "text");
  struct Case {
    int exitCode;
    intptr_t code;
  } cases[] = {{2, SE_ERR_FNF}, {3, SE_ERR_NOASSOC}, {4, SE_ERR_NOASSOC}};
  for (const Case& c : cases) {
    // This opener exits as soon as it has written its record, so its exit code is turned into the
    // return value of the call itself, not into a later report.
    WriteRecorder(dir_.File("opener"), dir_.File("opener.rec"), c.exitCode);
    EXPECT_EQ(Open(dir_.File("doc.txt")), c.code) << c.exitCode;
  }
  // Takes the place of the fixture's opener for the rest of the test and names a file that was not
  // created.
  ScopedEnv none("LUMORA_OPENER", dir_.File("no-opener").c_str());
  EXPECT_EQ(Open(dir_.File("doc.txt")), SE_ERR_NOASSOC);
}

// Opens the fifo Gate for writing (its opener is blocked reading it) and
// lets the opener go on.
bool Release(const std::string& Gate) {
  // With O_NONBLOCK, opening a fifo for writing fails at once when nobody has it open for reading,
  // so an opener that has already gone gives false here instead of hanging the test.
  const int fd = ::open(Gate.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool written = ::write(fd, "go\n", 3) == 3;
  ::close(fd);
  return written;
}

// An opener that takes longer than the first wait (a slow search for a web
// browser) counts as started; the failure it then ends with is reported on
// the GUI thread, a late success is not. Each opener holds on until the test
// releases it through a fifo. The late success ends first: its watcher is
// due long before the failing opener's, so when that failure is reported the
// success has been looked at.
TEST_F(ShellExecuteTest, AnOpenerThatFailsLateIsReportedLate) {
  WriteFile(dir_.File("doc.txt"), "text");
  struct Case {
    int exitCode;
    // Zero stands for "no report expected"; `got` also starts at zero, so one comparison serves
    // both cases.
    intptr_t reported;
    intptr_t got = 0;
    int reports = 0;
  } cases[] = {{0, 0}, {3, SE_ERR_NOASSOC}};
  for (Case& c : cases) {
    const std::string gate = dir_.File("gate" + std::to_string(c.exitCode)),
                      ended = dir_.File("ended" + std::to_string(c.exitCode));
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    // The shell blocks while opening the fifo until Release() opens the other end, and the newline
    // in "go" lets `read` finish. `ended` is created just before the exit, so seeing it means that
    // the exit code is about to follow.
    WriteFile(dir_.File("opener"), "#!/bin/sh\nread go < " + testsupport::Quote(gate) + "\necho x > " +
                                       testsupport::Quote(ended) + "\nexit " + std::to_string(c.exitCode) + "\n");
    // The callback keeps a reference to an element of `cases`, which must therefore outlive the
    // pumping below.
    EXPECT_GT(ShellExecute(0, "open", dir_.File("doc.txt"), "", "", SW_SHOW,
                           [&c](intptr_t Code) {
                             c.got = Code;
                             ++c.reports;
                           }),
              32)
        << c.exitCode;
    EXPECT_EQ(c.reports, 0) << "nothing yet: " << c.exitCode;
    ASSERT_TRUE(Release(gate)) << "the opener no longer waits: " << c.exitCode;
    ASSERT_TRUE(WaitForFile(ended)) << c.exitCode;
  }
  Case& failure = cases[1];
  controltest::PumpUntil([&] { return failure.reports > 0; }, 5000);
  for (const Case& c : cases) {
    EXPECT_EQ(c.reports, c.reported ? 1 : 0) << c.exitCode;
    EXPECT_EQ(c.got, c.reported) << c.exitCode;
  }
}

}  // namespace
