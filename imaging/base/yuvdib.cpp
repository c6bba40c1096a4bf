// YUV frames in packed DIBs, packed (groups of pixels) and planar.

#include <array>
#include <cstdlib>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/packeddib.h"
#include "platform/core/byteorder.h"

namespace {

// n / 1000 rounded half to even, clamped to a byte.
uint8_t ClampThousandths(int64_t n) {
  // Integer division truncates toward zero, so a negative remainder is moved up by 1000 and the
  // quotient down by one, which makes q the floor: -1500 gives q = -2 and r = 500.
  int64_t q = n / 1000, r = n % 1000;
  if (r < 0) {
    r += 1000;
    --q;
  }
  // A tie moves an odd quotient up and leaves an even one: 2500 stays 2, 3500 becomes 4. Clamping
  // comes after rounding, so 255600 reaches 256 and ends as 255.
  if (r > 500 || (r == 500 && (q & 1))) ++q;
  return static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
}

// The first character lands in the lowest byte, as a little-endian read of the code gives it. The
// array type admits just four characters and their terminator, and letter case counts.
constexpr uint32_t MakeFourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

// Eight entries fit the largest group in kPackedLayouts, that of Y41P. DecodePacked reuses one
// group for a whole image, so a decoder has to overwrite Y, U and V for each of its GroupPixels.
struct TYuvGroup {
  int32_t Y[8] = {}, U[8] = {}, V[8] = {};
  void Chroma(int From, int To, int32_t u, int32_t v) {
    for (int k = From; k < To; ++k) U[k] = u, V[k] = v;
  }
};

// GroupBytes and GroupPixels must agree with what Decode reads and fills, because DecodePacked
// steps the source and the target by them.
struct TPackedLayout {
  uint32_t FourCC;
  int GroupBytes, GroupPixels;
  bool TopWhenNegative;  // else the first data row is the top one when the height is positive
  void (*Decode)(const uint8_t* p, TYuvGroup& g);
};

// 5- and 6-bit fields widened to 8 bits by repeating their high bits.
int32_t Widen(uint32_t Value, int Bits) { return static_cast<int32_t>((Value << (8 - Bits)) | (Value >> (2 * Bits - 8))); }

void DecodeIYU1(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[1], g.Y[1] = p[2], g.Y[2] = p[4], g.Y[3] = p[5];
  g.Chroma(0, 4, p[0], p[3]);
}

void DecodeIYU2(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[1];
  g.Chroma(0, 1, p[0], p[2]);
}

void DecodeUYVY(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[1], g.Y[1] = p[3];
  g.Chroma(0, 2, p[0], p[2]);
}

void DecodeYUY2(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[0], g.Y[1] = p[2];
  g.Chroma(0, 2, p[1], p[3]);
}

void DecodeYVYU(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[0], g.Y[1] = p[2];
  // V comes before U here, so the chroma arguments are swapped against DecodeYUY2.
  g.Chroma(0, 2, p[3], p[1]);
}

// The first eight bytes interleave chroma with the luma of pixels 0 to 3; the last four are the
// luma of pixels 4 to 7. Each chroma pair covers four pixels.
void DecodeY41P(const uint8_t* p, TYuvGroup& g) {
  g.Y[0] = p[1], g.Y[1] = p[3], g.Y[2] = p[5], g.Y[3] = p[7];
  for (int k = 4; k < 8; ++k) g.Y[k] = p[k + 4];
  g.Chroma(0, 4, p[0], p[2]);
  g.Chroma(4, 8, p[4], p[6]);
}

void DecodeY211(const uint8_t* p, TYuvGroup& g) {
  // Luma is halved too: each Y sample serves two neighbouring pixels, and the one chroma pair
  // serves all four.
  g.Y[0] = g.Y[1] = p[0];
  g.Y[2] = g.Y[3] = p[2];
  g.Chroma(0, 4, p[1], p[3]);
}

// One little-endian word: V bits 0-5, U 6-11, then four 5-bit Y fields.
void DecodeCLJR(const uint8_t* p, TYuvGroup& g) {
  // The luma fields start at bits 12, 17, 22 and 27, which fills the word exactly. Widening maps
  // the largest field value, 31 or 63, to 255.
  uint32_t w = LoadLE32(p);
  for (int k = 0; k < 4; ++k) g.Y[k] = Widen((w >> (12 + 5 * k)) & 31, 5);
  g.Chroma(0, 4, Widen((w >> 6) & 63, 6), Widen(w & 63, 6));
}

constexpr std::array<TPackedLayout, 11> kPackedLayouts = {{
    {MakeFourCC("IYU1"), 6, 4, false, DecodeIYU1},
    {MakeFourCC("IYU2"), 3, 1, false, DecodeIYU2},
    {MakeFourCC("UYVY"), 4, 2, false, DecodeUYVY},
    {MakeFourCC("UYNV"), 4, 2, false, DecodeUYVY},
    {MakeFourCC("cyuv"), 4, 2, true, DecodeUYVY},
    {MakeFourCC("YUY2"), 4, 2, false, DecodeYUY2},
    {MakeFourCC("YUNV"), 4, 2, false, DecodeYUY2},
    {MakeFourCC("YVYU"), 4, 2, false, DecodeYVYU},
    {MakeFourCC("Y41P"), 12, 8, true, DecodeY41P},
    {MakeFourCC("Y211"), 4, 4, false, DecodeY211},
    {MakeFourCC("CLJR"), 4, 4, false, DecodeCLJR},
}};

struct TPlanarLayout {
  uint32_t FourCC;
  int Subsampling;  // one chroma sample for Subsampling x Subsampling pixels
  bool VFirst;      // the V plane precedes the U plane
};

constexpr std::array<TPlanarLayout, 4> kPlanarLayouts = {{
    {MakeFourCC("YVU9"), 4, true},
    {MakeFourCC("YV12"), 2, true},
    {MakeFourCC("I420"), 2, false},
    {MakeFourCC("IYUV"), 2, false},
}};

const TPackedLayout* FindPacked(uint32_t FourCC) {
  for (const auto& l : kPackedLayouts)
    if (l.FourCC == FourCC) return &l;
  return nullptr;
}

const TPlanarLayout* FindPlanar(uint32_t FourCC) {
  for (const auto& l : kPlanarLayouts)
    if (l.FourCC == FourCC) return &l;
  return nullptr;
}

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// a * b, saturated at INT64_MAX (both non-negative).
int64_t SaturatedProduct(int64_t a, int64_t b) { return a != 0 && b > INT64_MAX / a ? INT64_MAX : a * b; }

void StorePixel(uint8_t* Row, int32_t X, const TRsRGB& c) {
  Row[3 * X] = c.b;
  Row[3 * X + 1] = c.g;
  Row[3 * X + 2] = c.r;
}

void DecodePacked(const TPackedLayout& Layout, int32_t HeaderHeight, const uint8_t* Pixels, TBitmap& Bitmap) {
  int32_t width = Bitmap.Width(), height = Bitmap.Height();
  // The two flags agree when the first data row is the top one: a positive height with
  // TopWhenNegative false, or a negative height with it true.
  bool top = (HeaderHeight < 0) == Layout.TopWhenNegative;
  // A row takes whole groups and has no further padding: 5 pixels of UYVY need 3 groups, 12 bytes.
  int64_t rowBytes = CeilDiv(width, Layout.GroupPixels) * Layout.GroupBytes;
  TYuvGroup group;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* src = Pixels + i * rowBytes;
    uint8_t* dst = Bitmap.ScanLine(top ? i : height - 1 - i);
    for (int32_t x = 0; x < width; x += Layout.GroupPixels, src += Layout.GroupBytes) {
      Layout.Decode(src, group);
      // The last group may reach past the right edge; it is decoded whole, but its surplus pixels
      // are not stored.
      for (int k = 0; k < Layout.GroupPixels && x + k < width; ++k)
        StorePixel(dst, x + k, YUVToTriple(group.Y[k], group.U[k], group.V[k]));
    }
  }
}

