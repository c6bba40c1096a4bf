/*
 * Splits, joins and tests paths. The Extract functions and ChangeFileExt only cut the text at two
 * offsets, the start of the name and the start of the extension, so folder part plus name part
 * always gives the path back. FileExists and FolderExists ask the file system, while AbsolutePath
 * and ExpandFileName need it only for the current folder.
 */
#include "platform/core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/core/sysutils.h"

namespace {

size_t NameStart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension starts; the size when there is none.
size_t ExtensionStart(const std::string& Path) {
  // A dot in a folder name does not count: "/a.b/c" has no extension. A leading dot does, so the
  // whole of ".profile" is its extension.
  const size_t dot = Path.rfind('.');
  return dot == std::string::npos || dot < NameStart(Path) ? Path.size() : dot;
}

}  // namespace

std::string ExtractFilePath(const std::string& Path) { return Path.substr(0, NameStart(Path)); }

std::string ExtractFileDir(const std::string& Path) {
  const size_t start = NameStart(Path);
  // For "/x/a" the name starts at 3 and the result is "/x"; for "/a" it starts at 1 and the slash
  // is kept, since it is the root.
  return Path.substr(0, start > 1 ? start - 1 : start);
}

std::string ExtractFileName(const std::string& Path) { return Path.substr(NameStart(Path)); }

std::string ExtractFileExt(const std::string& Path) { return Path.substr(ExtensionStart(Path)); }

std::string ChangeFileExt(const std::string& Path, const std::string& Extension) {
  return Path.substr(0, ExtensionStart(Path)) + Extension;
}

std::string IncludeTrailingSlash(const std::string& Path) {
  return Path.empty() || Path.back() == '/' ? Path : Path + '/';
}

std::string ExcludeTrailingSlash(const std::string& Path) {
  return !Path.empty() && Path.back() == '/' ? Path.substr(0, Path.size() - 1) : Path;
}

bool FileExists(const std::string& Path) {
  struct stat st;
  return !Path.empty() && stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& Path) {
  // The root would have no name left once its slash is taken off.
  const std::string folder = Path == "/" ? Path : ExcludeTrailingSlash(Path);
  struct stat st;
  return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LowerCaseFileExt(const std::string& Path) { return LowerCase(ExtractFileExt(Path)); }

std::string CurrentFolder() {
  std::string cwd(256, '\0');
  // ERANGE means the buffer is too small, so it is doubled and tried again; any other error ends
  // the loop with "".
  while (!getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE) return "";
    cwd.resize(cwd.size() * 2);
  }
  // Going through c_str() cuts the string at the terminator and drops the unused rest of the
  // buffer.
  return cwd.c_str();
}

std::string AbsolutePath(const std::string& Path) {
  if (!Path.empty() && Path[0] == '/') return Path;
  const std::string cwd = CurrentFolder();
  return cwd.empty() ? Path : IncludeTrailingSlash(cwd) + Path;
}

std::string ExpandFileName(const std::string& Path) {
  std::string full = Path;
  if (full.empty() || full[0] != '/') {
    const std::string cwd = CurrentFolder();
    if (cwd.empty()) return Path;
    full = cwd + "/" + full;
  }
  std::vector<std::string> parts;
  // Position 0 is the leading '/', so parts start at 1. "/a/./b/../c/" collects a, b, drops b,
  // adds c, and comes out as "/a/c/".
  size_t start = 1;
  while (start <= full.size()) {
    const size_t end = std::min(full.find('/', start), full.size());
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      // At the root there is nothing to drop, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty() || full.back() == '/') result += "/";
  return result;
}
