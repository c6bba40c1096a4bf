#pragma once
// Files on the clipboard as the desktop's file managers exchange them:
// text/uri-list, x-special/gnome-copied-files ("copy" or "cut", then the
// URIs, one a line) and, for a cut, application/x-kde-cutselection "1".
// Our own programs also find the items as "Shell IDList Array". GUI thread.

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/window/winapi.h"

struct TClipboardFiles {
  std::vector<std::string> Paths;
  bool Cut = false;
};

// Replaces what the clipboard holds; IdList is the items' "Shell IDList
// Array" block (empty: none). False when the clipboard cannot be had.
bool SetClipboardFiles(HWND Owner, const TClipboardFiles& Files, const std::vector<uint8_t>& IdList);
// The local files on the clipboard, from another program or ours; nullopt
// when it holds none.
std::optional<TClipboardFiles> GetClipboardFiles(HWND Owner);
// Empties the clipboard when it still holds these files as a cut: they have
// been moved, so a second paste has nothing to move.
void ClearClipboardCut(HWND Owner, const TClipboardFiles& Moved);
