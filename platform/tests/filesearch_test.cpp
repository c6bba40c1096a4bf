// The directory search: masks with the platform's wildcards, the attributes
// files report and which of them a search admits, the error codes.

#include "platform/core/filesearch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/paths.h"
#include "testsupport/testsupport.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Name -> attributes of every entry a search finds.
std::map<std::string, int> Search(const std::string& Path, int Attr) {
  std::map<std::string, int> found;
  TSearchRec rec;
  // FindFirst already delivers the first entry when it returns 0, so the loop stores before it
  // asks FindNext. A search that finds nothing gives an empty map.
  for (int r = FindFirst(Path, Attr, rec); r == 0; r = FindNext(rec)) found[rec.Name] = rec.Attr;
  FindClose(rec);
  return found;
}

TEST(FileSearch, EntriesReportThePlatformsAttributes) {
  TempDir t;
  WriteFile(t.File("photo.jpg"), "12345");
  WriteFile(t.File(".hidden.jpg"), "");
  WriteFile(t.File("locked.jpg"), "");
  // The missing write permission is what the entry reports as faReadOnly.
  chmod(t.File("locked.jpg").c_str(), 0444);
  mkdir(t.File("sub.jpg").c_str(), 0755);
  symlink("photo.jpg", t.File("link.jpg").c_str());
  // A link whose target is missing must still be listed, as an ordinary file.
  symlink("nowhere", t.File("dangling.jpg").c_str());
  mkfifo(t.File("pipe.jpg").c_str(), 0644);

  EXPECT_EQ(Search(t.File("*.jpg"), faAnyFile),
            (std::map<std::string, int>{{"photo.jpg", faArchive},
                                        {".hidden.jpg", faArchive | faHidden},
                                        {"locked.jpg", faArchive | faReadOnly},
                                        {"sub.jpg", faDirectory},
                                        {"link.jpg", faArchive},
                                        {"dangling.jpg", faArchive},
                                        {"pipe.jpg", faSysFile}}));
  // Hidden, system and directory entries only when asked for.
  EXPECT_EQ(Search(t.File("*.jpg"), faArchive),
            (std::map<std::string, int>{{"photo.jpg", faArchive},
                                        {"locked.jpg", faArchive | faReadOnly},
                                        {"link.jpg", faArchive},
                                        {"dangling.jpg", faArchive}}));
  // An attribute argument of 0 still finds ordinary files: faArchive is reported, not required.
  TSearchRec rec;
  ASSERT_EQ(FindFirst(t.File("photo.jpg"), 0, rec), 0);
  EXPECT_EQ(rec.Size, 5);
  EXPECT_NE(rec.Time, 0);
  // A path without wildcards matches one entry, so the second step ends the search.
  EXPECT_EQ(FindNext(rec), ERROR_NO_MORE_FILES);
  FindClose(rec);
}

TEST(FileSearch, MasksMatchAsOnThePlatform) {
  TempDir t;
  for (const char* name : {"photo", "photo.jpg", "Photo.JPEG", "photograph.png", "a b.txt", "\xc3\xa9t\xc3\xa9.Jpg"})
    WriteFile(t.File(name), "");
  // Only the names are kept, as a set, so the order in which the folder is read does not matter.
  auto names = [&](const std::string& mask) {
    std::set<std::string> found;
    for (const auto& [name, attr] : Search(t.File(mask), faArchive)) found.insert(name);
    return found;
  };
  // `.*` also accepts a name with no extension, so `photo` is found, while `photograph.png` is
  // not.
  EXPECT_EQ(names("photo.*"), (std::set<std::string>{"photo", "photo.jpg", "Photo.JPEG"}));
  EXPECT_EQ(names("*.jpg"), (std::set<std::string>{"photo.jpg", "\xc3\xa9t\xc3\xa9.Jpg"}));
  // All six files, `photo` without a dot among them.
  EXPECT_EQ(names("*.*").size(), 6u);
  EXPECT_EQ(names("a b.*"), (std::set<std::string>{"a b.txt"}));
  // Each `?` stands for a character, not a byte: the name found has three characters in five bytes
  // before its extension.
  EXPECT_EQ(names("???.jpg"), (std::set<std::string>{"\xc3\xa9t\xc3\xa9.Jpg"}));
}

TEST(FileSearch, FailuresGiveThePlatformsCodes) {
  TempDir t;
  WriteFile(t.File("a.txt"), "");
  TSearchRec rec;
  // The code tells an existing folder without a match from a folder that is missing or, as with
  // `a.txt`, is a file.
  EXPECT_EQ(FindFirst(t.File("*.jpg"), faAnyFile, rec), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirst(t.File("missing/*.*"), faAnyFile, rec), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(FindFirst(t.File("a.txt/*.*"), faAnyFile, rec), ERROR_PATH_NOT_FOUND);
  // The record of a failed FindFirst can still be passed to FindNext, which reports the end.
  EXPECT_EQ(FindNext(rec), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FolderExists(t.Path()));
  EXPECT_FALSE(FolderExists(t.File("a.txt")));
  EXPECT_FALSE(FolderExists(""));
}

TEST(Paths, ExpandFileNameWorksOnTheTextAlone) {
  // None of these folders need exist. `..` cannot climb above the root, a trailing slash is kept,
  // and doubled slashes become one.
  const struct {
    const char *path, *expanded;
  } cases[] = {
      {"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b/"}, {"/..", "/"}, {"/", "/"}, {"/a/b/..", "/a"}, {"/x/../../y", "/y"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.path), c.expanded) << c.path;
  TempDir t;
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  const std::string before = ExpandFileName(".");
  ASSERT_EQ(chdir(t.Path().c_str()), 0);
  // `sub` was never created: it is cancelled by `..` without a look at the disk.
  EXPECT_EQ(ExpandFileName("sub/../x y"), t.File("x y"));
  EXPECT_EQ(ExpandFileName("."), t.Path());
  ASSERT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
