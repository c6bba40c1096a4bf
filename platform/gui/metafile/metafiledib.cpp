/*
 * Decoding runs in two stages: ReadLayout checks the header and works out the sizes of table and
 * rows, and DecodeRows then reads without further checks. Between them the callers must compare
 * those sizes with the bytes they were given. The packed form is only split at the end of its
 * colour table and passed on. For blits, SourcePart turns a record's source rectangle into
 * top-left coordinates, and CutBitmap copies that part with optional mirroring.
 */
#include "platform/gui/metafile/metafiledib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/dib.h"

namespace {

// Largest BITMAPINFOHEADER form (BITMAPV5HEADER); larger sizes are no header.
constexpr uint32_t kMaxInfoSize = 124;

// Sizes are 64-bit because they come from header fields that could overflow 32 bits when
// multiplied. tableEntries counts the entries stored in the data, which take up space even at
// depths above 8 bits, where no pixel uses them.
struct TDibLayout {
  TBitmapInfoHeader header;
  uint64_t tableEntries = 0;
  uint64_t rowBytes = 0;
  uint64_t height = 0;
};

bool ReadLayout(std::span<const uint8_t> info, TDibLayout& l) {
  if (info.size() < TBitmapInfoHeader::kSize) return false;
  l.header = TBitmapInfoHeader::Load(info.data());
  const TBitmapInfoHeader& h = l.header;
  if (h.biSize < TBitmapInfoHeader::kSize || h.biSize > kMaxInfoSize || h.biCompression != BI_RGB) return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  // A negative height marks rows stored from the top; it is negated in 64 bits.
  l.height = static_cast<uint64_t>(h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight);
  l.tableEntries = h.biClrUsed;
  // A count of 0, or one beyond what the depth can index, means a full table: 16 entries at 4
  // bits.
  if (bits <= 8) l.tableEntries = h.biClrUsed == 0 || h.biClrUsed > (1u << bits) ? (1u << bits) : h.biClrUsed;
  // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 240 bits, which become 32
  // bytes.
  l.rowBytes = (uint64_t(h.biWidth) * bits + 31) / 32 * 4;
  // The 24-bit result must be a bitmap the platform can hold.
  return uint64_t(h.biWidth) * 3 * l.height <= uint64_t(TBitmap::kMaxImageBytes);
}

uint64_t TableBytes(const TDibLayout& l) { return l.tableEntries * 4; }

void DecodeRows(const TDibLayout& l, std::span<const uint8_t> info, std::span<const uint8_t> bits, TBitmap& out) {
  const TBitmapInfoHeader& h = l.header;
  const int bitCount = h.biBitCount;
  // Sized for every index the depth can express, so a pixel pointing past a short stored table
  // still reads a valid entry.
  std::vector<TRGBQuad> table(size_t{1} << std::min(bitCount, 8));
  for (size_t i = 0; i < table.size() && i < l.tableEntries; ++i)
    std::memcpy(&table[i], info.data() + h.biSize + 4 * i, 4);
  out.SetPixelFormat(pf24bit);
  out.SetSize(h.biWidth, static_cast<int>(l.height));
  for (uint64_t row = 0; row < l.height; ++row) {
    const uint8_t* src = bits.data() + row * l.rowBytes;
    // Bottom-up data starts with the lowest line, so stored row 0 goes to line height - 1.
    const int y = static_cast<int>(h.biHeight > 0 ? l.height - 1 - row : row);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < h.biWidth; ++x, dst += 3) {
      uint8_t b, g, r;
      if (bitCount <= 8) {
        const int perByte = 8 / bitCount;
        // The leftmost pixel sits in the high bits. At 4 bits, x = 3 reads byte 1 with a shift of
        // 0, the low half.
        const int index = (src[x / perByte] >> ((perByte - 1 - x % perByte) * bitCount)) & ((1 << bitCount) - 1);
        b = table[index].rgbBlue, g = table[index].rgbGreen, r = table[index].rgbRed;
      } else if (bitCount == 16) {
        const int v = src[2 * x] | (src[2 * x + 1] << 8);
        // Widens 5 bits to 8 by repeating the top bits, so 31 becomes 255 rather than 248, and 16
        // becomes 132.
        auto five = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
        b = five(v & 31), g = five((v >> 5) & 31), r = five((v >> 10) & 31);
      } else {
        // At 32 bits the step is four bytes and the fourth is ignored.
        const uint8_t* p = src + x * (bitCount / 8);
        b = p[0], g = p[1], r = p[2];
      }
      dst[0] = b, dst[1] = g, dst[2] = r;
    }
  }
}

}  // namespace

bool DecodeDib(std::span<const uint8_t> Info, std::span<const uint8_t> Bits, TBitmap& Out, bool& BottomUp) {
  TDibLayout l;
  if (!ReadLayout(Info, l)) return false;
  if (Info.size() < l.header.biSize + TableBytes(l)) return false;
  // Dividing avoids a product that could overflow. Each row needs its full padded length, the last
  // one included.
  if (l.rowBytes != 0 && Bits.size() / l.rowBytes < l.height) return false;
  BottomUp = l.header.biHeight > 0;
  DecodeRows(l, Info, Bits, Out);
  return true;
}

bool DecodePackedDib(std::span<const uint8_t> Packed, TBitmap& Out, bool& BottomUp) {
  TDibLayout l;
  if (!ReadLayout(Packed, l)) return false;
  const uint64_t infoBytes = l.header.biSize + TableBytes(l);
  // Must come before the split, since first() and subspan() require the span to be at least that
  // long.
  if (Packed.size() < infoBytes) return false;
  return DecodeDib(Packed.first(infoBytes), Packed.subspan(infoBytes), Out, BottomUp);
}

// Out must be a different bitmap from Source, which is still being read after Out has been
// resized.
bool CutBitmap(const TBitmap& Source, const TRect& Part, bool MirrorX, bool MirrorY, TBitmap& Out) {
  const TRect part = IntersectRect(Part, TRect{0, 0, Source.Width(), Source.Height()});
  if (part.IsEmpty() || Source.PixelFormat() != pf24bit) return false;
  Out.SetPixelFormat(pf24bit);
  Out.SetSize(part.Width(), part.Height());
  for (int y = 0; y < part.Height(); ++y) {
    const uint8_t* src = Source.ScanLine(part.Top + y) + 3 * static_cast<size_t>(part.Left);
    uint8_t* dst = Out.ScanLine(MirrorY ? part.Height() - 1 - y : y);
    if (!MirrorX) {
      std::memcpy(dst, src, 3 * static_cast<size_t>(part.Width()));
      continue;
    }
    // Pixels move as units of three bytes, so the order within each stays blue, green, red. In a
    // part 4 wide, source column 0 lands in column 3.
    for (int x = 0; x < part.Width(); ++x) std::memcpy(dst + 3 * (part.Width() - 1 - x), src + 3 * x, 3);
  }
  return true;
}

// Turning a negative size round loses its direction, so mirroring has to be passed to CutBitmap
// separately. X = 30 with W = -10 gives columns 20 to 30.
TRect SourcePart(const TBitmap& Bitmap, bool FromBottom, int32_t X, int32_t Y, int32_t W, int32_t H) {
  int64_t l = X, r = int64_t{X} + W, t = Y, b = int64_t{Y} + H;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (FromBottom) {
    // Both edges are measured from the other end and so trade places: in a bitmap 100 high, Y = 10
    // with H = 20 becomes rows 70 to 90.
    const int64_t top = Bitmap.Height() - b;
    b = Bitmap.Height() - t;
    t = top;
  }
  auto c = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return TRect{c(l), c(t), c(r), c(b)};
}
