/*
 * Handles slashes, folder checks and searches in path text. AppFolder and FolderExists rest on the
 * slash helpers, ExtInList on PosFrom, whose 0 for absent doubles as false.
 */
#include "browser/shared/pathhelpers.h"

#include <sys/stat.h>

#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"

std::string AppFolder() { return IncludeTrailingSlash(ProgramFolder()); }

std::string IncludeTrailingSlash(const std::string& Path) {
  return Path.empty() || Path.back() == '/' ? Path : Path + '/';
}

std::string ExcludeTrailingSlash(const std::string& Path) {
  return !Path.empty() && Path.back() == '/' ? Path.substr(0, Path.size() - 1) : Path;
}

bool FolderExists(const std::string& Path) {
  // The root would have no name left once its slash is taken off.
  std::string folder = Path == "/" ? Path : ExcludeTrailingSlash(Path);
  // stat follows symbolic links, so a link to a folder counts as a folder too.
  struct stat st;
  return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int PosFrom(const std::string& Text, const std::string& Sub, int Start) {
  // A Start below 1 must be refused here, or Start - 1 would wrap to a huge offset in the cast
  // below.
  if (Sub.empty() || Start < 1 || static_cast<size_t>(Start) > Text.size()) return 0;
  size_t at = Text.find(Sub, static_cast<size_t>(Start) - 1);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool ExtInList(const std::string& FileName, const std::string& List) {
  std::string ext = ExtractFileExt(FileName);
  return !ext.empty() && PosFrom(LowerCase(List), LowerCase(ext), 1) != 0;
}
