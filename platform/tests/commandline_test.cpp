#include <gtest/gtest.h>

#include "platform/core/commandline.h"

namespace {

struct SplitCase {
  const char* parameters;
  std::vector<std::string> args;
};

TEST(SplitCommandLine, FollowsThePlatformQuotingRules) {
  const SplitCase cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead  trail  ", {"lead", "trail"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"/home/ann/My Pictures/x.jpg\"", {"/home/ann/My Pictures/x.jpg"}},
      {"x\"y z\"w", {"xy zw"}},            // quotes group in the middle of an argument
      {"\"\" b", {"", "b"}},               // an empty quoted argument still counts
      {"\"unterminated arg", {"unterminated arg"}},
      {"a\\\"b", {"a\"b"}},                // an odd backslash makes the quote literal
      {"a\\\\\"b c\"", {"a\\b c"}},         // a pair gives one backslash, the quote groups
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"C:\\dir\\ x\\\\", {"C:\\dir\\", "x\\\\"}},  // backslashes not before a quote stay
      {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},  // two quotes inside a group give one
      {"\"a\\\" b\"", {"a\" b"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.parameters), c.args) << c.parameters;
}

TEST(SplitCommandLine, KeepsBytesThatAreNotUtf8) {
  EXPECT_EQ(SplitCommandLine("\"\xE4 b\" \xFF"), (std::vector<std::string>{"\xE4 b", "\xFF"}));
}

TEST(QuoteArgument, SplitsBackUnchanged) {
  for (const std::string arg : {"", "plain", "/home/ann/My Pictures/x.jpg", "a\"b.jpg", "\"", "trail\\",
                                "trail\\\\", "back\\\"quote", "\\\\server\\share", "\xE4 \xFF"}) {
    const std::string quoted = QuoteArgument(arg);
    EXPECT_EQ(SplitCommandLine(quoted), std::vector<std::string>{arg}) << quoted;
  }
}

}  // namespace
