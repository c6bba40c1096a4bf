#pragma once
// Item-identifier list arithmetic of the shell controls: sizes, copies,
// joins and comparison through the Desktop.

#include <climits>
#include <cstddef>

#include "platform/core/com.h"
#include "platform/shell/shellfolder.h"

// Blocks of the shell's allocator; ShellFree of nil does nothing.
void* ShellAlloc(size_t size);
void ShellFree(void* block);

// Sum of the item sizes plus the 2-byte terminator; 0 for nil.
size_t PidlSize(PCIDL pidl);
// The items of first then second and a terminator, from the given allocator
// (the shell's when nil); nil counts as empty. Nil when allocation fails.
PIDL ConcatPidls(IMalloc* allocator, PCIDL first, PCIDL second);
// A copy with terminator; nil gives an empty list.
PIDL CopyPidl(IMalloc* allocator, PCIDL pidl);

inline constexpr int kComparePidlsFailed = INT_MAX;
// Both nil 0, one nil -1; both empty 0, one empty -1; otherwise the
// Desktop's CompareIDs as a signed 16-bit order, or kComparePidlsFailed when
// it cannot be had, so that a failure never counts as equal.
int ComparePidls(PCIDL a, PCIDL b);
