/*
 * Writes a bitmap to a stream as PCX at 1, 4, 8 or 24 bits. DepthFor settles the depth, TPcxSource
 * supplies the picture in a matching form, and for 4 and 8 bits a quantizer maps its colours to
 * indexes. The header goes out first, then each row is packed into the line writer's buffer and
 * flushed, once per plane, and an 8-bit image ends with its palette. An abort stops between rows
 * and leaves in the stream what was already written.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "formats/pcx.h"
#include "formats/pcxheader.h"
#include "formats/pcxrle.h"
#include "formats/truecolour.h"
#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int32_t kMaxSide = 65536;  // the window fields are 16 bits

// 1 when one bit is asked for; otherwise bits x samples, where a depth the
// format has no layout for becomes 8 bits for one sample and 24 for more.
int32_t DepthFor(const TIOParamsVals& P) {
  // Checked before the product: 1 bit with 3 samples would otherwise give 3 and end up as 24.
  if (P.BitsPerSample == 1) return 1;
  const int64_t depth = int64_t{P.BitsPerSample} * P.SamplesPerPixel;
  if (depth == 4 || depth == 8 || depth == 24) return static_cast<int32_t>(depth);
  return P.SamplesPerPixel == 1 ? 8 : 24;
}

// Blue lands in the low byte and red in the third: bytes 1, 2, 3 give 0x030201.
uint32_t PackedAt(const uint8_t* row, int32_t x) {
  const uint8_t* p = row + 3 * x;
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
}

// The picture in the form the chosen depth writes from, converted copies owned here.
class TPcxSource {
public:
  TPcxSource(const TBitmap& B, int32_t depth) {
    if (depth == 1) PrepareBilevel(B);
    else PrepareColour(B);
  }
  const TBitmap& Picture() const { return *picture_; }
  TRsRGB Color0() const { return color0_; }
  TRsRGB Color1() const { return color1_; }

private:
  // A 1-bit picture is used in place, so B must outlive this object. Others are first tried as a
  // two-colour image, whose colours go to the header; failing that, a copy is reduced to 1 bit and
  // the colours stay black and white.
  void PrepareBilevel(const TBitmap& B) {
    if (B.PixelFormat() == pf1bit) {
      picture_ = &B;
      return;
    }
    const TBitmap& colour = TrueColourView(B, trueColour_);
    TRsRGB c0, c1;
    if ((converted_ = MakeBilevelBitmap(colour, c0, c1))) {
      color0_ = c0;
      color1_ = c1;
    } else {
      converted_ = std::make_unique<TBitmap>();
      CopyBitmap(colour, *converted_);
      TFilterProgress none = NullProgress;
      ConvertTo1Bit(*converted_, none);
    }
    picture_ = converted_.get();
  }

  // The row loop reads three bytes per pixel at these depths, so 1-bit input has to be expanded
  // first.
  void PrepareColour(const TBitmap& B) {
    if (B.PixelFormat() == pf1bit) {
      converted_ = std::make_unique<TBitmap>();
      TFilterProgress none = NullProgress;
      Convert1To24Bit(B, *converted_, none);
      picture_ = converted_.get();
    } else {
      picture_ = &TrueColourView(B, trueColour_);
    }
  }

  const TBitmap* picture_ = nullptr;
  std::unique_ptr<TBitmap> trueColour_, converted_;
  TRsRGB color0_{0, 0, 0}, color1_{255, 255, 255};
};

class TPcxLineWriter {
public:
  TPcxLineWriter(int32_t dataBytes, int32_t bytesPerLine, bool coded)
      : dataBytes_(dataBytes), bytesPerLine_(bytesPerLine), coded_(coded), line_(static_cast<size_t>(bytesPerLine)) {}

  // The line to fill; bytes past the data stay zero.
  uint8_t* Line() { return line_.data(); }

  void Flush(std::vector<uint8_t>& out) {
    if (!coded_) {
      out.insert(out.end(), line_.begin(), line_.end());
      return;
    }
    // Only the data bytes are coded, so a run never takes in the padding. Lines are rounded up to
    // an even length, so at most one pad byte is due.
    PcxEncodeLine(std::span(line_).first(static_cast<size_t>(dataBytes_)), out);
    if (dataBytes_ < bytesPerLine_) out.push_back(0);  // the pad byte, as a literal
  }

private:
  int32_t dataBytes_, bytesPerLine_;
  bool coded_;
  std::vector<uint8_t> line_;
};

// For a width of 5: 1 byte at 1 bit, 3 at 4 bits, 5 at 8 bits or per plane.
int32_t DataBytesFor(int32_t depth, int32_t width) {
  switch (depth) {
    case 1: return (width + 7) / 8;
    case 4: return (width + 1) / 2;
    default: return width;  // 8 bits, and each plane of 24
  }
}

}  // namespace

void PcxWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  const int32_t width = B.Width(), height = B.Height();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw EInvalidGraphic("PCX images are 1 to 65536 pixels a side");
  const int32_t depth = DepthFor(P);
  TPcxSource source(B, depth);
  const TBitmap& picture = source.Picture();

  std::unique_ptr<TRsQuantizer> quantizer;
  // P.ColorMap must hold 16 or 256 entries once this is built, since the palettes below are copied
  // from it by fixed count.
  if (depth == 4 || depth == 8) quantizer = std::make_unique<TRsQuantizer>(picture, P.ColorMap, depth == 4 ? 16 : 256);

  const int32_t dataBytes = DataBytesFor(depth, width);
  TPcxHeader h;
  h.Version = static_cast<uint8_t>(P.PcxVersion);
  h.Encoding = P.PcxRle ? 1 : 0;
  h.BitsPerPixel = static_cast<uint8_t>(depth == 24 ? 8 : depth);
  // The last column, not the width, so that 65536 fits as 65535.
  h.XMax = static_cast<uint16_t>(width - 1);
  h.YMax = static_cast<uint16_t>(height - 1);
  h.HDpi = static_cast<uint16_t>(P.DpiX);
  h.VDpi = static_cast<uint16_t>(P.DpiY);
  h.Planes = depth == 24 ? 3 : 1;
  h.BytesPerLine = static_cast<uint16_t>(dataBytes + dataBytes % 2);
  h.PaletteInfo = depth == 24 ? 0 : 1;
  if (depth == 1) {
    h.Palette[0] = source.Color0();
    h.Palette[1] = source.Color1();
  } else if (depth == 4) {
    std::copy_n(P.ColorMap.begin(), 16, h.Palette.begin());
  }
  const auto headerBytes = EncodePcxHeader(h);
  S.WriteBuffer(headerBytes.data(), kPcxHeaderSize);

  TPcxLineWriter line(dataBytes, h.BytesPerLine, P.PcxRle);
  std::vector<uint8_t> out;
  G.PercentPerRow = 100.0 / height;
  for (int32_t y = 0; y < height; ++y) {
    G.RowCounter = y;
    if (ProgressAborted(G)) return;
    const uint8_t* row = picture.ScanLine(y);
    out.clear();
    uint8_t* l = line.Line();
    switch (depth) {
      case 1:
        std::copy_n(row, dataBytes, l);
        line.Flush(out);
        break;
      case 4:
        // Pixels are merged in with OR, so bits of the previous row would otherwise show through.
        std::fill_n(l, dataBytes, uint8_t{0});
        for (int32_t x = 0; x < width; ++x)
          l[x / 2] |= static_cast<uint8_t>(quantizer->ColorIndex(PackedAt(row, x)) << (x % 2 ? 0 : 4));
        line.Flush(out);
        break;
      case 8:
        for (int32_t x = 0; x < width; ++x) l[x] = static_cast<uint8_t>(quantizer->ColorIndex(PackedAt(row, x)));
        line.Flush(out);
        break;
      default:
        // One buffer serves the three planes in turn, so each is flushed before the next
        // overwrites it.
        for (int channel = 2; channel >= 0; --channel) {  // red, green, blue
          for (int32_t x = 0; x < width; ++x) l[x] = row[3 * x + channel];
          line.Flush(out);
        }
        break;
    }
    S.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  }

  // Placed last, since ReadEndPalette looks for the 768 colour bytes at the very end of the block.
  if (depth == 8) {
    std::vector<uint8_t> palette(1 + 768);
    palette[0] = kPcxPaletteMarker;
    for (size_t i = 0; i < 256; ++i) {
      palette[1 + 3 * i] = P.ColorMap[i].r;
      palette[2 + 3 * i] = P.ColorMap[i].g;
      palette[3 + 3 * i] = P.ColorMap[i].b;
    }
    S.WriteBuffer(palette.data(), static_cast<int64_t>(palette.size()));
  }
}
