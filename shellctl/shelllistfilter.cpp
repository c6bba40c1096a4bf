/*
 * Keeps a mask text beside its split form, and Begin works out from that text whether Matches
 * tests names at all. A text set between Begin and End changes the masks at once, but not whether
 * they apply.
 */
#include "shellctl/shelllistfilter.h"

#include "platform/core/filemask.h"

namespace {

std::vector<std::string> SplitMasks(const std::string& text) {
  std::vector<std::string> masks;
  size_t start = 0;
  // Empty pieces are dropped: "*.c;;*.h" gives "*.c" and "*.h". Setting start past the end of the
  // text is what ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) masks.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return masks;
}

}  // namespace

bool TScShellListFilter::SetText(const std::string& text) {
  if (text == text_) {
    if (text.empty()) masks_.clear();
    return false;
  }
  text_ = text;
  masks_ = SplitMasks(text);
  return true;
}

void TScShellListFilter::Begin(const std::string& folderPath) {
  active_ = !folderPath.empty() && !text_.empty() && text_ != "*" && text_ != "*.*";
}

bool TScShellListFilter::Matches(const std::string& name, bool isFolder) const {
  if (!active_ || isFolder) return true;
  for (const std::string& mask : masks_)
    if (MatchesMask(name, mask)) return true;
  return false;
}
