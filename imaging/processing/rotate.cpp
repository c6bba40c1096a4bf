/*
 * Turns bitmaps by whole degrees in two different ways. The 24-bit path works forwards: quarter
 * turns bring the angle into -45..45, then a horizontal, a vertical and another horizontal shear
 * push source pixels to their targets through two intermediate buffers. The 1-bit path works
 * backwards and looks up a source pixel for each target pixel. Both build their result apart from
 * the pixels they still read and replace Image at the end.
 */
#include "imaging/processing/rotate.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

// Weights are 12-bit fixed point; the largest sum in Blend, 255 x 4096 + 2048, fits an int easily.
constexpr int kWeightOne = 4096;

// The range test is written as a negation so that NaN, for which both comparisons are false,
// throws too instead of reaching the cast. In the default rounding mode halves go to the even
// neighbour: 2.5 gives 2.
int32_t RoundToInt(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(r);
}

int32_t TruncToInt(double v) {
  const double r = std::trunc(v);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw EIntOverflow(SysConst::SIntOverflow);
  return static_cast<int32_t>(r);
}

// Previous pixel P with weight F, current pixel C with the rest, in 1/4096.
// F lies in 0..4096, so the result needs no clamping and rounds once.
void Blend(const uint8_t* p, const uint8_t* c, int f, uint8_t* out) {
  // With p = 200, c = 100 and f = 1024 (a quarter) the result is (204800 + 307200 + 2048) / 4096 =
  // 125.
  for (int k = 0; k < 3; ++k)
    out[k] = static_cast<uint8_t>((p[k] * f + c[k] * (kWeightOne - f) + kWeightOne / 2) / kWeightOne);
}

// Unpadded 24-bit pixels, filled with one colour.
class TPixelBuffer {
public:
  TPixelBuffer(int32_t Width, int32_t Height, const TRsRGB& Fill) : width_(Width), height_(Height) {
    // For sides that are not negative the product stays below 2^64. A negative side casts to a
    // huge number, which is why the signs are tested as well before bytes is used.
    const uint64_t bytes = uint64_t(Width) * uint64_t(Height) * 3;
    if (Width < 0 || Height < 0 || bytes > uint64_t(TBitmap::kMaxImageBytes)) throw EOutOfMemory();
    try {
      pixels_.resize(bytes);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory();
    }
    for (size_t i = 0; i < bytes; i += 3) std::memcpy(&pixels_[i], &Fill, 3);
  }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  uint8_t* At(int32_t X, int32_t Y) { return &pixels_[(size_t(Y) * size_t(width_) + size_t(X)) * 3]; }

private:
  int32_t width_, height_;
  std::vector<uint8_t> pixels_;
};

// Calls OnProgress before each step with the share of the steps done.
class TStepProgress {
public:
  // The event is kept by reference and must outlive this object.
  TStepProgress(int64_t Steps, TObject* Sender, const TProgressEvent& OnProgress)
      : steps_(Steps), sender_(Sender), onProgress_(OnProgress) {}
  // Four steps report 0, 22, 44 and 66: the step about to run is not counted, and the added 0.5
  // also keeps the division valid for 0 steps.
  void Step() {
    if (onProgress_) onProgress_(sender_, static_cast<int>(std::trunc(double(done_) * 100 / (double(steps_) + 0.5))));
    ++done_;
  }

private:
  int64_t steps_, done_ = 0;
  TObject* sender_;
  const TProgressEvent& onProgress_;
};

// Source pixels Get(0..Count-1) shifted by Skew into targets Put(index),
// indices outside 0..Limit-1 left out. Without anti-aliasing the shift is
// rounded; with it, each pixel covers two targets and gives the one on the
// right (or below) the fractional part of the shift.
template <class Get, class Put>
void ShearLine(int32_t Count, double Skew, int32_t Base, int32_t Limit, bool AntiAlias, bool TruncWeight,
               const uint8_t* Background, Get get, Put put) {
  if (!AntiAlias) {
    // Base is the number of leading targets to cut off. It is subtracted after the rounding, so
    // lines with different skews stay aligned with one another.
    const int32_t sh = RoundToInt(Skew) - Base;
    for (int32_t i = 0; i < Count; ++i)
      if (sh + i >= 0 && sh + i < Limit) std::memcpy(put(sh + i), get(i), 3);
    return;
  }
  // Floor rather than truncation keeps the fraction in 0..1 for a negative skew as well. A skew of
  // 2.25 gives whole = 2 and f = 1024: target 2 takes a quarter background and three quarters of
  // pixel 0.
  const double whole = std::floor(Skew);
  const int32_t sh = RoundToInt(whole) - Base;
  const double frac = (Skew - whole) * kWeightOne;
  // Rounding may bring f up to 4096. Each pixel then lands wholly on the next target, which equals
  // a shift of one more, so the limit of Blend still holds.
  const int f = TruncWeight ? static_cast<int>(frac) : static_cast<int>(std::nearbyint(frac));
  const uint8_t* previous = Background;
  for (int32_t i = 0; i < Count; ++i) {
    // Read even when the target is cut off, because the next target may need this pixel as its
    // previous one. Since previous is a pointer, source and target must not share memory.
    const uint8_t* current = get(i);
    if (sh + i >= 0 && sh + i < Limit) Blend(previous, current, f, put(sh + i));
    previous = current;
  }
  // The last pixel's share to the right falls one target past the Count ones written above.
  if (f > 0 && sh + Count >= 0 && sh + Count < Limit) Blend(previous, Background, f, put(sh + Count));
}

