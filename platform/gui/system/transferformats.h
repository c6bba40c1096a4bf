#pragma once
// The formats shell items travel in, on the clipboard and in drags:
// CF_HDROP, a block of file names, and "Shell IDList Array", item lists of
// the shell (its layout is the shell's; see platform/shell/idlistarray.h).
//
// CF_HDROP block (little-endian): offset of the names (20), drop point x and
// y, non-client flag, wide-character flag (0: bytes), then each name and a
// NUL, and one more NUL after the last. Names are never cut: the block is
// sized from them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/dataobject.h"
#include "platform/gui/window/winapi.h"

inline constexpr CLIPFORMAT CF_HDROP = 15;
// The MIME type of a list of file URIs, as other programs copy and drag files.
inline constexpr char kUriList[] = "text/uri-list";

// "Shell IDList Array", registered on first use.
CLIPFORMAT ShellIdListClipboardFormat();

std::vector<uint8_t> BuildDropFilesBlock(const std::vector<std::string>& Paths);
// nullopt when the block lies: names outside it, a name without its NUL,
// wide characters, or no names at all.
std::optional<std::vector<std::string>> ParseDropFilesBlock(const void* Data, size_t Size);

// A global block holding a copy of the bytes; null without memory.
HGLOBAL GlobalBlockOf(const std::vector<uint8_t>& Bytes);
// The bytes of Format as the data object gives them on global memory;
// nullopt when it has no such block.
std::optional<std::vector<uint8_t>> DataObjectBlock(IDataObject* Data, CLIPFORMAT Format);
// The file names of a data object's CF_HDROP block.
std::optional<std::vector<std::string>> DataObjectFiles(IDataObject* Data);
