// The one reader of desktop entry files, for applications and shortcuts alike.

#include "platform/core/desktopgroup.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopGroup, ReadsTheMainGroupsFirstValuesWithStringEscapesUndone) {
  // The text runs through a repeated key, a foreign group and a second [Desktop Entry], and its
  // last line has no line break.
  const std::optional<TDesktopGroup> group = ReadDesktopGroup(
      "# comment\n[Other]\nName=other\n  [Desktop Entry]\r\n  Name = Shots \r\n\tExec=shots \\\\$HOME\\s%f\n"
      "Name=second\nComment=a\\nb\\;c\n[Desktop Action New]\nIcon=action\n[Desktop Entry]\nIcon=again\nbroken line\n"
      "Type=Link");
  ASSERT_TRUE(group);
  // `\\` becomes one backslash, `\s` a blank and `\n` a line break, but `\;` stays as written. The
  // second main group adds to the first: Icon comes from there, not from the action group.
  EXPECT_EQ(*group, (TDesktopGroup{{"Name", "Shots"},
                                   {"Exec", "shots \\$HOME %f"},
                                   {"Comment", "a\nb\\;c"},
                                   {"Icon", "again"},
                                   {"Type", "Link"}}));
  EXPECT_EQ(DesktopValue(*group, "Name"), "Shots");
  EXPECT_EQ(DesktopValue(*group, "URL"), "");
}

TEST(DesktopGroup, TextWithoutTheMainGroupHasNone) {
  for (const char* text : {"", "Name=x\n", "[Other]\nName=x\n", "[Desktop Entry extra]\nName=x\n"})
    EXPECT_FALSE(ReadDesktopGroup(text)) << text;
  // A header with no keys gives an empty group, which differs from no group.
  EXPECT_EQ(ReadDesktopGroup("[Desktop Entry]"), TDesktopGroup{});
}

}  // namespace
