// widgetprobe find lists each file of a large tree with mixed-case, spaced
// and non-ASCII names once, following a link to a sibling folder (the files
// there are listed through whichever way reaches them first) and ending in a
// link loop: what find lists of the tree, each file once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

// The lines, each as the path it names without links, sorted.
std::vector<std::string> RealPaths(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(std::filesystem::canonical(line).string());
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(WidgetprobeFind, ListsEachFileOfTheTreeOnceFollowingLinks) {
  TempDir t;
  const std::string root = t.File("tree");
  const char* names[] = {"Photo ", "photo_", "\xc3\xa9t\xc3\xa9 ", "IMG", "a b c "};
  const char* exts[] = {".jpg", ".JPG", ".Jpg", ".png", ".jpeg", ""};
  // 7 x 11 folders two deep, files spread over them: 10,007 in all.
  std::vector<std::string> folders;
  mkdir(root.c_str(), 0755);
  for (int i = 0; i < 7; ++i) {
    const std::string a = root + "/Dir " + std::to_string(i);
    mkdir(a.c_str(), 0755);
    for (int j = 0; j < 11; ++j) {
      const std::string b = a + "/sub\xc3\xb8" + std::to_string(j);
      mkdir(b.c_str(), 0755);
      folders.push_back(b);
    }
    folders.push_back(a);
  }
  for (int n = 0; n < 10007; ++n) {
    const std::string file = folders[static_cast<size_t>(n) % folders.size()] + "/" + names[n % 5] +
                             std::to_string(n) + exts[n % 6];
    testsupport::WriteFile(file, "");
  }
  symlink("..", (root + "/Dir 3/sub\xc3\xb8" "4/loop").c_str());
  symlink("../Dir 5", (root + "/Dir 1/to five").c_str());

  for (const std::string mask : {"*.jpg", "photo*", "*\xc3\xa9*.JPG"}) {
    SCOPED_TRACE(mask);
    std::string ours, theirs;
    ASSERT_EQ(testsupport::Run(Quote(testsupport::BinDir() + "/widgetprobe") + " find " + Quote(root) + " " +
                                   Quote(mask),
                               &ours),
              0);
    // Both links lead into the tree: find without following them lists every file once.
    testsupport::Run("/usr/bin/find " + Quote(root) + " -iname " + Quote(mask) + " ! -type d ! -type l", &theirs);
    const std::vector<std::string> a = RealPaths(ours), b = RealPaths(theirs);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(std::adjacent_find(a.begin(), a.end()) == a.end()) << "a file twice";
    EXPECT_EQ(a, b);
  }
}

// Twenty levels, each reached from the one above through two links: a
// million ways to the picture, which is listed once.
TEST(WidgetprobeFind, AFolderReachedThroughManyLinksIsSearchedOnce) {
  TempDir t;
  constexpr int kLevels = 20;
  for (int i = 1; i <= kLevels; ++i) mkdir(t.File("l" + std::to_string(i)).c_str(), 0755);
  for (int i = 1; i < kLevels; ++i)
    for (const char* name : {"/a", "/b"})
      ASSERT_EQ(symlink(("../l" + std::to_string(i + 1)).c_str(), t.File("l" + std::to_string(i) + name).c_str()), 0);
  testsupport::WriteFile(t.File("l20/pic.jpg"), "");
  std::string ours;
  ASSERT_EQ(testsupport::Run(Quote(testsupport::BinDir() + "/widgetprobe") + " find " + Quote(t.File("l1")) + " '*.jpg'",
                             &ours),
            0);
  EXPECT_EQ(RealPaths(ours), std::vector<std::string>{std::filesystem::canonical(t.File("l20/pic.jpg")).string()});
}

}  // namespace
