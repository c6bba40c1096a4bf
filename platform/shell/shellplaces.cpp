/*
 * Works out the shell's root folders from the environment, passing each through NormalizePath so
 * that they can be compared as plain strings. An unusable desktop setting falls back to the home
 * folder, and an unusable home to "/".
 */
#include "platform/shell/shellplaces.h"

#include <sys/stat.h>

#include <vector>

#include "platform/core/xdgdirs.h"

std::string NormalizePath(const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    // Names alone decide, so symbolic links are not followed: "/a/./b//../c/" gives "/a/c", and
    // ".." at the root is dropped.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    pos = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string ShellHomePath() {
  std::string home = NormalizePath(HomeDirectory());
  return home.empty() ? "/" : home;
}

std::string ShellDesktopPath() {
  std::string desktop = NormalizePath(XdgDesktopDir());
  return desktop.empty() ? ShellHomePath() : desktop;
}

std::string DesktopEntriesPath() {
  std::string desktop = ShellDesktopPath();
  struct stat st {};
  // The home test also covers the fallback in ShellDesktopPath.
  if (desktop == ShellHomePath() || stat(desktop.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return desktop;
}
