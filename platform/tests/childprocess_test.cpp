// Helper programs run without a shell, their output collected, their exit
// code answered, and killed at the time-out.

#include "platform/core/childprocess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChildProcess, RunsAnArgumentVectorAndCollectsItsOutput) {
  std::string out;
  EXPECT_EQ(RunProgram({"printf", "%s|", "a b", "$HOME", "'q'"}, 20000, &out), 0);
  EXPECT_EQ(out, "a b|$HOME|'q'|") << "no shell in between";
  EXPECT_EQ(RunProgram({"sh", "-c", "echo err >&2; exit 3"}, 20000, &out), 3);
  EXPECT_EQ(RunProgram({"no-such-program-here"}, 20000), -1);
  EXPECT_EQ(RunProgram({}, 20000), -1);
  // More output than a pipe holds.
  out.clear();
  EXPECT_EQ(RunProgram({"head", "-c", "300007", "/dev/zero"}, 20000, &out), 0);
  EXPECT_EQ(out.size(), 300007u);
}

TEST(ChildProcess, AProgramThatOutstaysItsTimeIsKilled) {
  EXPECT_EQ(RunProgram({"sleep", "600"}, 50), -1);
  EXPECT_EQ(RunProgram({"sh", "-c", "kill -9 $$"}, 20000), -1) << "ended by a signal";
}

}  // namespace
