/*
 * Records folder listings and prints how they changed, turns failed results into printed text, and
 * makes command line paths absolute. A TFolderChanges must be built before the command and printed
 * after it, because Print() reads the folders again and compares.
 */
#include "tools/shellprobe/probe.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/shell/shellplaces.h"

namespace shellprobe {

namespace {

std::set<std::string> EntriesOf(const std::string& Folder) {
  std::set<std::string> names;
  // A folder that can't be opened counts as empty.
  if (DIR* dir = opendir(Folder.c_str())) {
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

}  // namespace

TFolderChanges::TFolderChanges(const std::vector<std::string>& Folders) {
  // The map keeps one listing per folder, so a folder named twice is reported once.
  for (const std::string& folder : Folders) before_[folder] = EntriesOf(folder);
}

void TFolderChanges::Print() const {
  for (const auto& [folder, before] : before_) {
    const std::set<std::string> after = EntriesOf(folder);
    // New names come before vanished ones, each group in sorted order.
    for (const std::string& name : after)
      if (!before.count(name)) std::printf("+ %s/%s\n", folder.c_str(), name.c_str());
    for (const std::string& name : before)
      if (!after.count(name)) std::printf("- %s/%s\n", folder.c_str(), name.c_str());
  }
}

int Failed(HRESULT Result) {
  try {
    // OleCheck throws for a failed result, and the exception carries the text; the plain line is
    // reached only if it doesn't throw.
    OleCheck(Result);
    std::printf("failed\n");
  } catch (const Exception& e) {
    std::printf("failed: %s\n", e.Message().c_str());
  }
  return 1;
}

std::string AbsolutePath(const std::string& Path) {
  if (!Path.empty() && Path[0] == '/') return NormalizePath(Path);
  char* cwd = getcwd(nullptr, 0);
  const std::string here = cwd ? cwd : "/";
  // getcwd allocated the buffer, so it is freed once copied.
  free(cwd);
  return NormalizePath(here + "/" + Path);
}

}  // namespace shellprobe
