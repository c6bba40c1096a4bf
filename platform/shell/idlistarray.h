#pragma once
// The "Shell IDList Array" block of the clipboard and of drags: a count n,
// n+1 byte offsets, then the parent folder's absolute list and the n items'
// lists relative to it. Blocks from outside are checked before any list in
// them is used.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/shell/shelltypes.h"

struct ShellIdListArray {
  std::vector<uint8_t> parent;              // absolute list, terminator included
  std::vector<std::vector<uint8_t>> items;  // relative lists, terminator included
};

// nullopt when the block lies: a count or an offset beyond it, a list whose
// sizes run past its end, or items that are not items of this namespace.
std::optional<ShellIdListArray> ParseShellIdListArray(const void* data, size_t size);
std::vector<uint8_t> BuildShellIdListArray(PCIDL parent, const std::vector<PCIDL>& items);
