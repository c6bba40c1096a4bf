/*
 * Checks single wildcard masks and lists of masks against names given as plain text, so no file is
 * needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/filemask.h"

namespace {

// A mask ending in a dot wants a name without one: `*.` takes `noext` but not `a.b`. `*.*` takes
// `noext` as well.
TEST(FileMask, MatchesAsThePlatformDoes) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"Photo.JPG", "*.jpg", true},
      {"photo.jpeg", "*.jpg", false},
      {"photo.jpg.txt", "*.jpg", false},
      {"noext", "*.*", true},
      {"a.b.c", "*.*", true},
      {"noext", "*.", true},
      {"a.b", "*.", false},
      {"abc", "a*.", true},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"\xc3\xa4.png", "?.png", true},  // one character of two bytes
      {"\xc3\xa4x.png", "*?x.png", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},  // no exponential backtracking
      {"\xff\xfe.jpg", "*.JPG", true},
      {"", "*", true},
      {"x", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(FileMask, ListsAreSeparatedBySemicolons) {
  // Blanks around a mask are dropped, and the empty entry between the two semicolons matches
  // nothing, or `a.bmp` would pass.
  const std::string list = " *.jpg ; *.PNG;;*.gif";
  EXPECT_TRUE(MatchesMaskList("a.png", list));
  EXPECT_TRUE(MatchesMaskList("a.GIF", list));
  EXPECT_FALSE(MatchesMaskList("a.bmp", list));
  EXPECT_FALSE(MatchesMaskList("a.bmp", ""));
}

}  // namespace
