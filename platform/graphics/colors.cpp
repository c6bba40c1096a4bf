/*
 * Resolves colour values to plain 0x00BBGGRR through a constant table indexed by the COLOR_
 * constants, whose order it must follow.
 */
#include "platform/graphics/colors.h"

namespace {
// The classic desktop scheme, fixed.
constexpr uint32_t kSystemColors[COLOR_COUNT] = {
    0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
    0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000, 0xE1FFFF,
};
}  // namespace

uint32_t GetSysColor(int index) {
  return index >= 0 && index < COLOR_COUNT ? kSystemColors[index] : 0;
}

uint32_t ColorToRGB(TColor color) {
  uint32_t v = static_cast<uint32_t>(color);
  // clWindow, 0x80000005, takes entry 5 and gives 0xFFFFFF.
  if ((v >> 24) == 0x80) return GetSysColor(static_cast<int>(v & 0xFF));
  return v & 0xFFFFFF;
}
