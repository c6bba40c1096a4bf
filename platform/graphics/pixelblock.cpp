#include "platform/graphics/pixelblock.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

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

// Maps Bytes rounded up to whole huge pages, on a huge-page boundary.
uint8_t* MapAligned(size_t Bytes, size_t& Mapped) {
  const size_t length = (Bytes + kHugePage - 1) / kHugePage * kHugePage;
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
  Mapped = length;
  return block;
}

}  // namespace

void PixelBlockRelease::operator()(uint8_t* block) const {
  if (mapped) munmap(block, mapped);
  else delete[] block;
}

TPixelBlock AllocatePixelBlock(size_t Bytes, bool Cleared) {
  if (!kHeapOnly && Bytes >= kMappedFrom) {
    size_t mapped = 0;
    if (uint8_t* block = MapAligned(Bytes, mapped)) return TPixelBlock(block, PixelBlockRelease{mapped});
    return TPixelBlock();
  }
  return TPixelBlock(Cleared ? new (std::nothrow) uint8_t[Bytes]() : new (std::nothrow) uint8_t[Bytes]);
}
