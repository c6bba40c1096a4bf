#pragma once
// Palette indices expanded to blue, green, red triples in one pass. Each
// entry is held as 4 bytes, so every pixel but the last moves with a single
// 4-byte store whose spare byte the next pixel overwrites.

#include <array>
#include <cstdint>
#include <cstring>

#include "imaging/base/rsrgb.h"

// One colour as a 24-bit pixel: blue, green, red.
inline void PutTriple(uint8_t* Pixel, const TRsRGB& Colour) {
  Pixel[0] = Colour.b;
  Pixel[1] = Colour.g;
  Pixel[2] = Colour.r;
}

class TPaletteRow {
public:
  explicit TPaletteRow(const std::array<TRsRGB, 256>& Table) {
    for (size_t i = 0; i < Table.size(); ++i) {
      const uint8_t bytes[4] = {Table[i].b, Table[i].g, Table[i].r, 0};
      std::memcpy(&entries_[i], bytes, sizeof bytes);
    }
  }

  // Target holds 3 * Width bytes.
  void Expand(const uint8_t* Indices, uint8_t* Target, int32_t Width) const {
    if (Width <= 0) return;
    for (int32_t x = 0; x < Width - 1; ++x, Target += 3) std::memcpy(Target, &entries_[Indices[x]], 4);
    std::memcpy(Target, &entries_[Indices[Width - 1]], 3);
  }

  // Count pixels of one index.
  void Fill(uint8_t Index, uint8_t* Target, int32_t Count) const {
    if (Count <= 0) return;
    const uint32_t entry = entries_[Index];
    for (int32_t x = 0; x < Count - 1; ++x, Target += 3) std::memcpy(Target, &entry, 4);
    std::memcpy(Target, &entry, 3);
  }

private:
  std::array<uint32_t, 256> entries_{};
};
