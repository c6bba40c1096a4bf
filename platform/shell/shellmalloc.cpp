/*
 * Gives the whole process one allocator object that passes its work to the COM task allocator and
 * keeps an atomic count. Alloc adds one only when memory was obtained and Free takes one off for a
 * non-null pointer, so the count stays right only if blocks come and go through this object.
 */
#include "platform/shell/shellmalloc.h"

#include <atomic>

namespace {

std::atomic<int64_t> liveBlocks{0};

class ShellAllocator final : public IMalloc {
public:
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppvObject = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  void* Alloc(size_t cb) override {
    void* p = CoTaskMemAlloc(cb);
    if (p) ++liveBlocks;
    return p;
  }
  void* Realloc(void* pv, size_t cb) override {
    // Only the null case adds to the count, through Alloc; a resized block is still one block.
    if (!pv) return Alloc(cb);
    IMalloc* task = nullptr;
    CoGetMalloc(1, &task);
    return task->Realloc(pv, cb);
  }
  void Free(void* pv) override {
    if (!pv) return;
    --liveBlocks;
    CoTaskMemFree(pv);
  }
  size_t GetSize(void* pv) override {
    IMalloc* task = nullptr;
    CoGetMalloc(1, &task);
    return task->GetSize(pv);
  }
  int DidAlloc(void* pv) override { return pv ? -1 : 0; }
  void HeapMinimize() override {}
};

ShellAllocator& Instance() {
  static ShellAllocator allocator;
  return allocator;
}

}  // namespace

HRESULT SHGetMalloc(IMalloc** ppMalloc) {
  if (!ppMalloc) return E_POINTER;
  *ppMalloc = &Instance();
  return S_OK;
}

IMalloc* ShellMalloc() { return &Instance(); }

int64_t ShellMallocLiveBlocks() { return liveBlocks.load(); }
