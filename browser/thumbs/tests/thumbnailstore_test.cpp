#include "browser/thumbs/thumbnailstore.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "testsupport/testsupport.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Side x Side pf24bit, white, with a block of varied pixels at (X, Y).
std::unique_ptr<TBitmap> Square(int Side, int X, int Y, int W, int H, int Seed) {
  auto square = std::make_unique<TBitmap>();
  TBitmap& b = *square;
  b.SetPixelFormat(pf24bit);
  b.SetSize(Side, Side);
  for (int y = 0; y < Side; ++y) std::memset(b.ScanLine(y), 0xFF, 3 * static_cast<size_t>(Side));
  for (int y = Y; y < Y + H; ++y)
    for (int x = X; x < X + W; ++x)
      for (int c = 0; c < 3; ++c) b.ScanLine(y)[3 * x + c] = static_cast<uint8_t>(Seed + 7 * x + 13 * y + 29 * c);
  return square;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || b.PixelFormat() != pf24bit) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * static_cast<size_t>(a.Width())) != 0) return false;
  return true;
}

int EntriesIn(const std::string& Folder) {
  int count = 0;
  if (DIR* dir = opendir(Folder.c_str())) {
    while (const dirent* e = readdir(dir)) count += std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..");
    closedir(dir);
  }
  return count;
}

// Every square comes back as it went in, whether the store could make its
// file (nothing of it left in the folder) or had to keep squares in memory.
TEST(ThumbnailStore, SquaresComeBackAsTheyWentIn) {
  TempDir dir;
  for (const bool usable : {true, false}) {
    const std::string folder = usable ? dir.Path() : dir.File("missing");
    ScopedEnv tmp("TMPDIR", folder.c_str());
    TThumbnailStore store;
    EXPECT_EQ(store.OnDisk(), usable);
    std::vector<std::unique_ptr<TBitmap>> squares;
    squares.push_back(Square(80, 10, 17, 60, 45, 1));  // a picture on white
    squares.push_back(Square(80, 0, 0, 0, 0, 0));      // all ground
    squares.push_back(Square(80, 0, 0, 80, 80, 5));    // no ground at all
    squares.push_back(Square(80, 79, 0, 1, 80, 9));    // one column at the edge
    squares.push_back(Square(33, 3, 5, 27, 1, 11));    // another size
    for (const auto& s : squares) EXPECT_EQ(store.Add(*s), store.Count() - 1);
    TBitmap eight;
    eight.Assign(*squares[0]);
    eight.SetPixelFormat(pf8bit);
    store.Add(eight);
    squares.push_back(std::make_unique<TBitmap>());
    squares.back()->Assign(eight);
    squares.back()->SetPixelFormat(pf24bit);

    ASSERT_EQ(store.Count(), static_cast<int>(squares.size()));
    TBitmap back;
    for (int i = static_cast<int>(squares.size()) - 1; i >= 0; --i)
      EXPECT_TRUE(store.Get(i, back) && SamePixels(*squares[static_cast<size_t>(i)], back)) << usable << " " << i;
    EXPECT_FALSE(store.Get(store.Count(), back));
    EXPECT_FALSE(store.Get(-1, back));

    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Add(*squares[3]), 0);
    EXPECT_TRUE(store.Get(0, back) && SamePixels(*squares[3], back));
    EXPECT_EQ(EntriesIn(dir.Path()), 0);
  }
}

}  // namespace
