/*
 * Reads a desktop entry text in one pass, line by line, keeps the keys of its main group and looks
 * them up.
 */
#include "platform/core/desktopgroup.h"

#include <algorithm>

#include "platform/core/sysutils.h"

namespace {

// Each escape is consumed once, so two backslashes and an s give a backslash and an s, not a
// blank. A lone backslash at the end stays.
std::string UnescapeString(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    switch (v[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\', out += v[i];
    }
  }
  return out;
}

}  // namespace

std::optional<TDesktopGroup> ReadDesktopGroup(const std::string& Text) {
  TDesktopGroup group;
  // inMain follows the latest header, while found remembers that the group occurred, so a group
  // without keys gives an empty map, not nullopt.
  bool inMain = false, found = false;
  for (size_t pos = 0; pos < Text.size();) {
    // Without a final newline, find returns npos, and min turns it into the text's end.
    const size_t nl = std::min(Text.find('\n', pos), Text.size());
    const std::string line = Trim(Text.substr(pos, nl - pos), " \t\r");
    pos = nl + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inMain = line == "[Desktop Entry]";
      found = found || inMain;
      continue;
    }
    const size_t eq = line.find('=');
    if (!inMain || eq == std::string::npos) continue;
    // The first of a key counts, as in the other readers of these files.
    group.try_emplace(Trim(line.substr(0, eq), " \t"), UnescapeString(Trim(line.substr(eq + 1), " \t")));
  }
  if (!found) return std::nullopt;
  return group;
}

std::string DesktopValue(const TDesktopGroup& Group, const std::string& Key) {
  const auto it = Group.find(Key);
  return it == Group.end() ? std::string() : it->second;
}
