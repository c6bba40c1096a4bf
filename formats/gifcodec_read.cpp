#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/decodelimits.h"
#include "formats/gifcodec.h"
#include "formats/gifcodec_blocks.h"
#include "formats/giflzw.h"
#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixelblock.h"

namespace {

constexpr const char* kNoDecoder = "LZW decompressor not found";

const TRsRGB kBlackRgb{0, 0, 0};
const TRsRGB kWhiteRgb{255, 255, 255};

// Rows of a frame Width wide that the rest of the stream can fill: a frame
// claiming more is cut to them, so a cut file keeps what it has and a
// hostile one costs no more than its data can give. Beyond the decode
// limits' pixel cap a frame is refused.
int32_t FillableRows(TStream& S, int32_t Width, int32_t Height) {
  if (Width <= 0) return Height;
  const int64_t most = GifLzwMostPixels(std::max<int64_t>(S.Size() - S.Position(), 0));
  const int32_t rows = static_cast<int32_t>(std::min<int64_t>(Height, (most + Width - 1) / Width));
  if (int64_t{Width} * rows > DecodeLimits().MaxFramePixels)
    throw EInvalidGraphic("Image is too large: a frame of " + std::to_string(Width) + " x " + std::to_string(Height) +
                          " pixels");
  return rows;
}

TGifLzwDecodeProc LzwDecoder(const TIOParamsVals& P) {
  TGifLzwDecodeProc decode = P.GifLzwDecoder ? P.GifLzwDecoder : GifLzwDecodeHook;
  if (!decode) throw EInvalidGraphic(kNoDecoder);
  return decode;
}

// Two-colour tables of black and white stay 1-bit: the bit of each pixel is
// set where its colour is white.
bool IsBlackAndWhite(const GifColorTable& Table) {
  return (Table[0] == kBlackRgb && Table[1] == kWhiteRgb) || (Table[0] == kWhiteRgb && Table[1] == kBlackRgb);
}

// A 1-bit frame: its indices in a cleared block of their own (rows the data
// do not reach are 0, and a large block costs no fill pass), then the bits.
void DecodeOneBit(TStream& S, TBitmap& B, int32_t Width, int32_t Height, bool Interlaced, const TIOParamsVals& P,
                  const GifColorTable& Table) {
  TGifLzwDecodeProc decode = LzwDecoder(P);
  const int64_t pixels = int64_t{Width} * Height;
  TPixelBlock indices = AllocatePixelBlock(static_cast<size_t>(std::max<int64_t>(pixels, 1)), true);
  if (!indices) throw EInvalidGraphic(kCorruptedGif);
  decode(S, Height, Width, Interlaced, indices.get());
  CheckDecodedSize(Width, Height, 1);
  B.SetSize(1, 1);
  B.SetPixelFormat(pf1bit);
  B.SetSizeForWriting(Width, Height);
  // A frame without columns is an empty picture: its rows have no bytes.
  if (Width == 0) return;
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* in = indices.get() + int64_t{y} * Width;
    uint8_t* out = B.ScanLine(y);
    std::memset(out, 0, static_cast<size_t>(B.RowBytes()));
    for (int32_t x = 0; x < Width; ++x)
      if (Table[in[x]] == kWhiteRgb) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
}

// One row of Width indices (at least one) as 24-bit pixels.
void SpreadRow(const uint8_t* In, int32_t Width, const std::array<uint32_t, 256>& Bgr, uint8_t* Out) {
  // Each colour as the four bytes blue, green, red, 0: a pixel is one store,
  // whose fourth byte the next pixel writes over.
  for (int32_t x = 0; x + 1 < Width; ++x) std::memcpy(Out + 3 * x, &Bgr[In[x]], 4);
  const uint32_t last = Bgr[In[Width - 1]];
  uint8_t* end = Out + 3 * (Width - 1);
  end[0] = static_cast<uint8_t>(last);
  end[1] = static_cast<uint8_t>(last >> 8);
  end[2] = static_cast<uint8_t>(last >> 16);
}

// A 24-bit frame decoded without a picture-sized buffer of its own: the
// indices go to the top third of the bitmap's block and are spread into rows
// in place. Row y's indices lie at Top + y * Width, its pixels at
// (Height - 1 - y) * RowBytes, the block being bottom-up. The rows left to
// spread stay a run lo..hi: the bottom one (hi) goes when its pixels end
// below the run's indices, the top one (lo) when they begin above them;
// should neither fit, the few rows left are copied out first.
void DecodeTrueColour(TStream& S, TBitmap& B, int32_t Width, int32_t Height, bool Interlaced, const TIOParamsVals& P,
                      const GifColorTable& Table) {
  TGifLzwDecodeProc decode = LzwDecoder(P);
  CheckDecodedSize(Width, Height, 24);
  B.SetSize(1, 1);
  B.SetPixelFormat(pf24bit);
  B.SetSizeForWriting(Width, Height);
  if (Width == 0 || Height == 0) {
    uint8_t none = 0;
    decode(S, Height, Width, Interlaced, &none);
    return;
  }
  const int64_t rowBytes = B.RowBytes();
  uint8_t* const block = B.Bits();
  const int64_t top = rowBytes * Height - int64_t{Width} * Height;
  // Rows the data do not reach are index 0; the block may be a reused one.
  std::memset(block + top, 0, static_cast<size_t>(int64_t{Width} * Height));
  decode(S, Height, Width, Interlaced, block + top);

  std::array<uint32_t, 256> bgr;
  for (size_t i = 0; i < bgr.size(); ++i)
    bgr[i] = Table[i].b | uint32_t{Table[i].g} << 8 | uint32_t{Table[i].r} << 16;
  std::vector<uint8_t> row(static_cast<size_t>(Width));
  auto spread = [&](int32_t y, const uint8_t* in) {
    std::memcpy(row.data(), in, row.size());
    SpreadRow(row.data(), Width, bgr, block + (Height - 1 - int64_t{y}) * rowBytes);
  };
  auto indicesOf = [&](int32_t y) { return block + top + int64_t{y} * Width; };
  int32_t lo = 0, hi = Height - 1;
  while (lo <= hi) {
    if (lo == hi || (Height - int64_t{hi}) * rowBytes <= top + int64_t{lo} * Width) {
      spread(hi, indicesOf(hi));
      --hi;
    } else if ((Height - 1 - int64_t{lo}) * rowBytes >= top + (int64_t{hi} + 1) * Width) {
      spread(lo, indicesOf(lo));
      ++lo;
    } else {
      const std::vector<uint8_t> rest(indicesOf(lo), indicesOf(hi + 1));
      for (int32_t y = lo; y <= hi; ++y) spread(y, rest.data() + int64_t{y - lo} * Width);
      break;
    }
  }
}

// Reads the frame whose descriptor was just read; false when aborted.
bool ReadWantedFrame(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly,
                     const std::array<uint8_t, kGifDescriptorBytes>& Descriptor, const GifGraphicControl& Gce,
                     const GifColorTable& Table, int TableEntries) {
  G.RowCounter = 30;
  if (ProgressAborted(G)) return false;
  const uint8_t packed = Descriptor[8];
  P.GifTransparentColor = Table[Gce.transparentIndex];
  P.GifXPosition = LoadLE16(&Descriptor[0]);
  P.GifYPosition = LoadLE16(&Descriptor[2]);
  const int32_t width = LoadLE16(&Descriptor[4]);
  const int32_t height = HeaderOnly ? LoadLE16(&Descriptor[6]) : FillableRows(S, width, LoadLE16(&Descriptor[6]));
  P.Width = width;
  P.Height = height;
  P.GifDelay = Gce.delay;
  P.GifHasTransparent = (Gce.packed & 1) != 0;
  P.GifInterlaced = (packed & 0x40) != 0;

  int bits = 0;
  while ((1 << bits) < TableEntries) ++bits;
  if (HeaderOnly) {
    SkipGifImageData(S);
  } else {
    try {
      if (bits == 1 && IsBlackAndWhite(Table)) DecodeOneBit(S, B, width, height, P.GifInterlaced, P, Table);
      else DecodeTrueColour(S, B, width, height, P.GifInterlaced, P, Table);
    } catch (const EOutOfResources& e) {
      throw EInvalidGraphic(e.Message());
    }
    G.RowCounter = 70;
    if (ProgressAborted(G)) {
      // The indices were decoded into the bitmap itself: a stopped read keeps none of them.
      B.SetSize(0, 0);
      return false;
    }
  }
  P.BitsPerSample = bits;
  P.ColorMap.assign(Table.begin(), Table.begin() + TableEntries);
  return true;
}

}  // namespace