// Target (x', y') = source (W - 1 - y', x'): the top row becomes the left column, read bottom-up.
void QuarterCounterClockwise(const TBitmap& Source, TBitmap& Target) {
  // Source and target must be different bitmaps, as the target is resized before the source is
  // read. The source's top right pixel ends up top left.
  const int32_t w = Source.Width(), h = Source.Height();
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(h, w);
  for (int32_t y = 0; y < w; ++y) {
    uint8_t* out = Target.ScanLine(y);
    for (int32_t x = 0; x < h; ++x) std::memcpy(out + 3 * x, Source.ScanLine(x) + 3 * size_t(w - 1 - y), 3);
  }
}

// Target (x', y') = source (y', H - 1 - x').
void QuarterClockwise(const TBitmap& Source, TBitmap& Target) {
  // The source's bottom left pixel ends up top left, the reverse of the turn above.
  const int32_t w = Source.Width(), h = Source.Height();
  Target.SetPixelFormat(pf24bit);
  Target.SetSize(h, w);
  for (int32_t y = 0; y < w; ++y) {
    uint8_t* out = Target.ScanLine(y);
    for (int32_t x = 0; x < h; ++x) std::memcpy(out + 3 * x, Source.ScanLine(h - 1 - x) + 3 * size_t(y), 3);
  }
}

// Three shears of T by Degrees (-45..45, not 0) into Image.
void ShearRotate(const TBitmap& T, int32_t Degrees, bool AntiAlias, const TRsRGB& Background, TBitmap& Image,
                 TObject* Sender, const TProgressEvent& OnProgress) {
  const double theta = Degrees * std::numbers::pi / 180;
  const bool positive = theta > 0;
  // The horizontal shears move by the tangent of half the angle and the vertical one by the sine;
  // together they make a rotation. Magnitudes are used here, and the sign decides from which side
  // each shear counts.
  const double t = std::fabs(std::sin(theta / 2) / std::cos(theta / 2));
  const double s = std::fabs(std::sin(theta));
  const int32_t w = T.Width(), h = T.Height();
  // Sizes for 100 x 50 at 30 degrees, with t = 0.268 and s = 0.5: w1 = 114, d = 7, h1 = 108, e =
  // 14, h2 = 94 and w2 = 112. d and e are the empty margins that the second and third shears cut
  // off through Base, so the result is close to the true extent of 111.6 x 93.3.
  const int32_t w1 = RoundToInt(h * t + w + 1);
  const int32_t d = RoundToInt((w1 - w) * s);
  const int32_t h1 = RoundToInt(s * w1 + h + 1);
  const int32_t e = RoundToInt(t * (h1 - h - d));
  const int32_t h2 = h1 - 2 * d;
  const int32_t w2 = RoundToInt(t * h2 + w1 + 1 - 2 * e);
  const auto* bg = reinterpret_cast<const uint8_t*>(&Background);

  TStepProgress progress(int64_t(h) + w1 + h2, Sender, OnProgress);
  TPixelBuffer a(w1, h, Background);
  for (int32_t i = 0; i < h; ++i) {
    progress.Step();
    const uint8_t* row = T.ScanLine(i);
    ShearLine(w, (positive ? i : h - i) * t, 0, w1, AntiAlias, true, bg, [&](int32_t x) { return row + 3 * size_t(x); },
              [&](int32_t x) { return a.At(x, i); });
  }
  TPixelBuffer b(w1, h2, Background);
  for (int32_t c = 0; c < w1; ++c) {
    progress.Step();
    ShearLine(h, (positive ? w1 - c : c) * s, d, h2, AntiAlias, false, bg, [&](int32_t y) { return a.At(c, y); },
              [&](int32_t y) { return b.At(c, y); });
  }
  // Image can be given up here, since the last shear reads b.
  Image.SetSize(0, 0);
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(w2, h2);
  // ShearLine writes only the targets a line covers, so the corners need the background
  // beforehand.
  for (int32_t r = 0; r < h2; ++r) {
    uint8_t* out = Image.ScanLine(r);
    for (int32_t x = 0; x < w2; ++x) std::memcpy(out + 3 * size_t(x), bg, 3);
  }
  for (int32_t r = 0; r < h2; ++r) {
    progress.Step();
    uint8_t* out = Image.ScanLine(r);
    ShearLine(w1, (positive ? r : h2 - r) * t, e, w2, AntiAlias, false, bg, [&](int32_t x) { return b.At(x, r); },
              [&](int32_t x) { return out + 3 * size_t(x); });
  }
}

}  // namespace

