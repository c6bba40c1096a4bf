/*
 * Works out the per-user and system folders from environment variables, falling back to fixed
 * defaults, and creates private folders on request. The environment is read again on each call, so
 * a changed variable shows in the next result.
 */
#include "platform/core/xdgdirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/paths.h"
#include "platform/core/userdirs.h"

namespace {

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // The entry lives in storage owned by the C library; returning a std::string copies the folder
  // out.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// Relative values are invalid under the base-directory rules and are ignored.
std::string AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? std::string(v) : std::string();
}

// A colon-separated list of folders; relative entries are ignored as above.
std::vector<std::string> AbsoluteEnvList(const char* name, std::vector<std::string> fallback) {
  const char* v = std::getenv(name);
  std::vector<std::string> dirs;
  for (const char* p = v ? v : ""; *p;) {
    const char* end = std::strchr(p, ':');
    if (!end) end = p + std::strlen(p);
    // "/a:b:/c" gives /a and /c; empty entries fail this test too.
    if (*p == '/') dirs.emplace_back(p, end);
    p = *end ? end + 1 : end;
  }
  // The fallback also applies when the variable is set but holds no absolute entry.
  return dirs.empty() ? fallback : dirs;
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

std::vector<std::string> XdgConfigDirs() { return AbsoluteEnvList("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::vector<std::string> XdgDataDirs() {
  return AbsoluteEnvList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::string XdgDesktopDir() {
  // A file that cannot be opened reads as empty text, which leads to the Desktop fallback below.
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string dir = UserDirsDesktopDir(text, HomeDir());
  return dir.empty() ? HomeDir() + "/Desktop" : dir;
}

bool ForcePrivateDirectories(const std::string& path) {
  struct stat st;
  // An existing path is left alone, its mode included; anything but a folder there is a failure.
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = ExtractFileDir(path);
  // Parents come first because mkdir creates one level only.
  if (!parent.empty() && parent != "/" && !ForcePrivateDirectories(parent)) return false;
  // EEXIST covers another process creating the path between stat and mkdir.
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string LumoraConfigDir() {
  std::string dir = XdgConfigHome() + "/lumora";
  ForcePrivateDirectories(dir);
  return dir;
}
