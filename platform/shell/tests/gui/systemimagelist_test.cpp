// The system image lists inside a GUI application, where pictures may come
// from the desktop's icon theme: every index gives a whole, visible picture
// of the list's size.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/shell/systemimagelist.h"

namespace {

bool Visible(const std::vector<uint32_t>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

TEST(SystemImageListGui, EveryIndexGivesAWholeVisiblePicture) {
  int png = SystemIconIndexForType("image-png", "image-x-generic");
  EXPECT_EQ(SystemIconIndexForType("image-png", "image-x-generic"), png) << "one index per type";
  for (bool small : {true, false}) {
    TSystemImageList* list = SystemImageList(small);
    size_t cells = static_cast<size_t>(list->IconSize()) * list->IconSize();
    for (int i = 0; i < list->Count(); ++i) {
      std::vector<uint32_t> pixels = list->Pixels(i);
      EXPECT_EQ(pixels.size(), cells) << i;
      EXPECT_TRUE(Visible(pixels)) << i;
    }
  }
}

}  // namespace