void Rotate24Bit(TBitmap& Image, int32_t Angle, bool AntiAlias, const TRsRGB& Background, TObject* Sender,
                 const TProgressEvent& OnProgress) {
  if (Image.Empty()) return;
  // The remainder keeps the sign of Angle: -450 becomes -90.
  int32_t n = Angle % 360;
  auto t = std::make_unique<TBitmap>();
  CopyBitmap(Image, *t);
  // 200 goes to 110 and then 20 by two quarter turns; -100 goes to -10 by one clockwise turn.
  // Quarter turns move pixels without loss, which leaves the blending to the small rest.
  while (n > 45 || n < -45) {
    auto turned = std::make_unique<TBitmap>();
    if (n > 45) {
      QuarterCounterClockwise(*t, *turned);
      n -= 90;
    } else {
      QuarterClockwise(*t, *turned);
      n += 90;
    }
    t = std::move(turned);
  }
  // A rest of 0 is copied, because the shears would add their spare column and row even at that
  // angle. No progress is reported in this case.
  if (n == 0)
    CopyBitmap(*t, Image);
  else
    ShearRotate(*t, n, AntiAlias, Background, Image, Sender, OnProgress);
}

void Rotate1Bit(TBitmap& Image, int32_t Angle, bool FillWhite, TObject* Sender, const TProgressEvent& OnProgress) {
  if (Image.Empty()) return;
  const double b = Angle / -57.295779513082320877;
  // The cut turns the tiny cosine that floating point gives for 90 degrees into exactly 0, so the
  // sides swap without a stray extra pixel.
  const double c = std::trunc(std::cos(b) * 10000) / 10000;
  const double sn = std::trunc(std::sin(b) * 10000) / 10000;
  const int32_t w = Image.Width(), h = Image.Height();
  // Cut sines can leave a 1-pixel side at 0 pixels; keep at least one.
  const int32_t nw = std::max(1, TruncToInt(std::fabs(w * c) + std::fabs(h * sn)));
  const int32_t nh = std::max(1, TruncToInt(std::fabs(w * sn) + std::fabs(h * c)));
  TBitmap rotated;
  rotated.SetPixelFormat(pf1bit);
  rotated.SetSize(nw, nh);
  // Pixel centres have whole coordinates, so the middle of 4 columns is 1.5. Offsets from the
  // target's middle are turned and added to the source's middle.
  const double cx = w / 2.0 - 0.5, cy = h / 2.0 - 0.5;
  for (int32_t o = 0; o < nh; ++o) {
    const double r = o - (nh / 2.0 - 0.5);
    uint8_t* out = rotated.ScanLine(o);
    for (int32_t x = 0; x < nw; ++x) {
      const double u = x - (nw / 2.0 - 0.5);
      const double sx = std::trunc(cx + c * u + sn * r);
      const double sy = std::trunc(cy - sn * u + c * r);
      bool white = FillWhite;
      // Tested while still doubles, so the casts below get values that index the source.
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
        const int32_t ix = static_cast<int32_t>(sx);
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 5.
        white = (Image.ScanLine(static_cast<int32_t>(sy))[ix >> 3] >> (7 - (ix & 7))) & 1;
      }
      // Only 1 bits are written; the 0 pixels rely on the newly sized rows starting out as zeros.
      if (white) out[x >> 3] = static_cast<uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    }
    if (OnProgress) OnProgress(Sender, static_cast<int>(std::trunc(double(o) * 100 / nh)));
  }
  CopyBitmap(rotated, Image);
}
