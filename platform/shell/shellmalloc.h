#pragma once
// The shell's allocator: every item-identifier list the shell hands out comes
// from it, and each has exactly one owner who frees it with it. It counts the
// blocks it has handed out and not yet taken back, so tests can check that
// rule.

#include <cstdint>

#include "platform/core/com.h"

// The process's shell allocator; AddRef and Release only count.
HRESULT SHGetMalloc(IMalloc** ppMalloc);
IMalloc* ShellMalloc();
// Blocks allocated by the shell allocator and not yet freed.
int64_t ShellMallocLiveBlocks();