void DecodePlanar(const TPlanarLayout& Layout, int32_t HeaderHeight, const uint8_t* Pixels, TBitmap& Bitmap) {
  int32_t width = Bitmap.Width(), height = Bitmap.Height();
  int s = Layout.Subsampling;
  // Both chroma dimensions round up, so odd sizes keep a sample for the last column and row: 5 x 3
  // with subsampling 2 gives planes of 3 x 2, 6 bytes each, after 15 bytes of luma.
  int64_t chromaWidth = CeilDiv(width, s), planeBytes = chromaWidth * CeilDiv(height, s);
  const uint8_t* first = Pixels + int64_t{width} * height;
  const uint8_t* u = Layout.VFirst ? first + planeBytes : first;
  const uint8_t* v = Layout.VFirst ? first : first + planeBytes;
  bool top = HeaderHeight > 0;
  for (int32_t i = 0; i < height; ++i) {
    const uint8_t* luma = Pixels + int64_t{i} * width;
    // The division drops the remainder, so s successive image rows read the same chroma row, as x
    // / s does for columns.
    int64_t chroma = (i / s) * chromaWidth;
    uint8_t* dst = Bitmap.ScanLine(top ? i : height - 1 - i);
    for (int32_t x = 0; x < width; ++x) StorePixel(dst, x, YUVToTriple(luma[x], u[chroma + x / s], v[chroma + x / s]));
  }
}

}  // namespace

