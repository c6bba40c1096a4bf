#pragma once
// The basics of the platform's component object model: result codes,
// interface identifiers, IUnknown, task memory, global memory blocks and the
// records of data transfer.

#include <cstddef>
#include <cstdint>

using HRESULT = int32_t;
using ULONG = uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Objects are released, never deleted through the interface.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  virtual ~IUnknown() = default;
};

// Task memory: what one party allocates and another frees (item identifiers, names).
void* CoTaskMemAlloc(size_t cb);
void CoTaskMemFree(void* pv);

struct IMalloc : IUnknown {
  virtual void* Alloc(size_t cb) = 0;
  virtual void* Realloc(void* pv, size_t cb) = 0;
  virtual void Free(void* pv) = 0;
  // The size asked for at allocation; (size_t)-1 for a null pointer.
  virtual size_t GetSize(void* pv) = 0;
  // 1 when pv came from this allocator, 0 when not, -1 when it cannot tell.
  virtual int DidAlloc(void* pv) = 0;
  virtual void HeapMinimize() = 0;
};
// The process's task allocator over CoTaskMemAlloc; it lives as long as the
// process, so AddRef and Release only count. dwMemContext must be 1 (MEMCTX_TASK).
HRESULT CoGetMalloc(uint32_t dwMemContext, IMalloc** ppMalloc);

// Global memory: a block with a handle, locked to reach its bytes. The bytes
// are zero-filled on allocation whatever the flags.
inline constexpr uint32_t GMEM_FIXED = 0x0000;
inline constexpr uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr uint32_t GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr uint32_t GPTR = GMEM_FIXED | GMEM_ZEROINIT;

struct TGlobalBlock;
using HGLOBAL = TGlobalBlock*;

// Null when the memory is not there.
HGLOBAL GlobalAlloc(uint32_t uFlags, size_t dwBytes);
// The block's bytes; each lock counts until GlobalUnlock. Null for a null handle.
void* GlobalLock(HGLOBAL hMem);
// True while the block is still locked after this call.
bool GlobalUnlock(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);
// Null on success, as the platform returns.
HGLOBAL GlobalFree(HGLOBAL hMem);

// Data transfer (clipboard, drag and drop).
using CLIPFORMAT = uint16_t;

inline constexpr uint32_t DVASPECT_CONTENT = 1;
inline constexpr uint32_t DVASPECT_THUMBNAIL = 2;
inline constexpr uint32_t DVASPECT_ICON = 4;
inline constexpr uint32_t DVASPECT_DOCPRINT = 8;

inline constexpr uint32_t TYMED_NULL = 0;
inline constexpr uint32_t TYMED_HGLOBAL = 1;
inline constexpr uint32_t TYMED_FILE = 2;
inline constexpr uint32_t TYMED_ISTREAM = 4;
inline constexpr uint32_t TYMED_ISTORAGE = 8;
inline constexpr uint32_t TYMED_GDI = 16;
inline constexpr uint32_t TYMED_MFPICT = 32;
inline constexpr uint32_t TYMED_ENHMF = 64;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  void* ptd = nullptr;  // target device; always null here
  uint32_t dwAspect = DVASPECT_CONTENT;
  int32_t lindex = -1;
  uint32_t tymed = TYMED_NULL;
};

struct STGMEDIUM {
  uint32_t tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  IUnknown* pUnkForRelease = nullptr;
};

// Raises EOleSysError for a failed result; returns the result otherwise.
HRESULT OleCheck(HRESULT Result);
