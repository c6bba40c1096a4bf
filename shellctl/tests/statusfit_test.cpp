// Shortening the browse dialog's status line: a folder path keeps its name
// and its last folders; other text ends in "..."; both always end.

#include "shellctl/statusfit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Seven pixels a character.
int Measure(const std::string& Text) { return 7 * static_cast<int>(Text.size()); }

TEST(StatusFit, FolderPathsLoseTheirLeadingFoldersFirst) {
  const std::string path = "/home/user/alpha/beta/gamma/delta/file.txt";
  EXPECT_EQ(FitStatusText(path, 1000, true, Measure), path);
  EXPECT_EQ(FitStatusText(path, 7 * 25, true, Measure), "/.../gamma/delta/file.txt");
  EXPECT_EQ(FitStatusText(path, 7 * 13, true, Measure), "/.../file.txt");
  EXPECT_EQ(FitStatusText(path, 7 * 12, true, Measure), ".../file.txt");
  EXPECT_EQ(FitStatusText(path, 0, true, Measure), "file.txt") << "the name stays, however narrow";
  EXPECT_EQ(FitStatusText("/home/", 0, true, Measure), "");
  EXPECT_EQ(FitStatusText("/.config/app/x/", 7 * 10, true, Measure), "/.../x/");
}

TEST(StatusFit, OtherTextEndsInDots) {
  EXPECT_EQ(FitStatusText("short", 100, false, Measure), "short");
  const std::string long_(500, 'x');
  const std::string fitted = FitStatusText(long_, 50, false, Measure);
  EXPECT_EQ(fitted, "xxxx...");
  EXPECT_EQ(FitStatusText(long_, 0, false, Measure), "...");
  // A character of several bytes goes whole.
  EXPECT_EQ(FitStatusText("ab\xc3\xa9\xc3\xa9\xc3\xa9", 7 * 7, false, Measure), "ab\xc3\xa9...");
}

}  // namespace
