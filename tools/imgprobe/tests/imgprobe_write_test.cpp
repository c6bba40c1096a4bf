// imgprobe write saves as the programs do: through a temporary file that
// replaces the target only once it is complete.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/testsupport.h"

namespace {

using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::TempDir;

std::string Imgprobe() { return testsupport::BinDir() + "/imgprobe"; }

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ImgprobeWrite, AWriteThatFailsHalfWayLeavesTheFileItWouldReplace) {
  TempDir dir;
  const std::string in = dir.File("in.ppm");
  testsupport::MustRun("/usr/bin/convert rose: -resize 300x200! -depth 8 " + Quote(in));
  const std::string old = "the old file's bytes";
  const struct {
    std::string format, magic;
  } formats[] = {{"bmp", "BM"}, {"png", "\x89PNG"}, {"tif", "II*"}, {"pcx", "\x0A"}, {"gif", "GIF8"},
                 {"jpg", "\xFF\xD8\xFF"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.format);
    const std::string name = "old." + f.format;
    const std::string out = dir.File(name);
    testsupport::WriteFile(out, old);
    const std::string write = Imgprobe() + " write " + f.format + " " + Quote(in) + " " + Quote(out);
    std::string output;
    // A file size limit of 2 KB fails the writes past it, for root as for
    // anyone, as a full disk would; the signal it raises is ignored so the
    // write reports the failure.
    EXPECT_EQ(testsupport::Run("trap '' XFSZ; ulimit -f 4; " + write, &output), 1) << output;
    EXPECT_EQ(ReadFile(out), old);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"in.ppm", name})) << "no temporary file stays behind";

    EXPECT_EQ(testsupport::Run(write, &output), 0) << output;
    EXPECT_EQ(ReadFile(out).substr(0, f.magic.size()), f.magic);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"in.ppm", name}));
    std::filesystem::remove(out);
  }
}

}  // namespace
