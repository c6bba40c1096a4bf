#include "platform/shell/desktopentry.h"

#include "platform/core/desktopgroup.h"
#include "platform/core/fileuri.h"

namespace {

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
  const std::optional<TDesktopGroup> group = ReadDesktopGroup(text);
  if (!group) return std::nullopt;
  return DesktopEntry{DesktopValue(*group, "Type"), DesktopValue(*group, "URL"),  DesktopValue(*group, "Exec"),
                      DesktopValue(*group, "Path"), DesktopValue(*group, "Icon"), DesktopValue(*group, "Comment")};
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
