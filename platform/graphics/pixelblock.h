#pragma once
// The memory behind a bitmap's pixels. Large blocks are mapped from the
// kernel: its pages arrive zeroed, so a cleared block costs no fill pass, and
// they are asked for as 2 MB pages, whose first touch faults once per 2 MB
// instead of once per 4 KB (on a 72 MB picture, most of a decode's time).
// The last one freed is kept for the next request of its size, so decoding
// photos of one size one after another faults nothing in.

#include <cstddef>
#include <cstdint>
#include <memory>

struct PixelBlockRelease {
  size_t mapped = 0;  // bytes mapped from the kernel; 0 for a heap block
  void operator()(uint8_t* block) const;
};

using TPixelBlock = std::unique_ptr<uint8_t[], PixelBlockRelease>;

// A block of Bytes (more than 0), zeroed when Cleared; empty when memory is short.
TPixelBlock AllocatePixelBlock(size_t Bytes, bool Cleared);
// The last freed large block is kept for the next request of its size; this
// gives it back to the kernel now.
void ReleaseSparePixelBlock();
