// The file search: what it reports and where it goes, its setters' checks,
// that a link loop ends, that links joining again lead to each folder once,
// and its stop.

#include "widgets/findfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The files differ in case, depth, hiding and type. A search for *.jpg below a/ is expected to
// give x.jpg, y.JPG and z.jpg; the names with a leading dot, .h.jpg and the folder .dot, stay out.
struct Tree {
  // a/x.jpg, a/b/y.JPG, a/.h.jpg, a/b/loop -> .., a/b/c/z.jpg, a/.dot/w.jpg
  Tree() {
    // mkdir makes one level at a time, so parents come before their children.
    mkdir(t.File("a").c_str(), 0755);
    mkdir(t.File("a/b").c_str(), 0755);
    mkdir(t.File("a/b/c").c_str(), 0755);
    mkdir(t.File("a/.dot").c_str(), 0755);
    for (const char* f : {"a/x.jpg", "a/b/y.JPG", "a/.h.jpg", "a/b/c/z.jpg", "a/.dot/w.jpg", "a/b/note.txt"})
      WriteFile(t.File(f), "");
    // A relative link target is resolved from the folder that holds the link, so a/b/loop leads to
    // a/, not to the tree's root.
    symlink("..", t.File("a/b/loop").c_str());
  }
  // Runs the search and returns the full paths it reported. OnFound is replaced by a handler that
  // writes to a local set, so a test that calls Execute itself must install its own handler first.
  std::set<std::string> Found(TFindFile& Find) {
    std::set<std::string> found;
    // insert gives false for a path already in the set, which turns a second report of the same
    // file into a failure.
    Find.OnFound = [&](TObject*, const std::string& Folder, TSearchRec& Rec) {
      EXPECT_TRUE(found.insert(Folder + "/" + Rec.Name).second) << "twice: " << Rec.Name;
    };
    Find.Execute();
    return found;
  }
  TempDir t;
};

TEST(FindFile, FindsEachMatchOnceAndEndsInALinkLoop) {
  Tree tree;
  TFindFile find(nullptr);
  find.SetFilename("*.jpg");
  find.SetLocation(tree.t.File("a"));
  std::set<std::string> folders;
  // Following the link would add a/b/loop, a new path, so the set shows a second visit even though
  // the folder is the same one.
  find.OnNewFolder = [&](TObject*, const std::string& Folder, bool&) { folders.insert(Folder); };
  EXPECT_EQ(tree.Found(find),
            (std::set<std::string>{tree.t.File("a/x.jpg"), tree.t.File("a/b/y.JPG"), tree.t.File("a/b/c/z.jpg")}));
  // The link leads back to a/, which is being searched: it is left out.
  EXPECT_EQ(folders, (std::set<std::string>{tree.t.File("a"), tree.t.File("a/b"), tree.t.File("a/b/c")}));

  // Ignore drops the folder with all that lies below it: y.JPG goes, and so does c/z.jpg one level
  // deeper.
  find.OnNewFolder = [&](TObject*, const std::string& Folder, bool& Ignore) { Ignore = Folder == tree.t.File("a/b"); };
  EXPECT_EQ(tree.Found(find), (std::set<std::string>{tree.t.File("a/x.jpg")}));

  // Without the handler, a missing a/b can be due to SetSubfolders alone.
  find.OnNewFolder = nullptr;
  find.SetSubfolders(false);
  EXPECT_EQ(tree.Found(find), (std::set<std::string>{tree.t.File("a/x.jpg")}));
}

// Sixteen levels, each level's folder reached from the one above through two
// links: 2^15 ways lead to the last level's picture.
TEST(FindFile, FoldersReachedThroughManyLinksAreSearchedOnce) {
  TempDir t;
  constexpr int kLevels = 16;
  // The folders lie side by side; depth comes from the links alone. l1/a and l1/b both point to
  // ../l2, and so on; l16 has no links and holds the picture.
  for (int i = 1; i <= kLevels; ++i) mkdir(t.File("l" + std::to_string(i)).c_str(), 0755);
  for (int i = 1; i < kLevels; ++i)
    for (const char* name : {"/a", "/b"})
      ASSERT_EQ(symlink(("../l" + std::to_string(i + 1)).c_str(), t.File("l" + std::to_string(i) + name).c_str()), 0);
  WriteFile(t.File("l16/pic.jpg"), "");
  TFindFile find(nullptr);
  find.SetFilename("*.jpg");
  find.SetLocation(t.File("l1"));
  // A counter, not a set of names: a second visit to l3 by another route would have a different
  // path but would still count.
  int folders = 0;
  find.OnNewFolder = [&](TObject*, const std::string&, bool&) { ++folders; };
  std::vector<std::string> found;
  find.OnFound = [&](TObject*, const std::string& Folder, TSearchRec& Rec) { found.push_back(Folder + "/" + Rec.Name); };
  find.Execute();
  // Found through whichever link each level lists first.
  ASSERT_EQ(found.size(), 1u);
  // With the l1 path cut off, what is left looks like /a/b/a/.../pic.jpg. Each pass checks one
  // link name and removes its two characters, keeping the next slash; fifteen passes leave
  // /pic.jpg.
  std::string rest = found[0].substr(t.File("l1").size());
  for (int i = 1; i < kLevels; ++i) {
    EXPECT_TRUE(rest.starts_with("/a/") || rest.starts_with("/b/")) << found[0];
    rest = rest.substr(2);
  }
  EXPECT_EQ(rest, "/pic.jpg");
  EXPECT_EQ(folders, kLevels);
  EXPECT_FALSE(find.Aborted());
}

