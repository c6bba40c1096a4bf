/*
 * Reads the '&' marks in a caption, either to match a key against the marked character or to drop
 * the marks for display.
 */
#include "platform/gui/window/accelerator.h"

#include <cctype>

namespace {

// The marked character, lower-cased; 0 when none.
int MarkedChar(const std::string& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] != '&') return std::tolower(static_cast<unsigned char>(Caption[i + 1]));
    // Steps over the whole pair, so "&&&x" gives 'x'.
    ++i;
  }
  return 0;
}

}  // namespace

bool IsAccel(unsigned Key, const std::string& Caption) {
  const int marked = MarkedChar(Caption);
  return marked != 0 && Key <= 0xFF && std::tolower(static_cast<int>(Key)) == marked;
}

std::string StripHotkey(const std::string& Caption) {
  std::string text;
  for (size_t i = 0; i < Caption.size(); ++i) {
    // An '&' at the very end marks nothing and is kept.
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    text += Caption[i];
  }
  return text;
}
