#pragma once
// The context menu of items of one folder, with the shell's commands by
// offset and verb:
//   0 open        "&Open" (the default) - the desktop's opener
//   - Send To     "Se&nd To", a submenu holding one grayed placeholder that
//                 the controls fill
//  16 link        "Create &Link" - a symbolic link "Link to NAME" beside it
//  17 delete      "&Delete" - to the trash after a question; with Shift held
//                 (or CMIC_MASK_SHIFT_DOWN) for good, after its own question
//  18 rename      "Rena&me" (with CMF_CANRENAME) - nothing: the controls edit
//                 the name themselves
//  19 properties  "P&roperties" - a box of name, type, place, size, time
//  24 cut, 25 copy "Cu&t", "&Copy" - the files to the clipboard
//  26 paste       "&Paste" - the clipboard's files into a folder item
//  27 newfolder   "Ne&w Folder" - "New Folder", "New Folder (2)"... in a
//                 folder item
// Each only for items that allow it (their attributes); a command the menu
// does not offer runs nothing and answers HRESULT_FROM_WIN32(ERROR_NOT_FOUND).

#include <string>
#include <vector>

#include "platform/shell/contextmenu.h"
#include "platform/shell/namespacefolder.h"

enum : uint32_t {
  kCmdOpen = 0, kCmdLink = 16, kCmdDelete = 17, kCmdRename = 18, kCmdProperties = 19, kCmdCut = 24, kCmdCopy = 25,
  kCmdPaste = 26, kCmdNewFolder = 27,
};

// One reference for the caller; null when an item is not one of Folder's.
IContextMenu* NewItemContextMenu(TNamespaceFolder& Folder, uint32_t Count, PCIDL* Items);
