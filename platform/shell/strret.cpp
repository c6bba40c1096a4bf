/*
 * Fills name records, inline or in task memory.
 */
#include "platform/shell/strret.h"

#include <cstring>

void StrRetFromText(const std::string& text, STRRET* out) {
  // At most 259 bytes fit beside the NUL; a text with a NUL inside is allocated whatever its
  // length.
  if (text.size() < STRRET_CSTR_SIZE && text.find('\0') == std::string::npos) {
    out->uType = STRRET_CSTR;
    std::memcpy(out->cStr, text.c_str(), text.size() + 1);
  } else {
    StrRetAllocated(text, out);
  }
}

bool StrRetAllocated(const std::string& text, STRRET* out) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(text.size() + 1));
  out->uType = STRRET_WSTR;
  out->pOleStr = p;
  if (!p) return false;
  std::memcpy(p, text.c_str(), text.size() + 1);
  return true;
}
