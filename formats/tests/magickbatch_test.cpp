// The batch reference decode gives, file by file, what one ImageMagick run
// per file gives: equal base names in other folders, frames picked by index,
// and a broken file among good ones failing alone with its own error.

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/magickbatch.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;

TEST(MagickBatch, EachFileComesOutAsItsOwnRunGivesIt) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("other"));
  MustRun("/usr/bin/convert -size 13x7 xc:red " + Quote(dir.File("a.png")));
  MustRun("/usr/bin/convert -size 5x3 xc:blue " + Quote(dir.File("other/a.png")));
  MustRun("/usr/bin/convert -size 9x4 xc:lime xc:navy -compress None " + Quote(dir.File("two.tif")));
  testsupport::WriteFile(dir.File("broken.png"), "\x89PNG\r\n\x1a\nnothing more");
  const std::vector<std::string> files = {dir.File("a.png"), dir.File("broken.png"), dir.File("other/a.png"),
                                          dir.File("two.tif[1]"), dir.File("missing.png"), dir.File("two.tif")};
  const std::vector<testsupport::MagickPpm> batch = testsupport::MagickConvertAll(files, "-depth 8");
  ASSERT_EQ(batch.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    const std::string alone = dir.File("alone.ppm");
    std::filesystem::remove(alone);
    const bool decodes = testsupport::Run("/usr/bin/convert " + Quote(files[i]) + " -depth 8 ppm:" + Quote(alone)) == 0;
    EXPECT_EQ(batch[i].error.empty(), decodes) << batch[i].error;
    if (decodes) {
      EXPECT_EQ(batch[i].bytes, testsupport::ReadFile(alone));
    }
  }
  EXPECT_NE(batch[1].error.find("broken.png"), std::string::npos) << batch[1].error;
  EXPECT_THROW(testsupport::ReferenceDecodeAll(files), std::runtime_error);
  const std::vector<testsupport::Image> good =
      testsupport::ReferenceDecodeAll({files[0], files[2], files[3], files[5]});
  const int sizes[][2] = {{13, 7}, {5, 3}, {9, 4}, {9, 4}};
  for (size_t i = 0; i < good.size(); ++i) {
    EXPECT_EQ(good[i].width, sizes[i][0]);
    EXPECT_EQ(good[i].height, sizes[i][1]);
  }
  EXPECT_EQ(good[2].rgb[0], 0);  // navy, the second page
  EXPECT_EQ(good[3].rgb[1], 255);  // lime, the first
}

}  // namespace
