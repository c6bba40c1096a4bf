#pragma once
// Item-identifier lists as bytes: walking, measuring, copying and joining.
// The copies are allocated with the shell's allocator.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/shell/shelltypes.h"

// The 16-bit size word of the list's first item; 0 at the terminator.
uint16_t ILFirstSize(PCIDL pidl);
// Null or the bare terminator.
bool ILIsEmpty(PCIDL pidl);
// The list after its first item; the terminator stays where it is.
PCIDL ILNext(PCIDL pidl);
// The last item (the terminator itself for an empty list); null for null.
PCIDL ILFindLastID(PCIDL pidl);
// Bytes of the items plus the 2-byte terminator; 0 for null.
size_t ILGetSize(PCIDL pidl);
int ILItemCount(PCIDL pidl);

// Copies with a terminator; null stands for an empty list. Null when the
// memory is not there.
PIDL ILClone(PCIDL pidl);
PIDL ILCloneFirst(PCIDL pidl);
// The first count items only.
PIDL ILCloneFirstN(PCIDL pidl, int count);
PIDL ILCombine(PCIDL first, PCIDL second);
// A list made of the given bytes and a terminator.
PIDL ILFromBytes(const void* items, size_t size);
void ILFree(PIDL pidl);
// An item list freed with ILFree when it goes.
struct TILFree {
  void operator()(PIDL pidl) const { ILFree(pidl); }
};
using TOwnedPidl = std::unique_ptr<ITEMIDLIST, TILFree>;
// Byte equality of two lists (null equals empty).
bool ILIsSameBytes(PCIDL a, PCIDL b);
