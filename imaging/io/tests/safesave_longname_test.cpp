// Saves over files whose name or path is as long as the system allows: the
// temporary file of the safe save must fit wherever the target fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "testsupport/longpaths.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::ReadFile;

// Sorted because directory order is unspecified; here the list must equal the one saved name.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SafeSaveLongNames, ASaveReplacesAFileWhoseNameOrPathIsAtTheLimit) {
  rasteriotest::RegisterFormatsOnce();
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(13, 7);
  // One marked byte in row 3. Finding it again after the reload proves that the file holds this
  // picture and not just a BMP signature.
  picture.ScanLine(3)[5] = 0xC0;
  TRasterIO io(nullptr);
  io.AttachBitmap(&picture);

  // At 255 bytes a name has no room for any suffix, and at 248 it has room for seven bytes. The
  // cases with a slack do the same to the whole path, where even a five-byte name leaves a
  // temporary file 0 or 7 bytes more.
  const struct {
    size_t nameLength;
    std::optional<size_t> slack;  // bytes left below the path limit; none: a shallow folder
  } cases[] = {{255, std::nullopt}, {248, std::nullopt}, {255, 0}, {5, 0}, {5, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE("name of " + std::to_string(c.nameLength) + " bytes, " +
                 (c.slack ? std::to_string(*c.slack) + " below the path limit" : "shallow"));
    testsupport::TempDir dir;
    const std::string folder =
        c.slack ? testsupport::MakeFolderNearPathMax(dir.Path(), c.nameLength, *c.slack) : dir.Path();
    // The four bytes of ".bmp" count towards the length: 255 gives 251 letters, and 5 gives
    // "p.bmp".
    const std::string name = std::string(c.nameLength - 4, 'p') + ".bmp";
    const std::string file = folder + "/" + name;
    testsupport::WriteFile(file, "the old bytes");

    try {
      io.SaveToFile(file);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      // A failed save is reported and the remaining lengths are still tried.
      continue;
    }
    EXPECT_EQ(ReadFile(file).substr(0, 2), "BM");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{name}) << "no temporary file stays behind";
    TBitmap back;
    TRasterIO reader(nullptr);
    reader.AttachBitmap(&back);
    reader.LoadFromFile(file);
    EXPECT_EQ(back.Width(), 13);
    EXPECT_EQ(back.ScanLine(3)[5], 0xC0);
  }
}

}  // namespace
