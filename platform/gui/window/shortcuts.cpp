/*
 * Packs a key code and modifier bits into 16 bits and converts them to and from text. KeyName
 * serves both directions: ShortCutToText looks a code up in it, while TextToShortCut strips the
 * prefixes and then tries the codes until one has the remaining name. A name added there therefore
 * works both ways.
 */
#include "platform/gui/window/shortcuts.h"

#include "platform/core/sysutils.h"
#include "platform/gui/window/keys.h"

namespace {

// The key names of a US keyboard, as the platform's menus show them.
std::string KeyName(uint8_t key) {
  static const char* const kMoves[] = {"Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down"};
  if (key == VK_BACK) return "BkSp";
  if (key == VK_TAB) return "Tab";
  if (key == VK_RETURN) return "Enter";
  if (key == VK_ESCAPE) return "Esc";
  if (key >= VK_SPACE && key <= VK_DOWN) return kMoves[key - VK_SPACE];
  if (key == VK_INSERT) return "Ins";
  if (key == VK_DELETE) return "Del";
  if (key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
  if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key));
  // The digit row has the same names, and its codes are lower, so parsing "5" finds '5' (0x35) and
  // not VK_NUMPAD5 (0x65).
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return std::string(1, static_cast<char>('0' + key - VK_NUMPAD0));
  if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
  switch (key) {
    case VK_PAUSE: return "Pause";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case 0xBA: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return "";
  }
}

bool TakePrefix(std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) return false;
  text.erase(0, prefix.size());
  return true;
}

}  // namespace

TShortCut ShortCut(uint16_t Key, TShiftState Shift) {
  // Only the low byte is kept, clear of the modifier bits: 'O' with ssCtrl gives 0x4F | 0x4000 =
  // 0x404F.
  TShortCut result = static_cast<TShortCut>(Key & 0xFF);
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

std::string ShortCutToText(TShortCut ShortCut) {
  const std::string name = KeyName(static_cast<uint8_t>(ShortCut & 0xFF));
  if (name.empty()) return "";
  std::string text;
  if (ShortCut & scShift) text += "Shift+";
  if (ShortCut & scCtrl) text += "Ctrl+";
  if (ShortCut & scAlt) text += "Alt+";
  return text + name;
}

TShortCut TextToShortCut(const std::string& Text) {
  std::string rest = Text;
  TShortCut shift = 0;
  // A lone "+" is the key itself, not an unfinished prefix.
  while (rest.size() > 1) {
    // "ctrl+shift+r" loses both prefixes, leaving shift at 0x6000 and "r", which matches "R"
    // (0x52): the result is 0x6052.
    if (TakePrefix(rest, "Shift+")) shift |= scShift;
    else if (TakePrefix(rest, "^") || TakePrefix(rest, "Ctrl+")) shift |= scCtrl;
    else if (TakePrefix(rest, "Alt+")) shift |= scAlt;
    else break;
  }
  // "Ctrl+" alone ends here. Without this test the empty text would equal the "" of the first code
  // that has no name.
  if (rest.empty()) return 0;
  // KeyName calls this key "=", so the search below would not find "+".
  if (rest == "+") return static_cast<TShortCut>(VK_OEM_PLUS | shift);
  for (int key = 0x08; key <= 0xFF; ++key)
    if (SameText(rest, KeyName(static_cast<uint8_t>(key)))) return static_cast<TShortCut>(key | shift);
  return 0;
}
