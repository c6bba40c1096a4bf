/*
 * Joins, copies and compares item lists. A list is a run of items closed by two zero bytes, and
 * both ConcatPidls and CopyPidl produce a new block that the caller must free with the allocator
 * used.
 */
#include "shellctl/pidlutils.h"

#include <cstring>

#include "platform/shell/idlist.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shellmalloc.h"

namespace {
IMalloc* AllocatorOrShell(IMalloc* allocator) { return allocator ? allocator : ShellMalloc(); }
}  // namespace

void* ShellAlloc(size_t size) { return ShellMalloc()->Alloc(size); }

void ShellFree(void* block) {
  if (block) ShellMalloc()->Free(block);
}

size_t PidlSize(PCIDL pidl) { return ILGetSize(pidl); }

PIDL ConcatPidls(IMalloc* allocator, PCIDL first, PCIDL second) {
  // Both terminators are left out and one is added back: lists of 10 and 6 bytes give a = 8, b = 4
  // and a block of 14.
  size_t a = first ? PidlSize(first) - 2 : 0, b = second ? PidlSize(second) - 2 : 0;
  auto* out = static_cast<uint8_t*>(AllocatorOrShell(allocator)->Alloc(a + b + 2));
  if (!out) return nullptr;
  if (a) std::memcpy(out, first, a);
  if (b) std::memcpy(out + a, second, b);
  out[a + b] = out[a + b + 1] = 0;
  return reinterpret_cast<PIDL>(out);
}

PIDL CopyPidl(IMalloc* allocator, PCIDL pidl) { return ConcatPidls(allocator, pidl, nullptr); }

int ComparePidls(PCIDL a, PCIDL b) {
  if (!a || !b) return (!a && !b) ? 0 : -1;
  bool emptyA = ILIsEmpty(a), emptyB = ILIsEmpty(b);
  if (emptyA || emptyB) return (emptyA && emptyB) ? 0 : -1;
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return kComparePidlsFailed;
  HRESULT hr = desktop->CompareIDs(0, a, b);
  desktop->Release();
  // The order is in the low 16 bits of the result; without the signed cast 0xFFFF would read as
  // 65535 instead of -1.
  return SUCCEEDED(hr) ? static_cast<int16_t>(hr & 0xFFFF) : kComparePidlsFailed;
}
