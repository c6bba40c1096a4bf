// The path helpers: the name part ends at the last '/', and only a dot in
// the name part starts an extension.

#include "platform/core/paths.h"

#include <gtest/gtest.h>

namespace {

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
  for (const auto& [path, dir] : {std::pair{"/a/b.c/photo", "/a/b.c"}, {"/photo", "/"}, {"photo", ""}, {"/a/", "/a"}})
    EXPECT_EQ(ExtractFileDir(path), dir) << path;
}

}  // namespace
