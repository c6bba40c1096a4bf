#pragma once
// Copying, moving, linking and deleting items as a file manager does, and
// never losing data on the way:
// - a folder never goes into itself or below itself (refused with a box);
// - a move into the folder an item is in does nothing; a copy there makes
//   "name (copy)", then "name (copy 2)"...;
// - a name taken in the target is replaced (a folder merged) only when the
//   user says so (Yes, Yes to All, No, Cancel), and a file never replaces a
//   folder nor a folder a file;
// - copies are recursive, keep symbolic links as links, and keep mode and
//   modification time; a file is written under a temporary name and takes
//   its name only when complete;
// - a move across file systems copies each item and removes its source only
//   once the copy is complete, so a failure half way leaves every file in
//   one place or the other.
// Questions and failures go to message boxes over Owner (hookable).

#include <string>
#include <vector>

#include "platform/core/com.h"
#include "platform/gui/window/winapi.h"

enum class TFileAction { Copy, Move, Link };

// S_OK when every item was done, S_FALSE when the user skipped some,
// HRESULT_FROM_WIN32(ERROR_CANCELLED) when he cancelled, else the first
// failure's HRESULT (the items before it are done, those after it tried).
HRESULT TransferItems(HWND Owner, TFileAction Action, const std::vector<std::string>& Sources,
                      const std::string& TargetFolder);
// Moves the items to the trash, or with Permanently deletes them. An item
// for which there is no trash is deleted for good only when the user agrees.
// Results as for TransferItems.
HRESULT DeleteItems(HWND Owner, const std::vector<std::string>& Paths, bool Permanently);

// Whether the item and the folder lie on one file system.
bool SameFileSystem(const std::string& Item, const std::string& Folder);
