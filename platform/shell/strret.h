#pragma once
// Filling name records: short texts inline, longer ones (and parsing names,
// which callers expect to be allocated) as task memory.

#include <string>

#include "platform/shell/shelltypes.h"

// Inline (STRRET_CSTR) when it fits with its NUL, else STRRET_WSTR.
void StrRetFromText(const std::string& text, STRRET* out);
// Always STRRET_WSTR; false when the memory is not there.
bool StrRetAllocated(const std::string& text, STRRET* out);
