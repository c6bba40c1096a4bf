/*
 * Provides COM task memory, global memory blocks and the conversion of failed HRESULTs to
 * exceptions. Both kinds of memory put a header with the requested size in front of the bytes the
 * caller sees, but the headers differ, so a block must go back through its own family of
 * functions. Task memory goes through TaskRealloc, whether asked for directly or through the
 * IMalloc object. OleCheck picks a text for an error code, or falls back to the number.
 */
#include "platform/core/com.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {
// Task memory keeps the size asked for in front of the bytes, for GetSize.
struct alignas(std::max_align_t) TaskHeader {
  size_t size;
};

// pv must be a non-null pointer that TaskRealloc returned; the header lies directly before it.
TaskHeader* HeaderOf(void* pv) { return static_cast<TaskHeader*>(pv) - 1; }

void* TaskRealloc(void* pv, size_t cb) {
  // Keeps the sum with the header from wrapping to a small allocation.
  if (cb > SIZE_MAX - sizeof(TaskHeader)) return nullptr;
  // A null pv makes this a fresh allocation. On failure the old block is untouched and still
  // belongs to the caller.
  void* block = std::realloc(pv ? HeaderOf(pv) : nullptr, sizeof(TaskHeader) + cb);
  if (!block) return nullptr;
  auto* header = static_cast<TaskHeader*>(block);
  header->size = cb;
  // The header's alignment pads its size, so the bytes after it are aligned for the standard types
  // too.
  return header + 1;
}

class TaskAllocator final : public IMalloc {
public:
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppvObject = static_cast<IMalloc*>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  // The one allocator is a static object, so its lifetime does not hang on a count and Release
  // destroys nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  void* Alloc(size_t cb) override { return CoTaskMemAlloc(cb); }
  void* Realloc(void* pv, size_t cb) override { return TaskRealloc(pv, cb); }
  void Free(void* pv) override { CoTaskMemFree(pv); }
  size_t GetSize(void* pv) override { return pv ? HeaderOf(pv)->size : static_cast<size_t>(-1); }
  // By the IMalloc convention -1 means that the allocator cannot tell; pv is not looked up.
  int DidAlloc(void* pv) override { return pv ? -1 : 0; }
  void HeapMinimize() override {}
};
}  // namespace

void* CoTaskMemAlloc(size_t cb) { return TaskRealloc(nullptr, cb); }

void CoTaskMemFree(void* pv) {
  if (pv) std::free(HeaderOf(pv));
}

HRESULT CoGetMalloc(uint32_t dwMemContext, IMalloc** ppMalloc) {
  if (!ppMalloc) return E_POINTER;
  static TaskAllocator allocator;
  // 1 is the only context accepted; otherwise the out pointer is cleared before the error returns.
  if (dwMemContext != 1) {
    *ppMalloc = nullptr;
    return E_INVALIDARG;
  }
  *ppMalloc = &allocator;
  return S_OK;
}

struct alignas(std::max_align_t) TGlobalBlock {
  size_t size;
  // Counts GlobalLock calls for GlobalUnlock's answer. The block does not move, so locking changes
  // no address.
  unsigned locks;
  // The bytes follow the header.
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

HGLOBAL GlobalAlloc(uint32_t uFlags, size_t dwBytes) {
  if (dwBytes > SIZE_MAX - sizeof(TGlobalBlock)) return nullptr;
  // calloc clears the bytes whatever uFlags says, and the construction below writes only the
  // header.
  void* memory = std::calloc(1, sizeof(TGlobalBlock) + dwBytes);
  if (!memory) return nullptr;
  return new (memory) TGlobalBlock{dwBytes, 0};
}

void* GlobalLock(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  ++hMem->locks;
  return hMem->Bytes();
}

bool GlobalUnlock(HGLOBAL hMem) {
  if (!hMem || hMem->locks == 0) return false;
  // True means still locked: after two locks the first unlock returns true and the second false.
  // False also covers a null handle or one that was not locked.
  return --hMem->locks > 0;
}

size_t GlobalSize(HGLOBAL hMem) { return hMem ? hMem->size : 0; }

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (hMem) {
    // The header was made by placement new in calloc memory, so it is destroyed by hand and the
    // memory goes to free.
    hMem->~TGlobalBlock();
    std::free(hMem);
  }
  // Null is the success answer, which lets a caller clear its handle by assigning the result.
  return nullptr;
}

namespace {
// The system's texts, as the class library shows them (no final period), for
// the Win32 errors the platform reports wrapped in an HRESULT (facility 7).
const char* Win32ErrorText(uint32_t code) {
  switch (code) {
    case 2: return "The system cannot find the file specified";
    case 3: return "The system cannot find the path specified";
    case 4: return "The system cannot open the file";
    case 5: return "Access is denied";
    case 6: return "The handle is invalid";
    case 8: return "Not enough storage is available to process this command";
    case 21: return "The device is not ready";
    case 31: return "A device attached to the system is not functioning";
    case 32: return "The process cannot access the file because it is being used by another process";
    case 80: return "The file exists";
    case 87: return "The parameter is incorrect";
    case 112: return "There is not enough space on the disk";
    case 123: return "The filename, directory name, or volume label syntax is incorrect";
    case 145: return "The directory is not empty";
    case 183: return "Cannot create a file when that file already exists";
    case 206: return "The filename or extension is too long";
    case 259: return "No more data is available";
    case 267: return "The directory name is invalid";
    case 1168: return "Element not found";
    case 1223: return "The operation was canceled by the user";
    // Null tells OleCheck to show the number instead of a text.
    default: return nullptr;
  }
}

const char* OleErrorText(HRESULT hr) {
  switch (hr) {
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_FAIL: return "Unspecified error";
    case E_OUTOFMEMORY: return "Not enough storage is available to complete this operation";
    case E_INVALIDARG: return "The parameter is incorrect";
    default:
      // The upper half marks a wrapped Win32 error and the lower half is its code: 0x80070002
      // gives 2, the missing file.
      if ((static_cast<uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u) return Win32ErrorText(static_cast<uint32_t>(hr) & 0xFFFF);
      return nullptr;
  }
}
}  // namespace

HRESULT OleCheck(HRESULT Result) {
  // Every success code passes through unchanged, S_FALSE included, so callers can still tell them
  // apart.
  if (SUCCEEDED(Result)) return Result;
  const char* text = OleErrorText(Result);
  // Without a text the code is shown as eight hex digits, such as "OLE error 80040154"; the
  // exception carries the HRESULT as well.
  throw EOleSysError(text ? std::string(text) : Format("OLE error %.8X", static_cast<uint32_t>(Result)), Result);
}
