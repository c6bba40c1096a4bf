/*
 * Fixes the edge cases of three small helpers: the program folder, a text search with a starting
 * position, and the test for an extension in a list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/pathhelpers.h"
#include "platform/core/programfolders.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

TEST(PathHelpers, AppFolderIsTheProgramFolder) {
  ScopedEnv env("LUMORA_PROGRAM_DIR", "/opt/lumora");
  EXPECT_EQ(AppFolder(), "/opt/lumora/");
}

TEST(PathHelpers, PosFromIsAOneBasedSearch) {
  EXPECT_EQ(PosFrom("abcabc", "bc", 1), 2);
  // The search starts at position 3 and so passes over the match at 2. The result still counts
  // from the start of the text, which gives 5, and 0 means nothing was found.
  EXPECT_EQ(PosFrom("abcabc", "bc", 3), 5);
  EXPECT_EQ(PosFrom("abc", "x", 1), 0);
  EXPECT_EQ(PosFrom("abc", "", 1), 0);
  EXPECT_EQ(PosFrom("abc", "c", 4), 0);
}

TEST(PathHelpers, ExtInListIsASubstringTestIgnoringCase) {
  struct Case {
    const char *name, *list;
    bool in;
  } cases[] = {
      {"photo.JPG", ".bmp;.jpg", true},
      {"photo.jp", ".jpg", true},  // a substring counts
      {"photo", ".bmp;.jpg", false},
      {"/my.pictures/photo", ".pictures", false},  // a dot in a folder name is no extension
      {"/x/archive.tar.GZ", ".Gz;.zip", true},
      {"photo.png", ".bmp;.jpg", false},
  };
  // A name without an extension has to give false, although an empty text is a substring of any
  // list.
  for (const Case& c : cases) EXPECT_EQ(ExtInList(c.name, c.list), c.in) << c.name << " in " << c.list;
}

}  // namespace
