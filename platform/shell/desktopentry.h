#pragma once
// The keys of a desktop entry file that shortcuts use.

#include <optional>
#include <string>
#include <vector>

struct DesktopEntry {
  std::string type, url, exec, path, icon, comment;
};

// The [Desktop Entry] group of the text; nullopt without one.
std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text);
// The path of a file: URL, percent-decoded; empty for any other URL.
std::string PathOfFileUrl(const std::string& url);