// Luma counts from 16 and chroma from 128, so (16, 128, 128) is black. Y = 235 with neutral chroma
// gives 219 * 1164 = 254916, which rounds to 255, white.
TRsRGB YUVToTriple(int32_t Y, int32_t U, int32_t V) {
  // The coefficients in thousandths, so that halves round exactly.
  int64_t d = (int64_t{Y} - 16) * 1164, u = int64_t{U} - 128, v = int64_t{V} - 128;
  return TRsRGB{ClampThousandths(d + 2018 * u), ClampThousandths(d - 813 * v - 391 * u), ClampThousandths(d + 1596 * v)};
}

int64_t YuvDibBytes(uint32_t FourCC, int32_t Width, int32_t Height) {
  // Widening before abs keeps the most negative 32-bit value representable.
  int64_t w = std::abs(int64_t{Width}), h = std::abs(int64_t{Height});
  // The packed size can pass 63 bits at extreme dimensions and therefore saturates. The planar sum
  // below stays under 2^63 even then, as it takes at most one and a half bytes per pixel.
  if (const TPackedLayout* l = FindPacked(FourCC)) return SaturatedProduct(CeilDiv(w, l->GroupPixels) * l->GroupBytes, h);
  if (const TPlanarLayout* l = FindPlanar(FourCC))
    return w * h + 2 * CeilDiv(w, l->Subsampling) * CeilDiv(h, l->Subsampling);
  return -1;
}

void DecodeYuvDib(uint32_t FourCC, int32_t HeaderHeight, std::span<const uint8_t> Pixels, TBitmap& Bitmap) {
  // Pixels must hold at least YuvDibBytes bytes, since the decoders work from the bare pointer,
  // and Bitmap must already have its size and three bytes per pixel. An unknown code leaves Bitmap
  // as it was.
  if (const TPackedLayout* packed = FindPacked(FourCC)) DecodePacked(*packed, HeaderHeight, Pixels.data(), Bitmap);
  else if (const TPlanarLayout* planar = FindPlanar(FourCC)) DecodePlanar(*planar, HeaderHeight, Pixels.data(), Bitmap);
}
