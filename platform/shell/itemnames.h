#pragma once
// The names items are shown and parsed by.

#include <string>

#include "platform/shell/itemrecord.h"

// The parsing name of Computer, as the platform spells it.
inline constexpr const char* kComputerParsingName = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

// "File System" for "/", else the last part of the mount path.
std::string VolumeDisplayName(const std::string& root);
// What a folder shows for its item: the exact name on disk for entries,
// "Home", "Computer", a volume's name.
std::string ItemDisplayName(const ItemView& item);
