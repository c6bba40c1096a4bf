/*
 * Shortens text to a length limit and to its first NUL, treating a negative limit as zero.
 */
#include "platform/core/stringhelpers.h"

std::string LeftStr(const std::string& Text, int MaxLen) {
  std::string result = Text.substr(0, MaxLen > 0 ? static_cast<size_t>(MaxLen) : 0);
  TrimAtNul(result);
  return result;
}

void TrimAtNul(std::string& Text) {
  size_t nul = Text.find('\0');
  if (nul != std::string::npos) Text.resize(nul);
}
