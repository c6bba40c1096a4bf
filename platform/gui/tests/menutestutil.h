#pragma once
// Menus and tool bars as text, one line per item or button, so a test can
// compare a window's whole command layout with the one it should have.

#include <string>
#include <vector>

#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"

namespace menutest {

// "  caption<TAB>shortcut #tag (hidden) (default)", indented two spaces a
// level; a line is "-".
inline void AppendOutline(const TMenuItem& Menu, std::vector<std::string>& Out, const std::string& Indent = "") {
  for (int i = 0; i < Menu.Count(); ++i) {
    const TMenuItem& item = *Menu[i];
    std::string line = Indent + item.Caption();
    if (item.ShortCut()) line += "\t" + ShortCutToText(item.ShortCut());
    if (item.Tag()) line += " #" + std::to_string(item.Tag());
    if (!item.Visible()) line += " (hidden)";
    if (item.Default()) line += " (default)";
    Out.push_back(line);
    AppendOutline(item, Out, Indent + "  ");
  }
}

inline std::vector<std::string> Outline(const TMenuItem& Menu) {
  std::vector<std::string> out;
  AppendOutline(Menu, out);
  return out;
}

// "hint #tag @picture" left to right; a separator is "|".
inline std::vector<std::string> Outline(const TToolBar& Bar) {
  std::vector<std::string> out;
  for (int i = 0; i < Bar.ButtonCount(); ++i) {
    const TToolButton& b = *Bar.Buttons(i);
    if (b.Style() == tbsSeparator) {
      out.push_back("|");
      continue;
    }
    std::string line = b.Hint();
    if (b.Tag()) line += " #" + std::to_string(b.Tag());
    out.push_back(line + " @" + std::to_string(b.ImageIndex()));
  }
  return out;
}

}  // namespace menutest
