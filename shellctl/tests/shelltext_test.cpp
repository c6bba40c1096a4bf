// Text helpers: trailing separators, character steps and message inserts.

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelltext.h"

namespace {

// Checks three text helpers: adding a closing character once, stepping through UTF-8 text by whole
// characters, and filling numbered inserts into a message.
TEST(ShellText, TrailingCharacters) {
  EXPECT_EQ(IncludeTrailingChar("/", '/'), "/");
  EXPECT_EQ(IncludeTrailingChar("", '/'), "");
  EXPECT_EQ(IncludeTrailingChar("/home/me", '/'), "/home/me/");
  EXPECT_EQ(IncludeTrailingChar("caf\xC3\xA9", '/'), "caf\xC3\xA9/");
}

TEST(ShellText, CharacterStepsTakeWholeCharacters) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xC3";
  std::vector<std::string> steps;
  // Positions count bytes from 1. The steps start at 1, 2, 4, 7, 11 and 12, and the loop ends at
  // 13. The lone lead byte at the end must still move the position on, or the loop would never
  // finish.
  int position = 1;
  while (position <= static_cast<int>(text.size())) {
    std::string one;
    AppendNextChar(position, text, one);
    steps.push_back(one);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z", "\xC3"}));
}

TEST(ShellText, MessageInserts) {
  EXPECT_EQ(FormatStrPos(ShConstText(ShConsts::SCreateFolderFailed), {"Access is denied.", "New Folder"}),
            "Unable to create the folder 'New Folder'\n\nAccess is denied.");
  EXPECT_EQ(FormatStrPos("", {"x"}), "");
  // An insert without a string, here %3, leaves nothing behind, and %0 ends the text there.
  EXPECT_EQ(FormatStrPos("100%% %1!s! %3 end%0 gone", {"a"}), "100% a  end");
  EXPECT_EQ(FormatStrPos("%1%n%2", {"x", "y"}), "x\ny");
  std::vector<std::string> fifty(50, "s");
  EXPECT_EQ(FormatStrPos("%50", fifty), "s");
  // Fifty strings are the most allowed; this one makes 51.
  fifty.push_back("t");
  try {
    FormatStrPos("%51", fifty);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "FormatStrPos: Too many substitution strings");
  }
}

}  // namespace
