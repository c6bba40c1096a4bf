#pragma once
// Type names and pictures of items, from the desktop's MIME database by name
// alone (no file is opened), so the answer needs only the item's bytes.

#include <string>
#include <string_view>

#include "platform/shell/itemrecord.h"

// "File folder", "System Folder", a volume's kind ("Local Disk"...), or the
// MIME type's description of a file ("PNG image"); "XYZ File" or "File" for a
// name the database does not know.
std::string ItemTypeName(const ItemView& item);
// The item's index in the system image lists; open asks for an open folder.
int ItemIconIndex(const ItemView& item, bool open);
// The kind of a volume by its drive type ("Local Disk", "Network Drive"...).
std::string DriveTypeName(int driveType);
