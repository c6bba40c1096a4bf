#pragma once
// Alpha rows laid over an opaque background colour, as the PNG reader shows them.

#include <cstdint>

// A background at the depth of the samples it is laid under (8 or 16 bits).
struct PngBackdrop {
  uint16_t b = 0, g = 0, r = 0;
};

// Blue, green, red, alpha bytes to blue, green, red.
void CompositeRow8(const uint8_t* bgra, uint8_t* bgr, int width, const PngBackdrop& under);
// Big-endian 16-bit blue, green, red, alpha samples, laid over at 16 bits and
// then stripped to their upper 8 bits.
void CompositeRow16(const uint8_t* bgra, uint8_t* bgr, int width, const PngBackdrop& under);
