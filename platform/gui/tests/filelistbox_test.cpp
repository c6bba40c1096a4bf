/*
 * Fills a temporary folder with awkward names and checks which of them TFileListBox lists, and in
 * what order. Setting the mask or the directory lists the folder at once; later changes on disk
 * show only after Update.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gui/controls/filelistbox.h"
#include "testsupport/testsupport.h"

namespace {

std::vector<std::string> Names(const TFileListBox& box) {
  std::vector<std::string> names;
  for (int i = 0; i < box.Items().Count(); ++i) names.push_back(box.Items()[i]);
  return names;
}

struct Folder {
  // dir is declared below but is already constructed when this body runs.
  Folder() {
    for (const char* name : {"a.JPG", "b.jpg", "B.Jpeg", "c.png", "d.txt", ".hidden.jpg", "noext", "with space.jpg",
                             "\xff\xfe.jpg", "\xc3\xa4.jpg"})
      testsupport::WriteFile(dir.File(name), "x");
    // Its name fits *.jpg, yet a folder must not be listed. The link to a file is listed, the link
    // to nothing is not.
    mkdir(dir.File("folder.jpg").c_str(), 0700);
    symlink(dir.File("b.jpg").c_str(), dir.File("link.jpg").c_str());
    symlink(dir.File("missing").c_str(), dir.File("broken.jpg").c_str());
  }
  testsupport::TempDir dir;
};

TEST(FileListBox, ListsTheMatchingFilesOfAFolderInTheListBoxsOrder) {
  Folder f;
  TFileListBox box(nullptr);
  box.SetDirectory(f.dir.Path());
  const std::string jpeg = "*.jpg;*.jpeg";
  // Masks ignore case and the spaces around them. "*.*" also takes names without a dot, "*." takes
  // only those, and "?" stands for a whole character, so it matches the two bytes of \xc3\xa4.
  // Order ignores case as well: B.Jpeg comes before b.jpg because e sorts before g.
  struct Case {
    std::string mask;
    std::vector<std::string> names;
  } cases[] = {
      {jpeg, {"a.JPG", "B.Jpeg", "b.jpg", "link.jpg", "with space.jpg", "\xc3\xa4.jpg", "\xff\xfe.jpg"}},
      {"*.*",
       {"a.JPG", "B.Jpeg", "b.jpg", "c.png", "d.txt", "link.jpg", "noext", "with space.jpg", "\xc3\xa4.jpg",
        "\xff\xfe.jpg"}},
      {"*.", {"noext"}},
      {" *.PNG ; *.txt ", {"c.png", "d.txt"}},
      {"?.jpg", {"a.JPG", "b.jpg", "\xc3\xa4.jpg"}},
  };
  for (const Case& c : cases) {
    box.SetMask(c.mask);
    EXPECT_EQ(Names(box), c.names) << c.mask;
  }
}

TEST(FileListBox, UpdateListsAgainAndFileNameJoinsTheFolder) {
  Folder f;
  TFileListBox box(nullptr);
  box.SetMask("*.png");
  box.SetDirectory(f.dir.Path());
  EXPECT_EQ(Names(box), std::vector<std::string>{"c.png"});
  testsupport::WriteFile(f.dir.File("e.png"), "x");
  EXPECT_EQ(Names(box).size(), 1u) << "until listed again";
  box.Update();
  EXPECT_EQ(Names(box), (std::vector<std::string>{"c.png", "e.png"}));
  // No item is selected yet, so there is no name to join to the folder.
  EXPECT_EQ(box.FileName(), "");
  box.SetItemIndex(1);
  EXPECT_EQ(box.FileName(), f.dir.File("e.png"));

  // A folder that cannot be found empties the list instead of keeping the old names.
  box.SetDirectory(f.dir.File("missing"));
  EXPECT_TRUE(Names(box).empty());
}

}  // namespace
