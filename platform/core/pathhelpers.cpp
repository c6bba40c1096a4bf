/*
 * Small text helpers over the path and string functions; positions count from 1, which leaves 0
 * free to mean not found.
 */
#include "platform/core/pathhelpers.h"

#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"

std::string AppFolder() { return IncludeTrailingSlash(ProgramFolder()); }

int PosFrom(const std::string& Text, const std::string& Sub, int Start) {
  if (Sub.empty() || Start < 1 || static_cast<size_t>(Start) > Text.size()) return 0;
  // PosFrom("a.b.c", ".", 3) searches from offset 2, finds the dot at offset 3 and returns 4.
  size_t at = Text.find(Sub, static_cast<size_t>(Start) - 1);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool ExtInList(const std::string& FileName, const std::string& List) {
  std::string ext = ExtractFileExt(FileName);
  return !ext.empty() && PosFrom(LowerCase(List), LowerCase(ext), 1) != 0;
}
