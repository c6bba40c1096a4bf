#pragma once
// The colour spaces of the adjustments and of the HSV colour box. Colours
// come packed (blue bits 0-7, green 8-15, red 16-23).

#include <cstdint>

#include "imaging/base/rsrgb.h"

// Integer HSV: H 0..359, S and V 0..99. HSVToRGB clamps its arguments.
void RGBToHSV(uint32_t Packed, int32_t& H, int32_t& S, int32_t& V);
TRsRGB HSVToRGB(int32_t H, int32_t S, int32_t V);
// HSL with every value 0..1. HSLToRGB limits its arguments to 0..1.
void RGBToHSL(uint32_t Packed, double& H, double& S, double& L);
TRsRGB HSLToRGB(double H, double S, double L);