// Abort is called from inside the events, while Execute is still running.
TEST(FindFile, AbortStopsBeforeTheNextEntryAndTheNextSearchRunsWhole) {
  Tree tree;
  // With x.jpg this makes three matches in a/, so a stop after the first leaves some unreported.
  for (const char* f : {"a/x2.jpg", "a/x3.jpg"}) WriteFile(tree.t.File(f), "");
  TFindFile find(nullptr);
  find.SetFilename("*.jpg");
  find.SetLocation(tree.t.File("a"));
  int found = 0, folders = 0;
  find.OnNewFolder = [&](TObject*, const std::string&, bool&) { ++folders; };
  find.OnFound = [&](TObject* Sender, const std::string&, TSearchRec&) {
    ++found;
    static_cast<TFindFile*>(Sender)->Abort();
  };
  find.Execute();
  EXPECT_TRUE(find.Aborted());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(folders, 1) << "no subfolder after the stop";

  // Stopped from a folder's event: that folder reports nothing.
  found = folders = 0;
  find.OnFound = [&](TObject*, const std::string&, TSearchRec&) { ++found; };
  find.OnNewFolder = [&](TObject* Sender, const std::string&, bool&) {
    // The first event is for a/ itself, the second for a subfolder. Three finds by then mean that
    // a folder's own files are reported before its subfolders are entered.
    if (++folders == 2) static_cast<TFindFile*>(Sender)->Abort();
  };
  find.Execute();
  EXPECT_EQ(folders, 2);
  EXPECT_EQ(found, 3) << "a/'s three pictures, nothing of the folder that stopped it";

  find.OnNewFolder = nullptr;
  find.OnFound = [&](TObject*, const std::string&, TSearchRec&) { ++found; };
  found = 0;
  // Execute clears the earlier stop. The five are the three pictures in a/, then y.JPG and z.jpg.
  find.Execute();
  EXPECT_FALSE(find.Aborted());
  EXPECT_EQ(found, 5);
}

TEST(FindFile, MasksAndAttributes) {
  Tree tree;
  TFindFile find(nullptr);
  // a/b holds two files, the folder c and the link loop, so files and folders can be told apart
  // without going deeper.
  find.SetLocation(tree.t.File("a/b"));
  find.SetSubfolders(false);
  EXPECT_EQ(tree.Found(find), (std::set<std::string>{tree.t.File("a/b/y.JPG"), tree.t.File("a/b/note.txt")}))
      << "*.* by default";
  find.SetFilename("note");  // searched as note.*
  EXPECT_EQ(tree.Found(find), (std::set<std::string>{tree.t.File("a/b/note.txt")}));
  find.SetFilename("");
  // With this attribute the plain files drop out, and a link that leads to a folder counts as a
  // folder.
  find.SetAttributes(ffDirectory);
  EXPECT_EQ(tree.Found(find), (std::set<std::string>{tree.t.File("a/b/c"), tree.t.File("a/b/loop")}))
      << "folders only; never . or ..";
}

TEST(FindFile, SettersCheckTheirValues) {
  TempDir t;
  TFindFile find(nullptr);
  // FAIL leaves the test at once, so a setter that does not throw cannot pass unnoticed.
  try {
    find.SetFilename("a/b.jpg");
    FAIL();
  } catch (const EFindFileError& e) {
    EXPECT_EQ(e.Message(), "a/b.jpg\n\rInvalid filename specified");
  }
  // A refused name leaves the previous value in place.
  EXPECT_EQ(find.Filename(), "*.*");
  try {
    // The message names the path with missing/.. already folded away, although no folder called
    // missing exists.
    find.SetLocation(t.File("missing/../nope"));
    FAIL();
  } catch (const EFindFileError& e) {
    EXPECT_EQ(e.Message(), t.File("nope") + "\n\rdirectory does not exists");
  }
  // A trailing slash is cut off, except for the root, which would otherwise become empty.
  find.SetLocation("/");
  EXPECT_EQ(find.Location(), "/");
  find.SetLocation(t.Path() + "/");
  EXPECT_EQ(find.Location(), t.Path());
  find.SetLocation("");
  EXPECT_EQ(find.Location(), "");
}

TEST(FindFile, AnEmptyLocationSearchesTheCurrentFolder) {
  Tree tree;
  // The current folder belongs to the whole process. It is put back before the check, so that a
  // failure does not leave later tests in the temporary folder.
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(chdir(tree.t.File("a/b/c").c_str()), 0);
  TFindFile find(nullptr);
  std::string folder;
  find.OnFound = [&](TObject*, const std::string& Folder, TSearchRec& Rec) { folder = Folder + "/" + Rec.Name; };
  find.Execute();
  std::filesystem::current_path(before);
  // The event gets the full path of the current folder, not an empty or relative one.
  EXPECT_EQ(folder, tree.t.File("a/b/c/z.jpg"));
}

}  // namespace
