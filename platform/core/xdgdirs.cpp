#include "platform/core/xdgdirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// Relative values are invalid under the base-directory rules and are ignored.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? std::string(v) : std::string();
}

// The quoted value of one user-dirs.dirs line: "$HOME/..." or an absolute path,
// with the shell's backslash escapes.
std::string UserDirValue(const std::string& quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return {};
  std::string body = quoted.substr(1, quoted.size() - 2);
  std::string out;
  size_t i = 0;
  if (body.compare(0, 5, "$HOME") == 0 && (body.size() == 5 || body[5] == '/')) {
    out = HomeDir();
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

std::string HomeDirectory() { return HomeDir(); }

std::string XdgConfigHome() {
  std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
  return v.empty() ? HomeDir() + "/.config" : v;
}

std::string XdgDataHome() {
  std::string v = AbsoluteEnv("XDG_DATA_HOME");
  return v.empty() ? HomeDir() + "/.local/share" : v;
}

std::string XdgDesktopDir() {
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs", std::ios::binary);
  const std::string prefix = "XDG_DESKTOP_DIR=";
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string dir = UserDirValue(line.substr(prefix.size()));
    if (!dir.empty()) return dir;
  }
  return HomeDir() + "/Desktop";
}

bool ForcePrivateDirectories(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !ForcePrivateDirectories(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string LumoraConfigDir() {
  std::string dir = XdgConfigHome() + "/lumora";
  ForcePrivateDirectories(dir);
  return dir;
}
