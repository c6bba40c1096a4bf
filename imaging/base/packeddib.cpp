// Packed device-independent bitmaps in memory: a BITMAPINFOHEADER, optional
// masks and colour table, then the pixel rows.

#include "imaging/base/packeddib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rsutils.h"
#include "platform/core/exceptions.h"

std::vector<uint8_t> BitmapToPackedDib(const TBitmap& Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (Bitmap.PixelFormat() != pf1bit && Bitmap.PixelFormat() != pf24bit) {
    TBitmap copy;
    copy.Assign(Bitmap);
    copy.SetPixelFormat(pf24bit);
    return BitmapToPackedDib(copy, X1, Y1, X2, Y2);
  }
  ResolveBitmapRect(Bitmap, X1, Y1, X2, Y2);
  int32_t width = X2 - X1 + 1, rows = Y2 - Y1 + 1;
  int bits = Bitmap.BitsPerPixel();
  int64_t stride = DibRowSize(width, bits);
  bool mono = bits == 1;
  size_t headerBytes = TBitmapInfoHeader::kSize + (mono ? 8 : 0);
  std::vector<uint8_t> dib(headerBytes + static_cast<size_t>(stride * rows) + 4);
  TBitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = rows;
  header.biBitCount = static_cast<uint16_t>(bits);
  header.Store(dib.data());
  if (mono) std::fill_n(dib.data() + TBitmapInfoHeader::kSize + 4, 4, uint8_t{0xFF});  // black, then white
  uint8_t* row = dib.data() + headerBytes;
  for (int32_t y = Y2; y >= Y1; --y, row += stride) CopyBits(row, Bitmap.ScanLine(y), 0, int64_t{width} * bits, int64_t{X1} * bits);
  return dib;
}

namespace {

// The most bitmap a header may claim without pixel data to fill it.
constexpr int64_t kUnbackedBytes = int64_t{32} << 20;

[[noreturn]] void Malformed(const char* What) { throw EInvalidGraphic(std::string("Invalid packed bitmap: ") + What); }

// Where the parts of an RGB DIB lie, checked against the block.
struct TDibLayout {
  uint32_t Masks[3] = {0x7C00, 0x03E0, 0x001F};
  const uint8_t* Table = nullptr;
  int64_t TableCount = 0;
  std::span<const uint8_t> Pixels;
  int64_t Stride = 0;

  TRsRGB Entry(unsigned Index) const {
    if (Index >= TableCount) return TRsRGB{};
    const uint8_t* e = Table + 4 * Index;
    return TRsRGB{e[0], e[1], e[2]};
  }
};

bool Decodable(int Bits, uint32_t Compression) {
  switch (Bits) {
    case 1:
    case 4:
    case 8: return true;  // run-length data is read as it stands
    case 16:
    case 32: return Compression == BI_RGB || Compression == BI_BITFIELDS;
    default: return Compression == BI_RGB;
  }
}

TDibLayout LocateParts(std::span<const uint8_t> Dib, const TBitmapInfoHeader& Header, std::span<const uint8_t> Pixels,
                       int32_t Height) {
  TDibLayout layout;
  int bits = Header.biBitCount;
  int64_t offset = Header.biSize;
  if (Header.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32)) {
    // A 40-byte header is followed by the masks; longer headers hold them.
    int64_t at = Header.biSize < 52 ? offset : TBitmapInfoHeader::kSize;
    if (at + 12 > static_cast<int64_t>(Dib.size())) Malformed("the colour masks are missing");
    for (int i = 0; i < 3; ++i) layout.Masks[i] = LoadLE32(Dib.data() + at + 4 * i);
    if (Header.biSize < 52) offset += 12;
  }
  layout.TableCount = Header.biClrUsed ? Header.biClrUsed : bits <= 8 ? int64_t{1} << bits : 0;
  if (layout.TableCount > (static_cast<int64_t>(Dib.size()) - offset) / 4) Malformed("the colour table is truncated");
  layout.Table = Dib.data() + offset;
  offset += 4 * layout.TableCount;
  layout.Pixels = Pixels.empty() ? Dib.subspan(static_cast<size_t>(offset)) : Pixels;
  layout.Stride = DibRowSize(Header.biWidth, bits);
  if (Decodable(bits, Header.biCompression) && static_cast<int64_t>(layout.Pixels.size()) / layout.Stride < Height)
    Malformed("the pixel data are truncated");
  return layout;
}

