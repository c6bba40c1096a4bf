// widgetprobe find lists what find -L lists over a large tree with mixed-case,
// spaced and non-ASCII names, a link to a sibling folder and a link loop,
// each path once, and ends.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(WidgetprobeFind, ListsWhatFindFollowingLinksLists) {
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
    // find reports the loop and exits 1; what it lists is the reference.
    testsupport::Run("{ /usr/bin/find -L " + Quote(root) + " -iname " + Quote(mask) + " ! -type d 2>/dev/null; }",
                     &theirs);
    const std::vector<std::string> a = Lines(ours), b = Lines(theirs);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_TRUE(std::adjacent_find(a.begin(), a.end()) == a.end()) << "a path twice";
    EXPECT_EQ(a, b);
  }
}

}  // namespace
