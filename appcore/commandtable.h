#pragma once
// A window's commands as one table. Each row is one command (caption, Tag,
// shortcut, what it does and the rule that enables it) and the places that
// show it: an item of a menu, an item of a pop-up menu, a tool button. Each
// row becomes one action of the window's action list, and its items and
// button are made linked to that action, so they share its caption, state
// and click; the window's members name what was made. The rules all run
// where the window updates its command states (TActionList::UpdateActions).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gui/window/shortcuts.h"

class TActionList;
class TComponent;
class TMenuItem;
class TToolBar;
class TToolButton;

// An item at the end of Menu; Item, when given, is the member that names it.
struct TMenuPlace {
  TMenuItem* Menu = nullptr;
  TMenuItem** Item = nullptr;
};

// A tool button with a picture of the bar's image list and a hint.
struct TButtonPlace {
  TToolButton** Button = nullptr;
  int ImageIndex = -1;
  std::string Hint;
};

struct TCommandRow {
  std::string Caption;
  intptr_t Tag = 0;
  TShortCut ShortCut = 0;
  std::function<void()> Execute;
  // Empty for a command that is never disabled.
  std::function<bool()> Enabled;
  TMenuPlace Menu, Popup;
  TButtonPlace Button;
};

// A line in Menu between the rows before and after it.
inline TCommandRow MenuLine(TMenuItem* Menu) { return {.Caption = "-", .Menu = {Menu}}; }

// Makes the action of each row in List, and its items and button, all owned
// by Owner, in the order of the rows. The buttons are not on a bar yet:
// PlaceButtons puts them there in the bar's own order.
void MakeCommands(TComponent* Owner, TActionList& List, const std::vector<TCommandRow>& Rows);

// Puts Buttons on Bar left to right; nullptr stands for a separator.
void PlaceButtons(TToolBar& Bar, std::initializer_list<TToolButton*> Buttons);
