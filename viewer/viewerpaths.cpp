/*
 * Turns paths into full names and finds the spelling under which a folder stores a file.
 */
#include "viewer/viewerpaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/core/sysutils.h"

std::string CanonicalShellPath(const std::string& Path) { return Path.empty() ? "" : ExpandFileName(Path); }

// An exact name wins wherever it stands in the listing; otherwise the first match in another
// letter case is returned, or an empty string.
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
    // Device and inode must agree, since two different files may differ only in case.
    if (stored.empty() && SameText(candidate, name) && stat((folder + candidate).c_str(), &st) == 0 &&
        st.st_dev == wanted.st_dev && st.st_ino == wanted.st_ino)
      stored = candidate;
  }
  return stored.empty() ? "" : folder + stored;
}
