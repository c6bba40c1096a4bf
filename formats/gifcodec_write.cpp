#include <algorithm>
#include <memory>
#include <vector>

#include "formats/gifcodec.h"
#include "formats/gifcodec_blocks.h"
#include "formats/quantizer.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr const char* kNoEncoder = "LZW compressor not found";
constexpr const char* kTooLarge = "GIF images are at most 65535 pixels wide and high";
constexpr int32_t kMaxGifSide = 65535;

// The frame as colour indices with its table (blue, green, red) and the
// indices of the background and transparent colours.
struct IndexedFrame {
  std::vector<uint8_t> pixels;
  std::vector<TRsRGB> table;
  uint8_t background = 0;
  uint8_t transparent = 0;
};

// A 1-bit bitmap as indices: black, white, or the two colours of a
// two-colour picture, so a re-save keeps them.
IndexedFrame BilevelFrame(const TBitmap& Bitmap, const TIOParamsVals& P) {
  std::unique_ptr<TBitmap> converted;
  const TBitmap* source = &Bitmap;
  IndexedFrame frame;
  frame.table = {TRsRGB{0, 0, 0}, TRsRGB{255, 255, 255}};
  if (Bitmap.PixelFormat() != pf1bit) {
    TRsRGB color0, color1;
    converted = MakeBilevelBitmap(Bitmap, color0, color1);
    if (converted) {
      frame.table = {color0, color1};
    } else {
      converted = std::make_unique<TBitmap>();
      CopyBitmap(Bitmap, *converted);
      TFilterProgress quiet = NullProgress;
      ConvertTo1Bit(*converted, quiet);
    }
    source = converted.get();
  }
  const int32_t width = source->Width(), height = source->Height();
  frame.pixels.resize(static_cast<size_t>(int64_t{width} * height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = source->ScanLine(y);
    uint8_t* out = frame.pixels.data() + int64_t{y} * width;
    for (int32_t x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  frame.background = static_cast<uint8_t>(NearestPaletteIndex(frame.table.data(), 2, P.GifBackgroundColor));
  frame.transparent = static_cast<uint8_t>(NearestPaletteIndex(frame.table.data(), 2, P.GifTransparentColor));
  return frame;
}

// The picture the quantizer sees: transparent pixels take the colour of the
// opaque pixel before them, so they weigh on no colour of their own.
std::unique_ptr<TBitmap> WithoutKeyColour(const TBitmap& Source, const TRsRGB& Key) {
  auto copy = std::make_unique<TBitmap>();
  CopyBitmap(Source, *copy);
  uint8_t last[3] = {0, 0, 0};
  for (int32_t y = 0; y < copy->Height(); ++y) {
    uint8_t* row = copy->ScanLine(y);
    for (int32_t x = 0; x < copy->Width(); ++x) {
      uint8_t* px = row + 3 * x;
      if (px[0] == Key.b && px[1] == Key.g && px[2] == Key.r)
        std::copy(last, last + 3, px);
      else
        std::copy(px, px + 3, last);
    }
  }
  return copy;
}

// A 24-bit bitmap quantized to 2^Bits colours. With transparency, the last
// entry is the transparent colour and only pixels of exactly that colour
// take it: no opaque pixel becomes transparent for being near it.
IndexedFrame QuantizedFrame(const TBitmap& Bitmap, int Bits, const TIOParamsVals& P) {
  std::unique_ptr<TBitmap> converted;
  const TBitmap* source = &Bitmap;
  if (Bitmap.PixelFormat() != pf24bit) {
    converted = std::make_unique<TBitmap>();
    TFilterProgress quiet = NullProgress;
    Convert1To24Bit(Bitmap, *converted, quiet);
    source = converted.get();
  }
  const bool keyed = P.GifHasTransparent;
  const TRsRGB key = P.GifTransparentColor;
  const int32_t colours = 1 << Bits;
  IndexedFrame frame;
  std::unique_ptr<TBitmap> opaque = keyed ? WithoutKeyColour(*source, key) : nullptr;
  const TRsQuantizer quantizer(opaque ? *opaque : *source, frame.table, keyed ? colours - 1 : colours, -1);
  opaque.reset();
  const auto keyIndex = static_cast<uint8_t>(colours - 1);
  if (keyed) frame.table.push_back(key);
  auto indexOf = [&](const TRsRGB& c) {
    return keyed && c == key ? keyIndex : static_cast<uint8_t>(quantizer.ColorIndex(PackTriple(c)));
  };
  const int32_t width = source->Width(), height = source->Height();
  frame.pixels.resize(static_cast<size_t>(int64_t{width} * height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = source->ScanLine(y);
    uint8_t* out = frame.pixels.data() + int64_t{y} * width;
    for (int32_t x = 0; x < width; ++x) out[x] = indexOf(TRsRGB{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  frame.background = indexOf(P.GifBackgroundColor);
  frame.transparent = keyed ? keyIndex : indexOf(key);
  return frame;
}

void PutLE16(std::vector<uint8_t>& Out, int32_t Value) {
  const uint16_t v = static_cast<uint16_t>(std::clamp(Value, 0, kMaxGifSide));
  Out.push_back(static_cast<uint8_t>(v));
  Out.push_back(static_cast<uint8_t>(v >> 8));
}

// A version that is not "GIF" and three characters would make the file unreadable.
std::string HeaderVersion(const std::string& Version) {
  return Version.size() >= 6 && Version.compare(0, 3, "GIF") == 0 ? Version.substr(0, 6) : "GIF89a";
}

// Header, global table, graphic control extension and image descriptor.
std::vector<uint8_t> FrameHeaders(const IndexedFrame& Frame, int Bits, int32_t Width, int32_t Height,
                                  const TIOParamsVals& P) {
  std::vector<uint8_t> out;
  const std::string version = HeaderVersion(P.GifVersion);
  out.insert(out.end(), version.begin(), version.end());
  PutLE16(out, Width);
  PutLE16(out, Height);
  out.push_back(static_cast<uint8_t>(0x80 | ((Bits - 1) << 4) | (Bits - 1)));
  out.push_back(Frame.background);
  out.push_back(0);
  for (const TRsRGB& c : Frame.table) out.insert(out.end(), {c.r, c.g, c.b});
  out.insert(out.end(), {kGifExtensionIntroducer, kGifGraphicControlLabel, 4});
  out.push_back(static_cast<uint8_t>(8 | (P.GifHasTransparent ? 1 : 0)));  // restore to background
  PutLE16(out, P.GifDelay);
  out.push_back(Frame.transparent);
  out.push_back(0);
  out.push_back(kGifImageSeparator);
  PutLE16(out, P.GifXPosition);
  PutLE16(out, P.GifYPosition);
  PutLE16(out, Width);
  PutLE16(out, Height);
  out.push_back(P.GifInterlaced ? 0x40 : 0);
  return out;
}

}  // namespace

void GifWriteStream(TStream& S, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  G.PercentPerRow = 1;
  G.RowCounter = 0;
  if (ProgressAborted(G)) return;
  // Checked before anything is written, so a failure leaves no partial file.
  TGifLzwEncodeProc encode = P.GifLzwEncoder ? P.GifLzwEncoder : GifLzwEncodeHook;
  if (!encode) throw EInvalidGraphic(kNoEncoder);
  if (B.Width() > kMaxGifSide || B.Height() > kMaxGifSide) throw EInvalidGraphic(kTooLarge);

  // Bits per pixel from another format may be anything: a GIF holds 1 to 8.
  const int bits = std::clamp(P.BitsPerSample, 1, 8);
  std::unique_ptr<TBitmap> converted;
  const TBitmap* source = &B;
  if (B.PixelFormat() != pf24bit && B.PixelFormat() != pf1bit) {
    converted = std::make_unique<TBitmap>();
    converted->Assign(B);
    converted->SetPixelFormat(pf24bit);
    source = converted.get();
  }
  const IndexedFrame frame = bits == 1 ? BilevelFrame(*source, P) : QuantizedFrame(*source, bits, P);
  G.RowCounter = 30;
  if (ProgressAborted(G)) return;

  const std::vector<uint8_t> headers = FrameHeaders(frame, bits, B.Width(), B.Height(), P);
  S.WriteBuffer(headers.data(), static_cast<int64_t>(headers.size()));
  G.RowCounter = 70;
  if (ProgressAborted(G)) return;
  encode(S, B.Height(), B.Width(), P.GifInterlaced, frame.pixels.data(), bits);
  S.WriteBuffer(&kGifTrailer, 1);
  G.RowCounter = 100;
  ProgressAborted(G);
}

void GifWriteFile(const std::string& Name, const TBitmap& B, TIOParamsVals& P, TFilterProgress& G) {
  TFileStream stream(Name, fmCreate);
  GifWriteStream(stream, B, P, G);
}
