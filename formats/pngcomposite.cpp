/*
 * Blends alpha rows over one backdrop colour, weighting each sample by its alpha and the backdrop
 * by the remainder.
 */
#include "formats/pngcomposite.h"

void CompositeRow8(const uint8_t* bgra, uint8_t* bgr, int width, const PngBackdrop& under) {
  const uint32_t back[3] = {under.b, under.g, under.r};
  for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    const uint32_t a = bgra[3];
    // Adding 127 rounds to nearest: alpha 128 and sample 101 over 0 give (12928 + 127) / 255 = 51,
    // not 50.
    for (int c = 0; c < 3; ++c) bgr[c] = static_cast<uint8_t>((a * bgra[c] + (255 - a) * back[c] + 127) / 255);
  }
}

void CompositeRow16(const uint8_t* bgra, uint8_t* bgr, int width, const PngBackdrop& under) {
  const uint64_t back[3] = {under.b, under.g, under.r};
  for (int x = 0; x < width; ++x, bgra += 8, bgr += 3) {
    const uint64_t a = (uint64_t{bgra[6]} << 8) | bgra[7];
    for (int c = 0; c < 3; ++c) {
      const uint64_t v = (uint64_t{bgra[2 * c]} << 8) | bgra[2 * c + 1];
      bgr[c] = static_cast<uint8_t>(((a * v + (65535 - a) * back[c] + 32767) / 65535) >> 8);
    }
  }
}