// A shift right that takes negative counts as shifts left and never shifts 32 or more.
uint32_t ShiftRight(uint32_t Value, int Count) {
  if (Count >= 32 || Count <= -32) return 0;
  return Count >= 0 ? Value >> Count : Value << -Count;
}

void DecodeRows(const TDibLayout& Layout, int Bits, TBitmap& Bitmap) {
  int32_t width = Bitmap.Width(), height = Bitmap.Height();
  int r = MaskBitCount(Layout.Masks[0]), g = MaskBitCount(Layout.Masks[1]), b = MaskBitCount(Layout.Masks[2]);
  for (int32_t i = 0; i < height; ++i) {
    // The first data row is the bottom one.
    const uint8_t* src = Layout.Pixels.data() + i * Layout.Stride;
    uint8_t* dst = Bitmap.ScanLine(height - 1 - i);
    for (int32_t x = 0; x < width; ++x, dst += 3) {
      TRsRGB c;
      switch (Bits) {
        case 4: c = Layout.Entry(x & 1 ? src[x >> 1] & 0x0F : src[x >> 1] >> 4); break;
        case 8: c = Layout.Entry(src[x]); break;
        case 16: {
          uint32_t p = LoadLE16(src + 2 * x);
          c.r = static_cast<uint8_t>(ShiftRight(p & Layout.Masks[0], r + g + b - 8));
          c.g = static_cast<uint8_t>(ShiftRight(p & Layout.Masks[1], g + b - 8));
          c.b = static_cast<uint8_t>(ShiftRight(p & Layout.Masks[2] & 0xFF, b - 8));
          break;
        }
        default: c = TRsRGB{src[4 * x], src[4 * x + 1], src[4 * x + 2]}; break;
      }
      dst[0] = c.b;
      dst[1] = c.g;
      dst[2] = c.r;
    }
  }
}

}  // namespace

int32_t PackedDibToBitmap(std::span<const uint8_t> Dib, TBitmap& Bitmap, std::span<const uint8_t> Pixels) {
  if (Dib.size() < TBitmapInfoHeader::kSize) Malformed("the header is truncated");
  TBitmapInfoHeader header = TBitmapInfoHeader::Load(Dib.data());
  if (header.biSize < TBitmapInfoHeader::kSize || header.biSize > Dib.size()) Malformed("the header size is wrong");
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN) Malformed("the image size is wrong");
  int bits = header.biBitCount;
  int32_t width = header.biWidth, height = std::abs(header.biHeight);
  bool yuv = header.biCompression > BI_BITFIELDS;
  TDibLayout layout;
  bool decoded;  // the block's pixels fill the bitmap; else it is only sized
  if (yuv) {
    int64_t needed = YuvDibBytes(header.biCompression, width, height);
    if (!Pixels.empty() && needed > static_cast<int64_t>(Pixels.size())) Malformed("the pixel data are truncated");
    // YUV pixels come only from the separate pixel block, in a format known here.
    decoded = !Pixels.empty() && needed >= 0 && bits != 1;
  } else {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
      Malformed("the bit count is not supported");
    layout = LocateParts(Dib, header, Pixels, height);
    decoded = Decodable(bits, header.biCompression);
  }

  // Checked before the bitmap is touched. A block whose pixels are not
  // decoded has no data behind its size, so, as a BMP header with too little
  // data, it may claim no more than a small picture.
  const TPixelFormat format = bits == 1 ? pf1bit : pf24bit;
  const int64_t limit = decoded ? TBitmap::kMaxImageBytes : kUnbackedBytes;
  if (DibRowSize(width, PixelFormatBits(format)) > limit / height) Malformed("the image size is wrong");

  Bitmap.SetSize(0, 0);
  Bitmap.SetPixelFormat(format);
  // Rows decoded here are written whole; the others stay cleared.
  if (decoded && !yuv)
    Bitmap.SetSizeForWriting(width, height);
  else
    Bitmap.SetSize(width, height);

  if (!decoded) return bits;
  if (yuv) {
    DecodeYuvDib(header.biCompression, header.biHeight, Pixels, Bitmap);
  } else {
    // 1 and 24 bits are stored bottom-up with the same row stride as the bitmap.
    if (bits == 1 || bits == 24) std::memcpy(Bitmap.Bits(), layout.Pixels.data(), Bitmap.ImageSize());
    else DecodeRows(layout, bits, Bitmap);
  }
  return bits;
}
