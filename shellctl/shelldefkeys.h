#pragma once
// The default key table of the shell controls and the shortcut texts it is
// written in: "Shift+", "Ctrl+", "Alt+" (in this order) before a key name
// ("BkSp", "Del", "F5", "A"...; "#" and the whole shortcut in decimal for
// a key without a name). Shortcuts: the key code in the low byte, 0x2000
// Shift, 0x4000 Ctrl, 0x8000 Alt.

#include <array>
#include <cstdint>
#include <string>

std::string FormatShortcut(uint16_t Shortcut);
// Strips "Shift+", "^" or "Ctrl+" and "Alt+" in any order and case, then
// finds the key among the codes 8 to 597 by FormatShortcut; 0 when nothing
// names a key.
uint16_t ParseShortcut(const std::string& Text);

struct TScShellControlDefKeyRec {
  std::string Text;
  uint16_t Shortcut = 0;
};

// Index of the table: select all (the list only), delete, copy, cut, paste,
// refresh, rename.
enum TScDefaultKey { dkSelectAll, dkDelete, dkCopy, dkCut, dkPaste, dkRefresh, dkRename };

// The table; its shortcuts are parsed from the texts on the first call
// (the first key a tree or list handles).
const std::array<TScShellControlDefKeyRec, 7>& DefaultKeys();
