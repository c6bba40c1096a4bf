#include "platform/graphics/pixelblock.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Under AddressSanitizer every block stays on the heap, where its bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapOnly = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
#else
constexpr bool kHeapOnly = false;
#endif

constexpr size_t kHugePage = size_t{2} << 20;
// Below this the heap's reuse of freed memory wins over fresh pages.
constexpr size_t kMappedFrom = 4 * kHugePage;

size_t MappedLength(size_t Bytes) { return (Bytes + kHugePage - 1) / kHugePage * kHugePage; }

// The last freed mapped block, kept for the next request of its length: a
// picture decoded again, or the next photo of a folder, gets memory already
// faulted in instead of fresh pages. A request of another length drops it, so
// it never adds to what a program holds at once.
struct TSpare {
  uint8_t* block = nullptr;
  size_t mapped = 0;
};
std::mutex spareLock;
TSpare spare;

void Unmap(const TSpare& s) {
  if (s.block) munmap(s.block, s.mapped);
}

TSpare TakeSpare() {
  std::lock_guard<std::mutex> hold(spareLock);
  return std::exchange(spare, TSpare{});
}

// Maps Length (whole huge pages) on a huge-page boundary.
uint8_t* MapAligned(size_t length) {
  void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  // The slack before the boundary and after the block goes back at once.
  const auto start = reinterpret_cast<uintptr_t>(raw), end = start + length + kHugePage;
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  auto* block = reinterpret_cast<uint8_t*>(aligned);
  // Advice only: where the kernel has no huge pages the block works as it is.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

}  // namespace

void PixelBlockRelease::operator()(uint8_t* block) const {
  if (!mapped) {
    delete[] block;
    return;
  }
  TSpare dropped;
  {
    std::lock_guard<std::mutex> hold(spareLock);
    dropped = std::exchange(spare, TSpare{block, mapped});
  }
  Unmap(dropped);
}

TPixelBlock AllocatePixelBlock(size_t Bytes, bool Cleared) {
  if (!kHeapOnly && Bytes >= kMappedFrom) {
    const size_t length = MappedLength(Bytes);
    const TSpare kept = TakeSpare();
    if (kept.block && kept.mapped == length) {
      if (Cleared) std::memset(kept.block, 0, length);
      return TPixelBlock(kept.block, PixelBlockRelease{length});
    }
    Unmap(kept);
    if (uint8_t* block = MapAligned(length)) return TPixelBlock(block, PixelBlockRelease{length});
    return TPixelBlock();
  }
  return TPixelBlock(Cleared ? new (std::nothrow) uint8_t[Bytes]() : new (std::nothrow) uint8_t[Bytes]);
}

void ReleaseSparePixelBlock() { Unmap(TakeSpare()); }
