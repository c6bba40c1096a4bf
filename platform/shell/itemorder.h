#pragma once
// The order of items within a folder: Home, Computer, then volumes ("/"
// first), then entries with folders before files; within those by the
// column's value, then by name without case and finally byte by byte, so
// that two different names are never equal. Size and time count only as
// column values, never for identity.

#include <string_view>

#include "platform/shell/itemrecord.h"

// -1, 0 or 1. Columns of entries: 0 name, 1 size, 2 type, 3 modified,
// 4 permissions; of volumes: 0 name, 1 type, 2 total size, 3 free space.
int CompareItems(const ItemView& a, const ItemView& b, int column);
// Case-insensitive (ASCII) with a byte tie-break.
int CompareNames(std::string_view a, std::string_view b);
