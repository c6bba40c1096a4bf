#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "formats/decodedrows.h"
#include "formats/decodelimits.h"
#include "formats/pngcodec.h"
#include "formats/pngcomposite.h"
#include "formats/pngglue.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"

namespace {

// How rows travel from the library to the bitmap.
enum class RowKind {
  Bits,          // 1 bit, 0 black and 1 white: straight into the 1-bit bitmap
  InvertedBits,  // a white/black two-entry palette: the bits flipped
  Bgr,           // straight into the 24-bit bitmap
  Bgra8,         // laid over the background through a work row
  Bgra16,
};

struct Header {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
};

std::vector<TRsRGB> FilePalette(const PngReadSession& r) {
  png_colorp entries = nullptr;
  int count = 0;
  std::vector<TRsRGB> map;
  if (png_get_PLTE(r.png, r.info, &entries, &count) & PNG_INFO_PLTE)
    for (int i = 0; i < std::min(count, 256); ++i)
      map.push_back(RGBToTriple(entries[i].red, entries[i].green, entries[i].blue));
  return map;
}

TRsRGB PaletteEntry(const std::vector<TRsRGB>& palette, unsigned index) {
  return index < palette.size() ? palette[index] : TRsRGB{};
}

RowKind ChooseRows(const Header& h, const std::vector<TRsRGB>& palette, bool alpha) {
  const TRsRGB black{0, 0, 0}, white{255, 255, 255};
  if (h.depth == 1 && h.colorType == PNG_COLOR_TYPE_GRAY) return RowKind::Bits;
  if (h.depth == 1 && h.colorType == PNG_COLOR_TYPE_PALETTE) {
    const TRsRGB c0 = PaletteEntry(palette, 0), c1 = PaletteEntry(palette, 1);
    if (c0 == black && c1 == white) return RowKind::Bits;
    if (c0 == white && c1 == black) return RowKind::InvertedBits;
  }
  if (!alpha) return RowKind::Bgr;
  return h.depth == 16 ? RowKind::Bgra16 : RowKind::Bgra8;
}

int32_t SamplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

int32_t Resolution(png_uint_32 pixelsPerMetre, int32_t screen) {
  return pixelsPerMetre ? Round(pixelsPerMetre / 100.0 * 2.54) : screen;
}

// The file's background chunk, read at the file's bit depth: full holds it at
// the depth the image is laid over at, shown the colour for the parameters.
bool FileBackground(const PngReadSession& r, const Header& h, const std::vector<TRsRGB>& palette,
                    PngBackdrop& full, TRsRGB& shown) {
  png_color_16p bg = nullptr;
  if (!(png_get_bKGD(r.png, r.info, &bg) & PNG_INFO_bKGD)) return false;
  if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
    shown = PaletteEntry(palette, bg->index);
    full = {shown.b, shown.g, shown.r};
  } else if (h.depth == 16) {
    if (h.colorType & PNG_COLOR_MASK_COLOR) full = {bg->blue, bg->green, bg->red};
    else full = {bg->gray, bg->gray, bg->gray};
    shown = RGBToTriple(static_cast<uint8_t>(full.r >> 8), static_cast<uint8_t>(full.g >> 8),
                        static_cast<uint8_t>(full.b >> 8));
  } else {
    const unsigned top = (1u << h.depth) - 1;
    auto scale = [top](unsigned v) { return static_cast<uint8_t>(std::min(v, top) * 255 / top); };
    if (h.colorType & PNG_COLOR_MASK_COLOR) shown = RGBToTriple(scale(bg->red), scale(bg->green), scale(bg->blue));
    else shown = RGBToTriple(scale(bg->gray), scale(bg->gray), scale(bg->gray));
    full = {shown.b, shown.g, shown.r};
  }
  return true;
}

