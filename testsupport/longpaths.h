#pragma once
// Folders deep enough that a file in them has a path right at the system's
// limit, for tests of names that must fit wherever their file fits.

#include <limits.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

namespace testsupport {

// Makes folders under Base so that Folder + "/" + a name of NameLength bytes
// is PATH_MAX - 1 - Slack bytes long (the longest path is PATH_MAX - 1, the
// limit counting the terminating zero), and returns Folder.
inline std::string MakeFolderNearPathMax(const std::string& Base, size_t NameLength, size_t Slack) {
  const size_t folderLength = PATH_MAX - 1 - Slack - 1 - NameLength;
  if (folderLength < Base.size() + 2) throw std::invalid_argument("base folder too long");
  std::string folder = Base;
  while (folderLength - folder.size() > 1) {
    const size_t left = folderLength - folder.size();  // with the slash
    // Components of up to 200 bytes, never leaving one of 0 bytes for the end.
    const size_t take = left > 400 ? 200 : (left > 201 ? left / 2 : left);
    folder += "/" + std::string(take - 1, 'd');
    if (::mkdir(folder.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + folder);
  }
  if (folder.size() != folderLength) throw std::logic_error("deep folder has the wrong length");
  return folder;
}

}  // namespace testsupport
