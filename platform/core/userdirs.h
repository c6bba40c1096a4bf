#pragma once
// The text of user-dirs.dirs under the freedesktop user-dirs rules: lines
// NAME="value", the value "$HOME/..." or an absolute path with the shell's
// backslash escapes.

#include <string>

// The first usable XDG_DESKTOP_DIR of Text, $HOME standing for Home; "" when
// no line gives one.
std::string UserDirsDesktopDir(const std::string& Text, const std::string& Home);
