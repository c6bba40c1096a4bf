#include "platform/shell/desktopentry.h"

#include <sstream>

#include "platform/core/fileuri.h"
#include "platform/core/sysutils.h"

namespace {

// Escapes of string values: \s \n \t \r \\.
std::string UnescapeValue(const std::string& v) {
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
      default: out += v[i];
    }
  }
  return out;
}

// Drops field codes from one argument; an argument that was only a field code goes.
std::optional<std::string> ExpandFieldCodes(const std::string& arg) {
  std::string out;
  bool hadCode = false;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '%' && i + 1 < arg.size()) {
      if (arg[++i] == '%') out += '%';
      else hadCode = true;
    } else {
      out += arg[i];
    }
  }
  if (hadCode && out.empty()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text) {
  std::istringstream in(text);
  bool inGroup = false, found = false;
  DesktopEntry entry;
  bool seen[6] = {};
  for (std::string line; std::getline(in, line);) {
    line = Trim(line, " \t\r");
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      found = found || inGroup;
      continue;
    }
    size_t eq = line.find('=');
    if (!inGroup || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq), " \t\r"), value = UnescapeValue(Trim(line.substr(eq + 1), " \t\r"));
    static const char* const kKeys[] = {"Type", "URL", "Exec", "Path", "Icon", "Comment"};
    std::string* fields[] = {&entry.type, &entry.url, &entry.exec, &entry.path, &entry.icon, &entry.comment};
    for (int k = 0; k < 6; ++k)
      if (key == kKeys[k] && !seen[k]) {
        *fields[k] = value;
        seen[k] = true;
      }
  }
  if (!found) return std::nullopt;
  return entry;
}

std::vector<std::string> SplitExec(const std::string& exec) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
      else current += c;
    } else if (c == '"') {
      quoted = inArg = true;
    } else if (c == ' ' || c == '\t') {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(current);
  std::vector<std::string> out;
  for (const std::string& a : args)
    if (auto expanded = ExpandFieldCodes(a)) out.push_back(*expanded);
  return out;
}

std::string PathOfFileUrl(const std::string& url) { return LocalPathOfFileUri(url).value_or(std::string()); }