// Every image of more than 1 bit arrives as 8-bit blue, green, red, with
// alpha (8 or 16 bits) when the file has transparency. Answers the pass count.
int SetTransformations(PngReadSession& r, const Header& h, RowKind kind) {
  int passes = 1;
  r.Run([&] {
    if (kind != RowKind::Bits && kind != RowKind::InvertedBits) {
      if (h.colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r.png);
      if (h.colorType == PNG_COLOR_TYPE_GRAY && h.depth < 8) png_set_expand_gray_1_2_4_to_8(r.png);
      if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(r.png);
      if (h.depth == 16 && kind == RowKind::Bgr) png_set_strip_16(r.png);
      if (!(h.colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(r.png);
      png_set_bgr(r.png);
    }
    passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
  });
  return passes;
}

size_t RowBytes(RowKind kind, png_uint_32 width) {
  switch (kind) {
    case RowKind::Bits:
    case RowKind::InvertedBits: return (size_t{width} + 7) / 8;
    case RowKind::Bgr: return size_t{width} * 3;
    case RowKind::Bgra8: return size_t{width} * 4;
    case RowKind::Bgra16: return size_t{width} * 8;
  }
  return 0;
}

void Invert(uint8_t* row, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
}

// Rows of every pass, top down, until the end or an abort. Interlaced alpha
// images keep all their alpha rows, since later passes fill in earlier rows.
void ReadRows(PngReadSession& r, const Header& h, RowKind kind, int passes, const PngBackdrop& under, TBitmap& B,
              DecodedRows* written, TFilterProgress& G) {
  const size_t rowBytes = RowBytes(kind, h.width);
  const bool alpha = kind == RowKind::Bgra8 || kind == RowKind::Bgra16;
  const bool keepAll = alpha && passes > 1;
  if (keepAll && rowBytes * h.height > static_cast<uint64_t>(DecodeLimits().MaxImageBytes)) PngReadSession::Fail();
  std::vector<uint8_t> work(alpha ? rowBytes * (keepAll ? h.height : 1) : 0);
  const int height = static_cast<int>(h.height), width = static_cast<int>(h.width);
  G.PercentPerRow = 100.0 / (static_cast<double>(height) * passes);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      G.RowCounter = pass * height + y;
      if (ProgressAborted(G)) return;
      uint8_t* line = B.ScanLine(y);
      uint8_t* row = alpha ? &work[keepAll ? rowBytes * static_cast<size_t>(y) : 0] : line;
      // The inversion is undone around each read so pixels of earlier passes keep theirs.
      if (kind == RowKind::InvertedBits) Invert(row, rowBytes);
      r.Run([&] { png_read_row(r.png, row, nullptr); });
      if (kind == RowKind::InvertedBits) Invert(row, rowBytes);
      if (kind == RowKind::Bgra8) CompositeRow8(row, line, width, under);
      if (kind == RowKind::Bgra16) CompositeRow16(row, line, width, under);
      if (written) written->SetWritten(y + 1);
    }
  }
  r.Run([&] { png_read_end(r.png, nullptr); });
}

}  // namespace

void PngReadStream(TStream& S, TBitmap& B, TIOParamsVals& P, TFilterProgress& G, bool HeaderOnly) {
  const int64_t available = std::max<int64_t>(S.Size() - S.Position(), 0);
  PngReadSession r(S);
  r.Run([&] {
    // Every chunk the reader does not use is skipped unread, so a chunk that
    // claims a huge length costs no memory.
    static const png_byte used[] = "bKGD\0pHYs";
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_AS_DEFAULT, used, 2);
    png_read_info(r.png, r.info);
  });
  Header h;
  png_get_IHDR(r.png, r.info, &h.width, &h.height, &h.depth, &h.colorType, &h.interlace, nullptr, nullptr);
  const std::vector<TRsRGB> palette = FilePalette(r);
  const bool alpha = (h.colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS);
  const RowKind kind = ChooseRows(h, palette, alpha);

  PngBackdrop under;
  TRsRGB shown;
  if (FileBackground(r, h, palette, under, shown)) {
    P.PngBackgroundColor = shown;
  } else {
    const TRsRGB& c = P.PngBackgroundColor;
    const unsigned scale = kind == RowKind::Bgra16 ? 257 : 1;
    under = {static_cast<uint16_t>(c.b * scale), static_cast<uint16_t>(c.g * scale), static_cast<uint16_t>(c.r * scale)};
  }

  P.Width = static_cast<int32_t>(h.width);
  P.Height = static_cast<int32_t>(h.height);
  P.BitsPerSample = h.depth;
  P.SamplesPerPixel = SamplesPerPixel(h.colorType);
  P.DpiX = Resolution(png_get_x_pixels_per_meter(r.png, r.info), ScreenDpiX());
  P.DpiY = Resolution(png_get_y_pixels_per_meter(r.png, r.info), ScreenDpiY());
  P.ColorMap = h.colorType == PNG_COLOR_TYPE_PALETTE ? palette : std::vector<TRsRGB>{};
  P.PngInterlaced = h.interlace != PNG_INTERLACE_NONE;
  P.PngAlpha = alpha;
  if (HeaderOnly) return;

  const uint64_t fileRowBytes = (uint64_t{h.width} * SamplesPerPixel(h.colorType) * h.depth + 7) / 8;
  if (fileRowBytes * h.height > static_cast<uint64_t>(DecodeLimits().MaxDeflateRatio) * static_cast<uint64_t>(available)) PngReadSession::Fail();
  const int passes = SetTransformations(r, h, kind);
  if (png_get_rowbytes(r.png, r.info) != RowBytes(kind, h.width)) PngReadSession::Fail();
  CheckDecodedSize(P.Width, P.Height, kind == RowKind::Bits || kind == RowKind::InvertedBits ? 1 : 24);
  try {
    B.SetSize(0, 0);
    B.SetPixelFormat(kind == RowKind::Bits || kind == RowKind::InvertedBits ? pf1bit : pf24bit);
    // Each row of a plain image is read whole; an interlaced one fills in its
    // rows over the passes, so it starts cleared.
    std::optional<DecodedRows> written;
    if (passes > 1) B.SetSize(P.Width, P.Height);
    else B.SetSizeForWriting(P.Width, P.Height), written.emplace(B);
    ReadRows(r, h, kind, passes, under, B, written ? &*written : nullptr, G);
  } catch (const EOutOfResources&) {
    PngReadSession::Fail();
  } catch (const std::bad_alloc&) {
    PngReadSession::Fail();
  }
}

bool PngProbe(TStream& S) {
  png_byte signature[8] = {};
  const int64_t n = S.Read(signature, sizeof signature);
  S.Seek(-n, TSeekOrigin::soCurrent);
  return n == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}
