#pragma once
// The places the namespace is rooted at, read from the environment each time
// so that tests can point them at temporary folders.

#include <string>

// $HOME, normalised.
std::string ShellHomePath();
// The desktop folder (XDG_DESKTOP_DIR), normalised; the desktop's own path.
std::string ShellDesktopPath();
// The desktop folder when its entries are shown on the Desktop: it exists
// and is not the home folder. Empty otherwise.
std::string DesktopEntriesPath();

// An absolute path with "." and ".." resolved by name and repeated or
// trailing separators dropped; empty when path is not absolute.
std::string NormalizePath(const std::string& path);
