#pragma once
// The SFGAO_ attributes of an item, from its bytes and, only for the bits
// asked for that need it, from the disk.

#include <cstdint>
#include <string>

#include "platform/shell/itemrecord.h"

// path: the item's file-system path, empty for a virtual item. Only the bits
// of mask are computed and returned.
uint32_t ItemAttributes(const ItemView& item, const std::string& path, uint32_t mask);
// Whether the folder at path holds a folder: the link count where the file
// system keeps it, else a look at up to 4,096 entries.
bool FolderHasSubfolder(const std::string& path);
