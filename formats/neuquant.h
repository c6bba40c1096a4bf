#pragma once
// NeuQuant: a self-organising network of as many neurons as colours, trained
// on a sample of the pixels of a 24-bit bitmap.

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/base/rsrgb.h"

class TBitmap;
class TNeuQuantLookup;

struct TNeuQuantState;
void NeuQuantFree(TNeuQuantState* State);
struct TNeuQuantDeleter {
  void operator()(TNeuQuantState* State) const { NeuQuantFree(State); }
};
using TNeuQuantHandle = std::unique_ptr<TNeuQuantState, TNeuQuantDeleter>;

// Fills every entry of ColorMap (its size is the network size). Quality -1
// picks the sampling factor from the pixel count, 0..100 sets it.
TNeuQuantHandle NeuQuantCreate(const TBitmap& Bitmap, std::vector<TRsRGB>& ColorMap, int32_t Quality);
// The network's colour look-up: palette indices of colours.
const TNeuQuantLookup& NeuQuantLookupOf(const TNeuQuantState& State);
// The sampling factor training used (1..30).
int32_t NeuQuantSamplingFactor(const TNeuQuantState& State);
