#pragma once
// The main group of a desktop entry file (the freedesktop rules), read once
// for every kind of entry: applications, shortcuts, Send To entries. Lines
// are trimmed, comments and other groups skipped, blanks around '=' dropped.

#include <map>
#include <optional>
#include <string>

using TDesktopGroup = std::map<std::string, std::string>;

// Each key of the "[Desktop Entry]" group with its first value, string
// escapes (\s \n \t \r \\) undone; any other backslash stays for the Exec
// rules to read. nullopt when the text has no such group.
std::optional<TDesktopGroup> ReadDesktopGroup(const std::string& Text);
// The key's value; "" when the group lacks it.
std::string DesktopValue(const TDesktopGroup& Group, const std::string& Key);
