#pragma once
// The platform version facts the shell controls test: this platform counts
// as Windows NT with common controls 5.81, so header sort arrows and tree
// tooltips stay on.

#include <cstdint>

struct TFileVersion {
  uint32_t MS;  // major << 16 | minor
  uint32_t LS;  // release << 16 | build
};

inline constexpr bool IsWinNT() { return true; }
inline constexpr TFileVersion ComCtlVersion{0x00050051, 0};
