#pragma once
// Small numeric helpers shared by every pixel-level routine.

#include <cstdint>

int32_t IntMax(int32_t a, int32_t b);
int32_t IntMin(int32_t a, int32_t b);
int32_t IntLimit(int32_t Value, int32_t Low, int32_t High);
inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
double FloatMin(double a, double b);
double FloatMax(double a, double b);
// Both raise EIntOverflow when the result does not fit in 32 bits (or x is NaN).
int32_t CeilToInt(long double x);
int32_t FloorToInt(long double x);
double ArcTan2(double Y, double X);
double ArcCos(double X);
double ArcSin(double X);
double Tangent(double X);
void SwapInt(int32_t& a, int32_t& b);
void SwapByte(uint8_t& a, uint8_t& b);
void OrderCorners(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2);
// 21 R + 72 G + 7 B: a hundred times the luminance, for callers that round it.
int32_t LuminanceTimes100(uint8_t r, uint8_t g, uint8_t b);
// The one luminance every part of the system uses: (21 R + 72 G + 7 B) div 100, so white stays 255.
uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b);
