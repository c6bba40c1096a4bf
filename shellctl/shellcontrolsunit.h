#pragma once
// What the shell controls share across the process: the clipboard format of
// item-list arrays, the column widths a shell list last saved, and the last
// "DirectoryCols" value read.

#include <cstdint>
#include <vector>

#include "platform/core/streams.h"
#include "platform/gui/window/winapi.h"

// "Shell IDList Array", registered on first use.
UINT ShellIdListFormat();

// A 32-bit count and that many 32-bit widths.
TMemoryStream& SharedColumnWidths();
// Empties the stream and writes the widths.
void SaveColumnWidths(const std::vector<int32_t>& widths);
// Applies the first min(count, widths.size()) saved widths in column order,
// stopping at a short read; nothing without a whole count.
void LoadColumnWidths(std::vector<int32_t>& widths);

// The last "DirectoryCols" value the list read (up to 22 bytes) and its length.
struct TDirectoryColsMemo {
  uint8_t bytes[22] = {};
  int length = 0;
};
TDirectoryColsMemo& RememberedDirectoryCols();
