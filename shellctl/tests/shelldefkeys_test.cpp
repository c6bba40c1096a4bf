// The shortcut texts of the default key table, both ways.

#include "shellctl/shelldefkeys.h"

#include <gtest/gtest.h>

namespace {

// Checks FormatShortcut and ParseShortcut on 16-bit key codes, then the codes and texts that
// DefaultKeys holds. The two directions have separate case lists because parsing takes more
// spellings than formatting writes.
TEST(ShellDefaultKeys, ShortcutsAndTheirTexts) {
  struct Case {
    uint16_t shortcut;
    const char* text;
  };
  const Case both[] = {
      {0x6000 | 116, "Shift+Ctrl+F5"}, {46, "Del"}, {8, "BkSp"}, {0x8000 | 13, "Alt+Enter"}, {0x4000 | 'C', "Ctrl+C"},
      {104, "8"}, {135, "F24"}, {300, "#300"}, {0x4000 | 200, "Ctrl+#16584"}, {38, "Up"},
  };
  for (const Case& c : both) EXPECT_EQ(FormatShortcut(c.shortcut), c.text) << c.shortcut;
  // Shift is 0x2000, Ctrl 0x4000 and Alt 0x8000, added to the key code. Not every code survives
  // the round trip: 104 is written as 8, but 8 reads back as '8'. #8238 equals 0x2000 | 46 and
  // gives 0, while #300 is accepted.
  const Case parsed[] = {
      {0x4000 | 'C', "^c"}, {0x4000 | 'C', "ctrl+C"}, {0x6000 | 116, "ctrl+shift+f5"}, {0xA000 | 46, "Alt+Shift+del"},
      {'8', "8"}, {300, "#300"}, {0, "Shift+"}, {0, ""}, {0, "Ctrl+Nothing"}, {0, "#8238"},
  };
  for (const Case& c : parsed) EXPECT_EQ(ParseShortcut(c.text), c.shortcut) << c.text;
}

TEST(ShellDefaultKeys, TheTableIsParsedFromItsTexts) {
  const auto& keys = DefaultKeys();
  EXPECT_EQ(keys[dkSelectAll].Text, "Ctrl+A");
  EXPECT_EQ(keys[dkSelectAll].Shortcut, 0x4000 | 'A');
  EXPECT_EQ(keys[dkDelete].Shortcut, 46);
  EXPECT_EQ(keys[dkPaste].Shortcut, 0x4000 | 'V');
  EXPECT_EQ(keys[dkRefresh].Shortcut, 116);
  EXPECT_EQ(keys[dkRename].Shortcut, 113);
}

}  // namespace
