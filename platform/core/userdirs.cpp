/*
 * Finds the desktop folder in the text of a user-dirs file, scanning line by line until one yields
 * a non-empty folder.
 */
#include "platform/core/userdirs.h"

#include <sstream>

namespace {

// The quoted value of one line, or "" when it is not a usable folder.
std::string UserDirValue(const std::string& quoted, const std::string& home) {
  // The length test rejects a lone quote, which would pass as both ends.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return {};
  std::string body = quoted.substr(1, quoted.size() - 2);
  std::string out;
  size_t i = 0;
  // The character after $HOME must be a slash or the end, so "$HOMEX/a" is refused as relative.
  if (body.compare(0, 5, "$HOME") == 0 && (body.size() == 5 || body[5] == '/')) {
    out = home;
    i = 5;
  } else if (body.empty() || body[0] != '/') {
    return {};
  }
  for (; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) ++i;
    out += body[i];
  }
  return out;
}

}  // namespace

std::string UserDirsDesktopDir(const std::string& Text, const std::string& Home) {
  std::istringstream in(Text);
  const std::string prefix = "XDG_DESKTOP_DIR=";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string dir = UserDirValue(line.substr(prefix.size()), Home);
    if (!dir.empty()) return dir;
  }
  return {};
}
