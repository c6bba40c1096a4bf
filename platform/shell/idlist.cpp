/*
 * Walks and copies item-identifier lists, which are runs of items that each begin with their own
 * 16-bit size and end at a zero size. ILFirstSize and ILNext carry every walk, and the copying
 * functions go through Allocate, which adds the terminator. Walks know no buffer length, so bytes
 * from outside must be validated first.
 */
#include "platform/shell/idlist.h"

#include <cstring>

#include "platform/shell/shellmalloc.h"

namespace {
const uint8_t* BytesOf(PCIDL pidl) { return reinterpret_cast<const uint8_t*>(pidl); }

// Only the terminator is written; the caller fills the itemBytes before it.
PIDL Allocate(size_t itemBytes) {
  auto* p = static_cast<uint8_t*>(ShellMalloc()->Alloc(itemBytes + 2));
  if (!p) return nullptr;
  std::memset(p + itemBytes, 0, 2);
  return reinterpret_cast<PIDL>(p);
}

size_t SizeWithoutTerminator(PCIDL pidl) { return pidl ? ILGetSize(pidl) - 2 : 0; }
}  // namespace

uint16_t ILFirstSize(PCIDL pidl) {
  if (!pidl) return 0;
  uint16_t cb;
  // Copied rather than dereferenced because an item may start at an odd address.
  std::memcpy(&cb, pidl, 2);
  return cb;
}

bool ILIsEmpty(PCIDL pidl) { return ILFirstSize(pidl) == 0; }

PCIDL ILNext(PCIDL pidl) {
  uint16_t cb = ILFirstSize(pidl);
  return cb == 0 ? pidl : reinterpret_cast<PCIDL>(BytesOf(pidl) + cb);
}

PCIDL ILFindLastID(PCIDL pidl) {
  if (!pidl) return nullptr;
  PCIDL last = pidl;
  for (PCIDL p = pidl; !ILIsEmpty(p); p = ILNext(p)) last = p;
  return last;
}

size_t ILGetSize(PCIDL pidl) {
  if (!pidl) return 0;
  size_t size = 2;
  // Items of 5 and 7 bytes give 2 + 5 + 7 = 14.
  for (PCIDL p = pidl; !ILIsEmpty(p); p = ILNext(p)) size += ILFirstSize(p);
  return size;
}

int ILItemCount(PCIDL pidl) {
  int n = 0;
  for (PCIDL p = pidl; !ILIsEmpty(p); p = ILNext(p)) ++n;
  return n;
}

PIDL ILFromBytes(const void* items, size_t size) {
  PIDL p = Allocate(size);
  if (p && size) std::memcpy(p, items, size);
  return p;
}

PIDL ILClone(PCIDL pidl) { return ILFromBytes(pidl, SizeWithoutTerminator(pidl)); }

PIDL ILCloneFirst(PCIDL pidl) { return ILCloneFirstN(pidl, 1); }

PIDL ILCloneFirstN(PCIDL pidl, int count) {
  PCIDL end = pidl;
  // Stops at the terminator, so a count beyond the list copies all of it.
  for (int i = 0; i < count && !ILIsEmpty(end); ++i) end = ILNext(end);
  return ILFromBytes(pidl, pidl ? static_cast<size_t>(BytesOf(end) - BytesOf(pidl)) : 0);
}

PIDL ILCombine(PCIDL first, PCIDL second) {
  // The first list's terminator must go, or the result would end there: lists of 14 and 6 bytes
  // join into 12 + 4 + 2 = 18.
  size_t a = SizeWithoutTerminator(first), b = SizeWithoutTerminator(second);
  PIDL p = Allocate(a + b);
  if (!p) return nullptr;
  auto* out = reinterpret_cast<uint8_t*>(p);
  if (a) std::memcpy(out, first, a);
  if (b) std::memcpy(out + a, second, b);
  return p;
}

void ILFree(PIDL pidl) { ShellMalloc()->Free(pidl); }

bool ILIsSameBytes(PCIDL a, PCIDL b) {
  size_t sa = SizeWithoutTerminator(a), sb = SizeWithoutTerminator(b);
  // Two empty lists match without memcmp, as either may be null.
  return sa == sb && (sa == 0 || std::memcmp(a, b, sa) == 0);
}
