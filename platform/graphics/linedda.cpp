#include "platform/graphics/linedda.h"

#include <algorithm>
#include <cstdlib>

namespace {
__extension__ using Int128 = __int128;

// round(I * Minor / Major) with halves away from zero; Major > 0. The product
// can exceed 64 bits for lines across the whole coordinate range.
int64_t RoundedStep(int64_t I, int64_t Minor, int64_t Major) {
  Int128 n = Int128{2} * I * (Minor < 0 ? -Minor : Minor) + Major;
  int64_t q = static_cast<int64_t>(n / (Int128{2} * Major));
  return Minor < 0 ? -q : q;
}
}  // namespace

TLineWalk::TLineWalk(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    : x1_(X1), y1_(Y1), dx_(int64_t{X2} - X1), dy_(int64_t{Y2} - Y1) {
  xMajor_ = std::llabs(dx_) >= std::llabs(dy_);
  count_ = std::max(std::llabs(dx_), std::llabs(dy_));
}

TPoint TLineWalk::At(int64_t I) const {
  if (xMajor_) {
    int64_t x = x1_ + (dx_ < 0 ? -I : I);
    return TPoint{static_cast<int32_t>(x), static_cast<int32_t>(y1_ + RoundedStep(I, dy_, count_))};
  }
  int64_t y = y1_ + (dy_ < 0 ? -I : I);
  return TPoint{static_cast<int32_t>(x1_ + RoundedStep(I, dx_, count_)), static_cast<int32_t>(y)};
}

void TLineWalk::MajorRange(int64_t Low, int64_t High, int64_t& First, int64_t& Last) const {
  int64_t start = xMajor_ ? x1_ : y1_;
  bool down = (xMajor_ ? dx_ : dy_) < 0;
  // Point I sits at start + I (or start - I when walking down the axis).
  int64_t lo = down ? start - (High - 1) : Low - start;
  int64_t hi = down ? start - Low + 1 : High - start;
  First = std::max<int64_t>(lo, 0);
  Last = std::min(hi, count_);
  if (Last < First) Last = First;
}

void LineDDA(int X1, int Y1, int X2, int Y2, const TLineDDAProc& Proc) {
  TLineWalk walk(X1, Y1, X2, Y2);
  for (int64_t i = 0; i < walk.Count(); ++i) {
    TPoint p = walk.At(i);
    Proc(p.X, p.Y);
  }
}
