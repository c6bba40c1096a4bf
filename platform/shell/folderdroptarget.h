#pragma once
// Drop targets of the shell namespace. A folder's target copies, moves or
// links what is dropped on it:
// - Alt, or Ctrl+Shift, links; Ctrl copies; Shift moves; otherwise items of
//   the folder's own file system move and others are copied; always within
//   what the source allows (*pdwEffect on the way in);
// - with the right button a menu offers "Copy Here", "Move Here", "Create
//   Link Here" (each when allowed) and "Cancel";
// - nothing drops on a folder that is one of the items or lies inside one;
// - *pdwEffect on the way out is what the drop did.
// The target keeps only the data object of the drag under way, so it may be
// asked DragEnter, DragOver and DragLeave anew on every move.
//
// A Send To entry that starts a program takes the files as its arguments.

#include <string>
#include <vector>

#include "platform/gui/system/dragdrop.h"

// One reference for the caller.
IDropTarget* NewFolderDropTarget(std::string Folder);
IDropTarget* NewProgramDropTarget(std::vector<std::string> Command);

// The effect a drop with these keys makes, of those allowed.
uint32_t ChooseDropEffect(uint32_t KeyState, uint32_t Allowed, bool SameFileSystem);
// The paths a data object carries: its CF_HDROP names, else the items of its
// "Shell IDList Array" that have paths (a block that lies gives none).
std::vector<std::string> DataObjectPaths(IDataObject* Data);
