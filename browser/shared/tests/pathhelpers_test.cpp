/*
 * Checks the path helpers mostly through tables of inputs and expected results. The folder test
 * needs real folders and a real file, which it makes in a temporary directory, and the program
 * folder is set through an environment variable. The expectations do not stop a loop, so one bad
 * row leaves the later ones tested, and each prints its input.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "browser/shared/pathhelpers.h"
#include "platform/core/programfolders.h"
#include "testsupport/testsupport.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

TEST(PathHelpers, TrailingSlashes) {
  struct Case {
    const char *path, *included, *excluded;
  } cases[] = {
      {"", "", ""},
      {"/", "/", ""},
      {"/a", "/a/", "/a"},
      {"/a/", "/a/", "/a"},
      {"/a//", "/a//", "/a/"},  // one slash at most
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IncludeTrailingSlash(c.path), c.included) << c.path;
    EXPECT_EQ(ExcludeTrailingSlash(c.path), c.excluded) << c.path;
  }
}

TEST(PathHelpers, AppFolderIsTheProgramFolder) {
  // Set without a trailing slash, so the one expected below has to come from AppFolder.
  ScopedEnv env("LUMORA_PROGRAM_DIR", "/opt/lumora");
  EXPECT_EQ(AppFolder(), "/opt/lumora/");
}

TEST(PathHelpers, FolderExistsTakesTheNameLiterally) {
  TempDir dir;
  mkdir(dir.File("abc").c_str(), 0755);
  // This folder's real name holds a question mark: it must be found, while "a?c" must not match
  // "abc".
  mkdir(dir.File("x?").c_str(), 0755);
  testsupport::WriteFile(dir.File("file"), "x");
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {"/", true},
      {"//", true},
      {dir.Path(), true},
      {dir.Path() + "/", true},
      {dir.File("abc"), true},
      {dir.File("a*"), false},  // no pattern matching "abc"
      {dir.File("a?c"), false},
      {dir.File("x?"), true},
      {dir.File("file"), false},
      {dir.File("file/"), false},
      {dir.File("missing"), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderExists(c.path), c.exists) << c.path;
}

TEST(PathHelpers, PosFromIsAOneBasedSearch) {
  EXPECT_EQ(PosFrom("abcabc", "bc", 1), 2);
  // Starting at 3 skips the match at 2 and finds the next at 5, still counted from the beginning
  // of the text.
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
  for (const Case& c : cases) EXPECT_EQ(ExtInList(c.name, c.list), c.in) << c.name << " in " << c.list;
}

}  // namespace