TGifFrameReader::TGifFrameReader(TStream& S) : stream_(S), header_(ReadGifHeader(S)) {
  const uint8_t screenPacked = header_[10];
  if (screenPacked & 0x80) global_ = ReadGifColorTable(S, GifTableEntries(screenPacked));
  // The control that stands before an image is that image's; an image without one has none.
  GifGraphicControl control;
  WalkGifBlocks(
      S,
      [&](uint8_t Label) {
        if (Label == kGifGraphicControlLabel) control = ReadGifGraphicControl(S);
        else SkipGifSubBlocks(S);
        return true;
      },
      [&] {
        const int64_t descriptor = S.Position();
        std::array<uint8_t, kGifDescriptorBytes> bytes{};
        if (S.Read(bytes.data(), kGifDescriptorBytes) != kGifDescriptorBytes) return false;
        if (bytes[8] & 0x80) S.Seek(std::min(S.Position() + 3 * GifTableEntries(bytes[8]), S.Size()), TSeekOrigin::soBeginning);
        SkipGifImageData(S);
        frames_.push_back({descriptor, control});
        control = GifGraphicControl{};
        return true;
      });
  end_ = S.Position();
}

void TGifFrameReader::ReadHeaderFields(TIOParamsVals& P) const {
  P.GifVersion.assign(reinterpret_cast<const char*>(header_.data()), 6);
  P.GifScreenWidth = LoadLE16(&header_[6]);
  P.GifScreenHeight = LoadLE16(&header_[8]);
  P.GifAspect = header_[12];
  P.DpiX = ScreenDpiX();
  P.DpiY = ScreenDpiY();
  P.SamplesPerPixel = 1;
  if (header_[10] & 0x80) P.GifBackgroundColor = global_[header_[11]];
}

