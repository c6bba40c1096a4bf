/*
 * Turns shortcuts into texts and back. ParseShortcut has no key table of its own: after taking off
 * the modifiers it formats one code after another and compares, so a name added to KeyName can be
 * parsed as well. DefaultKeys runs the default texts through it once and keeps the result.
 */
#include "shellctl/shelldefkeys.h"

#include <strings.h>

#include "shellctl/shconsts.h"

namespace {

constexpr uint16_t kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;
constexpr uint16_t kFirstCode = 8, kLastCode = 597;

std::string KeyName(uint16_t Shortcut) {
  const uint16_t code = Shortcut & ~(kShift | kCtrl | kAlt);
  static const char* const kNames33to40[] = {"PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
  switch (code) {
    case 8: return "BkSp";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    case 45: return "Ins";
    case 46: return "Del";
    default: break;
  }
  if (code >= 33 && code <= 40) return kNames33to40[code - 33];
  if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) return std::string(1, static_cast<char>(code));
  if (code >= 96 && code <= 105) return std::string(1, static_cast<char>('0' + code - 96));
  if (code >= 112 && code <= 135) return "F" + std::to_string(code - 111);
  // The number includes the modifier bits: 0x2007 has no named key and comes out as "Shift+#8199".
  return "#" + std::to_string(Shortcut);
}

// Takes Prefix off the front of Text, ignoring case.
bool Strip(std::string& Text, const char* Prefix) {
  const size_t n = std::char_traits<char>::length(Prefix);
  if (Text.size() < n || strncasecmp(Text.c_str(), Prefix, n) != 0) return false;
  Text.erase(0, n);
  return true;
}

}  // namespace

std::string FormatShortcut(uint16_t Shortcut) {
  std::string text;
  if (Shortcut & kShift) text += "Shift+";
  if (Shortcut & kCtrl) text += "Ctrl+";
  if (Shortcut & kAlt) text += "Alt+";
  return text + KeyName(Shortcut);
}

uint16_t ParseShortcut(const std::string& Text) {
  std::string rest = Text;
  uint16_t modifiers = 0;
  for (;;) {
    uint16_t found = 0;
    if (Strip(rest, "Shift+")) found = kShift;
    else if (Strip(rest, "^") || Strip(rest, "Ctrl+")) found = kCtrl;
    else if (Strip(rest, "Alt+")) found = kAlt;
    // The loop ends at the first pass that strips nothing: "^A" sets Ctrl and leaves "A", which
    // gives 0x4041.
    if (!found) break;
    modifiers = static_cast<uint16_t>(modifiers | found);
  }
  // A text of modifiers alone, such as "Ctrl+", names no key.
  if (rest.empty()) return 0;
  // The lowest matching code wins. Codes 53 and 101 both format as "5", so "5" parses as 53 and
  // the second range of digits is not reached from text.
  for (uint16_t code = kFirstCode; code <= kLastCode; ++code)
    if (strcasecmp(FormatShortcut(code).c_str(), rest.c_str()) == 0) return static_cast<uint16_t>(code | modifiers);
  return 0;
}

const std::array<TScShellControlDefKeyRec, 7>& DefaultKeys() {
  static const std::array<TScShellControlDefKeyRec, 7> keys = [] {
    std::array<TScShellControlDefKeyRec, 7> table{};
    const auto texts = DefaultKeyTexts();
    for (size_t i = 0; i < texts.size(); ++i) table[i] = {texts[i], ParseShortcut(texts[i])};
    return table;
  }();
  return keys;
}
