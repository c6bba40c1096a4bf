#pragma once
// The platform's line walker: every point of the line from (X1, Y1) towards
// (X2, Y2), in order, the start point included and the end point left out, so
// that the edges of a closed outline meet without visiting a corner twice.
// A zero-length line visits nothing.

#include <cstdint>
#include <functional>

#include "platform/graphics/geometry.h"

// The points of one walk by index, for callers that only need part of it.
class TLineWalk {
public:
  TLineWalk(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // Number of points: the larger of |X2 - X1| and |Y2 - Y1|.
  int64_t Count() const { return count_; }
  // Point I (0 <= I < Count()): one step along the longer axis per point, the
  // other axis rounded to the nearest pixel (halves away from the start).
  TPoint At(int64_t I) const;
  // The index range [First, Last) of points whose coordinate on the longer
  // axis lies within [Low, High) of that axis; empty when none does.
  void MajorRange(int64_t Low, int64_t High, int64_t& First, int64_t& Last) const;
  bool XMajor() const { return xMajor_; }

private:
  int32_t x1_, y1_;
  int64_t dx_, dy_, count_;
  bool xMajor_;
};

using TLineDDAProc = std::function<void(int X, int Y)>;
void LineDDA(int X1, int Y1, int X2, int Y2, const TLineDDAProc& Proc);