bool TGifFrameReader::ReadFrame(int32_t Index, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly) {
  ReadHeaderFields(P);
  const Frame& frame = frames_.at(static_cast<size_t>(Index));
  stream_.SetPosition(frame.descriptor);
  std::array<uint8_t, kGifDescriptorBytes> descriptor{};
  stream_.ReadBuffer(descriptor.data(), kGifDescriptorBytes);
  const bool local = (descriptor[8] & 0x80) != 0;
  // Without a global table the frames that have no local one come out black.
  const int entries = GifTableEntries(local ? descriptor[8] : header_[10]);
  const GifColorTable table = local ? ReadGifColorTable(stream_, entries) : global_;
  const bool done = ReadWantedFrame(stream_, B, P, G, HeaderOnly, descriptor, frame.control, table, entries);
  stream_.SetPosition(end_);
  return done;
}

void GifReadStream(TStream& S, TBitmap& B, int32_t& Count, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly) {
  Count = 0;
  G.PercentPerRow = 1;
  G.RowCounter = 0;
  if (ProgressAborted(G)) return;
  TGifFrameReader reader(S);
  const int32_t wanted = P.GifPictureIndex;
  if (wanted < 0 || wanted >= reader.Count()) {
    reader.ReadHeaderFields(P);
  } else if (!reader.ReadFrame(wanted, B, P, G, HeaderOnly)) {
    // An abort counts the frames before the one it stopped.
    Count = wanted;
    return;
  }
  Count = reader.Count();
  G.RowCounter = 100;
  ProgressAborted(G);
}

void GifReadFile(const std::string& Name, TBitmap& B, int32_t& Count, TIOParamsVals& P, TFilterProgress& G) {
  TFileStream stream(Name, fmOpenRead | fmShareDenyWrite);
  GifReadStream(stream, B, Count, P, G, false);
}
