// Where the folder walk goes next, and the viewer's path services.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/stringlist.h"
#include "testsupport/testsupport.h"
#include "viewer/folderwalk.h"
#include "viewer/viewerpaths.h"

namespace {

// An index of -1, or one past the end such as 5 of 3, counts as no position: forward then starts
// at 0 and backward at the last file. An empty list has no next file and gives -1.
TEST(FolderWalk, StepsWrapAtBothEndsAndLeaveAFileOutsideTheList) {
  const struct {
    int32_t index, count;
    bool forward;
    int32_t next;
  } cases[] = {
      {0, 3, true, 1}, {2, 3, true, 0}, {0, 3, false, 2}, {2, 3, false, 1},
      {0, 1, true, 0}, {0, 1, false, 0}, {-1, 3, true, 0}, {-1, 3, false, 2},
      {5, 3, true, 0}, {5, 3, false, 2}, {0, 0, true, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteppedIndex(c.index, c.count, c.forward), c.next) << c.index << "/" << c.count << " " << c.forward;
}

// "b.Png" equals no name exactly but matches both b.png at 2 and B.PNG at 3 when case is ignored,
// and the later one wins. "a.jpg" must give 1, though A.jpg stands before it.
TEST(FolderWalk, TheCurrentFileIsFoundByItsExactNameFirst) {
  TStringList names;
  for (const char* n : {"A.jpg", "a.jpg", "b.png", "B.PNG"}) names.Add(n);
  EXPECT_EQ(FindFileIndex(names, "A.jpg"), 0);
  EXPECT_EQ(FindFileIndex(names, "a.jpg"), 1);
  EXPECT_EQ(FindFileIndex(names, "b.Png"), 3) << "the last one in any case";
  EXPECT_EQ(FindFileIndex(names, "c.gif"), -1);
}

// With 500 even draws from four files, the chance of missing one is negligible. Comparing the
// whole set also catches an index of 4, one past the end.
TEST(FolderWalk, RandomDrawsTheLastFileToo) {
  std::set<int32_t> drawn;
  for (int i = 0; i < 500; ++i) drawn.insert(RandomFileIndex(4));
  EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(RandomFileIndex(1), 0);
  EXPECT_EQ(RandomFileIndex(0), -1);
}

// The work is done on the text alone: in "//a///./b/../c.jpg" the repeated slashes shrink to one,
// "." goes and ".." takes b with it. A slash at the end stays, an empty path stays empty instead
// of becoming the current folder, and a byte that is not valid UTF-8 passes unchanged.
TEST(ViewerPaths, CanonicalPathsAreAbsoluteAndPlainWithoutResolvingLinks) {
  const std::string cwd = std::filesystem::current_path().string();
  const struct {
    std::string path, canonical;
  } cases[] = {
      {"", ""},
      {"/a/b.jpg", "/a/b.jpg"},
      {"//a///./b/../c.jpg", "/a/c.jpg"},
      {"/..", "/"},
      {"/a/b/", "/a/b/"},
      {"pic.jpg", cwd + "/pic.jpg"},
      {"./x/../pic.jpg", cwd + "/pic.jpg"},
      {"/a/\xFF name.jpg", "/a/\xFF name.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalShellPath(c.path), c.canonical) << c.path;

  testsupport::TempDir dir;
  std::filesystem::create_directory(dir.File("real"));
  std::filesystem::create_directory_symlink(dir.File("real"), dir.File("link"));
  // x.png does not exist, and the path still comes back through link, not real.
  EXPECT_EQ(CanonicalShellPath(dir.File("link/x.png")), dir.File("link/x.png"));
}

TEST(ViewerPaths, NamesAreTakenLiterallyAndFoldersAreNoFiles) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("abc.jpg"), "x");
  std::filesystem::create_directory(dir.File("folder.jpg"));
  EXPECT_EQ(ResolveDiskFileName(dir.File("abc.jpg")), dir.File("abc.jpg"));
  // Read as a pattern, "a?c.jpg" would match the abc.jpg written above.
  EXPECT_EQ(ResolveDiskFileName(dir.File("a?c.jpg")), "");
  EXPECT_EQ(ResolveDiskFileName(dir.File("missing.jpg")), "");
  EXPECT_EQ(ResolveDiskFileName(dir.File("folder.jpg")), "");
  // The folder part keeps its last slash, so folder and name joined give the path again.
  EXPECT_EQ(ExtractFilePath("/a/b.c/d"), "/a/b.c/");
  EXPECT_EQ(ExtractFileName("/a/b.c/d"), "d");
  EXPECT_EQ(ExtractFilePath("d"), "");
}

}  // namespace
