#include "viewer/viewerpaths.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/core/sysutils.h"

bool FileExists(const std::string& Path) {
  struct stat st;
  return !Path.empty() && stat(Path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string CanonicalShellPath(const std::string& Path) {
  if (Path.empty()) return "";
  std::string full = Path;
  if (full[0] != '/') {
    const std::string cwd = WorkingFolder();
    if (cwd.empty()) return "";
    full = cwd + "/" + full;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  // A trailing '/' names a folder; it stays so that no file is found there.
  if (!out.empty() && full.back() == '/') out += '/';
  return out.empty() ? "/" : out;
}

std::string ResolveDiskFileName(const std::string& Path) {
  struct stat wanted;
  if (!FileExists(Path) || stat(Path.c_str(), &wanted) != 0) return "";
  const std::string folder = ExtractFilePath(Path);
  const std::string name = ExtractFileName(Path);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return "";
  std::string stored;
  while (dirent* entry = readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    if (candidate == name) return Path;
    // The same file under another letter case: what the folder holds.
    struct stat st;
    if (stored.empty() && SameText(candidate, name) && stat((folder + candidate).c_str(), &st) == 0 &&
        st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino)
      stored = candidate;
  }
  return stored.empty() ? "" : folder + stored;
}
