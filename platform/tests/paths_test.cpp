// The path helpers: the name part ends at the last '/', and only a dot in
// the name part starts an extension.

#include "platform/core/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testsupport/testsupport.h"

using testsupport::TempDir;

namespace {

// Only the last extension counts, so "photo.tar.gz" keeps ".tar" when ".gz" is exchanged. A
// leading dot counts too: ".hidden" is all extension and turns into ".bmp". A path with no
// extension gets the new one added at its end, even when the name is empty.
TEST(Paths, SplitAtTheLastSlashAndTheLastDotOfTheName) {
  const struct {
    const char *path, *folder, *name, *ext, *changed;
  } cases[] = {
      {"/a/b.c/photo.JPG", "/a/b.c/", "photo.JPG", ".JPG", "/a/b.c/photo.bmp"},
      {"/a/b.c/photo", "/a/b.c/", "photo", "", "/a/b.c/photo.bmp"},
      {"photo.tar.gz", "", "photo.tar.gz", ".gz", "photo.tar.bmp"},
      {".hidden", "", ".hidden", ".hidden", ".bmp"},
      {"/folder/", "/folder/", "", "", "/folder/.bmp"},
      {"", "", "", "", ".bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFilePath(c.path), c.folder);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
    EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    EXPECT_EQ(ChangeFileExt(c.path, ".bmp"), c.changed);
  }
  EXPECT_EQ(LowerCaseFileExt("/x/Photo.JPEG"), ".jpeg");
  // The folder comes without its trailing slash, except at the root: "/photo" gives "/", since an
  // empty result would mean that the path names no folder at all.
  for (const auto& [path, dir] : {std::pair{"/a/b.c/photo", "/a/b.c"}, {"/photo", "/"}, {"photo", ""}, {"/a/", "/a"}})
    EXPECT_EQ(ExtractFileDir(path), dir) << path;
}

// Adding a slash changes neither an empty path nor one that already ends in a slash. Removing it
// turns "/" into an empty path, unlike ExtractFileDir, which keeps the root.
TEST(Paths, TrailingSlashes) {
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

TEST(Paths, FolderExistsTakesTheNameLiterally) {
  TempDir dir;
  mkdir(dir.File("abc").c_str(), 0755);
  // A folder really named "x?" must be found under that name, while "a?c" must not find "abc".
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

// A pipe or a folder is no file: a reader would wait on the one and fail on the other.
TEST(Paths, FileExistsOnlyForRegularFiles) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("abc.jpg"), "x");
  std::filesystem::create_directory(dir.File("folder.jpg"));
  // Asserted, because without the pipe the check on it below would pass for the wrong reason: a
  // missing file gives false as well.
  ASSERT_EQ(mkfifo(dir.File("pipe.jpg").c_str(), 0600), 0);
  // A link is judged by what it points to, here a regular file.
  std::filesystem::create_symlink(dir.File("abc.jpg"), dir.File("link.jpg"));
  EXPECT_TRUE(FileExists(dir.File("abc.jpg")));
  EXPECT_TRUE(FileExists(dir.File("link.jpg")));
  EXPECT_FALSE(FileExists(dir.File("a*.jpg")));
  EXPECT_FALSE(FileExists(dir.File("folder.jpg")));
  EXPECT_FALSE(FileExists(dir.File("pipe.jpg")));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
