/*
 * Keeps an image in one bottom-up memory block and resizes, converts, copies and streams it.
 * Operations that need a new block have Allocate build it in locals, fill it where needed, and
 * only then move it into the members, so a failed allocation leaves the old image intact. Format
 * conversion goes pixel by pixel through ReadPixel and WritePixel, with TRGBQuad as the common
 * form. Streaming is handed to two hooks shared by all bitmaps, which must be installed before the
 * first load or save. Changed follows a completed modification.
 */
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

// A function-local static is built on first use, so a hook can be installed even from another
// static initialiser.
TBitmap::LoadHook& LoadHookSlot() {
  static TBitmap::LoadHook hook;
  return hook;
}

TBitmap::SaveHook& SaveHookSlot() {
  static TBitmap::SaveHook hook;
  return hook;
}

size_t TableSize(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 2;
    case pf4bit: return 16;
    case pf8bit: return 256;
    default: return 0;
  }
}

// Takes red, green, blue, but the structure stores blue first; the swap happens here.
TRGBQuad Quad(uint8_t r, uint8_t g, uint8_t b) { return TRGBQuad{b, g, r, 0}; }

TRGBQuad ReadPixel(TPixelFormat format, const uint8_t* row, int x, const std::vector<TRGBQuad>& table) {
  // An index beyond the table reads as a zeroed entry instead of running past its end.
  auto lookup = [&](unsigned index) { return index < table.size() ? table[index] : TRGBQuad{}; };
  switch (format) {
    // The leftmost pixel is the highest bit: x = 10 is in row[1], shifted right by 5.
    case pf1bit: return lookup((row[x >> 3] >> (7 - (x & 7))) & 1);
    // Even x is the high nibble, odd x the low one: x = 5 is the low nibble of row[2].
    case pf4bit: return lookup((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
    case pf8bit: return lookup(row[x]);
    case pf15bit: {
      unsigned v = LoadLE16(row + 2 * x);
      // Scaling by 255 / 31 maps 31 to 255 exactly, and the shift by 3 in WritePixel undoes it: 16
      // becomes 131, and 131 >> 3 is 16 again.
      return Quad(static_cast<uint8_t>(((v >> 10) & 31) * 255 / 31), static_cast<uint8_t>(((v >> 5) & 31) * 255 / 31),
                  static_cast<uint8_t>((v & 31) * 255 / 31));
    }
    case pf16bit: {
      unsigned v = LoadLE16(row + 2 * x);
      return Quad(static_cast<uint8_t>(((v >> 11) & 31) * 255 / 31), static_cast<uint8_t>(((v >> 5) & 63) * 255 / 63),
                  static_cast<uint8_t>((v & 31) * 255 / 31));
    }
    case pf32bit: return TRGBQuad{row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
    default: return TRGBQuad{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
  }
}

// Least squared RGB distance wins, and a tie keeps the lowest index. An empty table gives 0. With
// the black and white table, grey 128 is 49152 from black and 48387 from white, so it becomes
// white; grey 127 becomes black.
unsigned NearestIndex(const std::vector<TRGBQuad>& table, const TRGBQuad& c) {
  unsigned best = 0;
  long bestDist = -1;
  for (unsigned i = 0; i < table.size(); ++i) {
    long dr = table[i].rgbRed - c.rgbRed, dg = table[i].rgbGreen - c.rgbGreen, db = table[i].rgbBlue - c.rgbBlue;
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void WritePixel(TPixelFormat format, uint8_t* row, int x, const TRGBQuad& c, const std::vector<TRGBQuad>& table) {
  switch (format) {
    case pf1bit: {
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      if (NearestIndex(table, c)) row[x >> 3] |= mask;
      else row[x >> 3] &= static_cast<uint8_t>(~mask);
      break;
    }
    case pf4bit: {
      unsigned i = NearestIndex(table, c);
      uint8_t& b = row[x >> 1];
      // Two pixels share the byte, so the neighbour's nibble is masked and kept.
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | i) : static_cast<uint8_t>((b & 0x0F) | (i << 4));
      break;
    }
    case pf8bit: row[x] = static_cast<uint8_t>(NearestIndex(table, c)); break;
    case pf15bit:
      StoreLE16(row + 2 * x, static_cast<uint16_t>(((c.rgbRed >> 3) << 10) | ((c.rgbGreen >> 3) << 5) | (c.rgbBlue >> 3)));
      break;
    case pf16bit:
      StoreLE16(row + 2 * x, static_cast<uint16_t>(((c.rgbRed >> 3) << 11) | ((c.rgbGreen >> 2) << 5) | (c.rgbBlue >> 3)));
      break;
    case pf32bit:
      row[4 * x] = c.rgbBlue;
      row[4 * x + 1] = c.rgbGreen;
      row[4 * x + 2] = c.rgbRed;
      row[4 * x + 3] = 0;
      break;
    default:
      row[3 * x] = c.rgbBlue;
      row[3 * x + 1] = c.rgbGreen;
      row[3 * x + 2] = c.rgbRed;
      break;
  }
}

// Clears the bits of a row beyond the last pixel, so shrinking leaves clean padding.
void ClearTail(uint8_t* row, int width, int bits, int rowBytes) {
  // Ten 1-bit pixels use 2 bytes with 2 bits in the second, so that byte is masked with 0xC0 and
  // the rest of the row is zeroed.
  int64_t used = (static_cast<int64_t>(width) * bits + 7) / 8;
  int rem = static_cast<int>((static_cast<int64_t>(width) * bits) % 8);
  if (rem) row[used - 1] &= static_cast<uint8_t>(0xFF << (8 - rem));
  std::memset(row + used, 0, static_cast<size_t>(rowBytes - used));
}

}  // namespace

int StorageBits(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf32bit: return 32;
    default: return 24;
  }
}

std::vector<TRGBQuad> DefaultColorTable(TPixelFormat format) {
  std::vector<TRGBQuad> t;
  switch (format) {
    case pf1bit: t = {Quad(0, 0, 0), Quad(255, 255, 255)}; break;
    case pf4bit:
      // The sixteen VGA colours.
      t = {Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
           Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
           Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
           Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};
      break;
    case pf8bit:
      // A 6x6x6 colour cube followed by a 40-step grey ramp.
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            t.push_back(Quad(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51), static_cast<uint8_t>(b * 51)));
      for (int i = 0; i < 40; ++i) {
        // The ramp runs from 6 to 248, leaving out black and white, which the cube already holds
        // at 0 and 215. Cube and ramp make 216 + 40 = 256 entries.
        auto v = static_cast<uint8_t>((i + 1) * 255 / 41);
        t.push_back(Quad(v, v, v));
      }
      break;
    default: break;
  }
  return t;
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::Allocate(int width, int height, TPixelFormat format, TPixelBlock& bits,
                       int& rowBytes, bool cleared) const {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Rounds the row up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, giving 8 units or
  // 32 bytes.
  int64_t rb = ((static_cast<int64_t>(width) * StorageBits(format) + 31) / 32) * 4;
  // Testing the row alone first also bounds the product, which then fits in 64 bits, and the later
  // cast of the row size to int.
  if (rb > kMaxImageBytes || rb * height > kMaxImageBytes) throw EOutOfResources(SysConst::SOutOfResources);
  rowBytes = static_cast<int>(rb);
  size_t total = static_cast<size_t>(rb * height);
  if (total == 0) {
    // An image with a zero side holds no block, so Bits() is null while the other side keeps its
    // value.
    bits.reset();
    return;
  }
  bits = AllocatePixelBlock(total, cleared);
  if (!bits) throw EOutOfResources(SysConst::SOutOfResources);
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  TPixelBlock bits;
  int rowBytes;
  Allocate(width, height, format_, bits, rowBytes);
  // An empty block (a side of 0), old or new, has no rows to keep.
  int rows = bits && bits_ ? std::min(height, height_) : 0;
  // Rounded up so that a partly used last byte is copied too; when narrowing, ClearTail then wipes
  // the old pixels in it.
  int keep = static_cast<int>((static_cast<int64_t>(std::min(width, width_)) * BitsPerPixel() + 7) / 8);
  for (int y = 0; y < rows; ++y) {
    // Row offsets depend on the new height, so each row is placed by its number from the top; one
    // copy of the whole block would keep the bottom rows instead.
    uint8_t* dst = bits.get() + static_cast<size_t>(height - 1 - y) * rowBytes;
    std::memcpy(dst, ScanLine(y), static_cast<size_t>(keep));
    if (width < width_) ClearTail(dst, width, BitsPerPixel(), rowBytes);
  }
  bits_ = std::move(bits);
  rowBytes_ = rowBytes;
  width_ = width;
  height_ = height;
  Changed();
}

void TBitmap::SetSizeForWriting(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // A block of the same size is simply reused: its pixels are overwritten.
  if (width != width_ || height != height_ || !bits_) {
    TPixelBlock bits;
    int rowBytes;
    Allocate(width, height, format_, bits, rowBytes, false);
    bits_ = std::move(bits);
    rowBytes_ = rowBytes;
    width_ = width;
    height_ = height;
  }
  // Padding (and the unused bits of a last part byte) is no pixel a decoder
  // writes, and files copy whole rows.
  const int64_t whole = static_cast<int64_t>(width) * BitsPerPixel() / 8;
  if (whole < rowBytes_)
    for (int y = 0; y < height; ++y) std::memset(ScanLine(y) + whole, 0, static_cast<size_t>(rowBytes_ - whole));
  Changed();
}

void TBitmap::ClearRows(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, height_);
  // Bottom-up, rows first..last-1 lie together, row last-1 lowest.
  if (first < last) std::memset(ScanLine(last - 1), 0, static_cast<size_t>(last - first) * rowBytes_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // Neither format has a layout of its own, so both become 24 bits before the comparison; pfDevice
  // on a 24-bit image changes nothing.
  if (format == pfDevice || format == pfCustom) format = pf24bit;
  if (format == format_) return;
  std::vector<TRGBQuad> table = DefaultColorTable(format);
  TPixelBlock bits;
  int rowBytes;
  Allocate(width_, height_, format, bits, rowBytes);
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = ScanLine(y);
    uint8_t* dst = bits.get() + static_cast<size_t>(height_ - 1 - y) * rowBytes;
    // Source pixels are read through the old colour table and matched against the new one, so the
    // members must stay untouched until the loop ends.
    for (int x = 0; x < width_; ++x) WritePixel(format, dst, x, ReadPixel(format_, src, x, colorTable_), table);
  }
  bits_ = std::move(bits);
  rowBytes_ = rowBytes;
  format_ = format;
  colorTable_ = std::move(table);
  Changed();
}

uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) throw EInvalidGraphicOperation(SysConst::SScanLine);
  // With 3 rows of 32 bytes, y = 0 is at offset 64 and y = 2 at offset 0.
  return bits_.get() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(rowBytes_);
}

const uint8_t* TBitmap::ScanLine(int y) const { return const_cast<TBitmap*>(this)->ScanLine(y); }

void TBitmap::SetColorTable(const std::vector<TRGBQuad>& table) {
  size_t n = TableSize(format_);
  if (n == 0) return;
  // The copy is cut or filled with zeroed entries to the exact size for the format. Pixel indices
  // are not remapped, so the image changes colour.
  std::vector<TRGBQuad> t = table;
  t.resize(n);
  colorTable_ = std::move(t);
  Changed();
}

HPALETTE TBitmap::Palette() const {
  if (colorTable_.empty()) return nullptr;
  TLogPalette lp;
  // Palette entries name their channels red first, so fields are copied by name; SetPalette does
  // the reverse.
  for (const auto& q : colorTable_) lp.entries.push_back(TPaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  return CreatePalette(lp);
}

void TBitmap::SetPalette(const HPALETTE& palette) {
  if (!palette) return;
  std::vector<TRGBQuad> t;
  for (const auto& e : palette->entries) t.push_back(TRGBQuad{e.peBlue, e.peGreen, e.peRed, 0});
  SetColorTable(t);
}

void TBitmap::Assign(const TPersistent& source) {
  const auto* src = dynamic_cast<const TBitmap*>(&source);
  if (!src) {
    TPersistent::Assign(source);
    return;
  }
  if (src == this) return;
  TPixelBlock bits;
  int rowBytes;
  Allocate(src->width_, src->height_, src->format_, bits, rowBytes);
  // Equal size and format give equal row sizes, so the block can be copied whole. The test skips
  // empty images, which have no block.
  if (src->ImageSize()) std::memcpy(bits.get(), src->bits_.get(), src->ImageSize());
  bits_ = std::move(bits);
  rowBytes_ = rowBytes;
  width_ = src->width_;
  height_ = src->height_;
  format_ = src->format_;
  colorTable_ = src->colorTable_;
  Changed();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(*this);
  return copy;
}

void TBitmap::SetStreamHooks(LoadHook load, SaveHook save) {
  // Both hooks are replaced together; passing an empty one makes the matching operation raise.
  LoadHookSlot() = std::move(load);
  SaveHookSlot() = std::move(save);
}

void TBitmap::LoadFromStream(TStream& stream) {
  if (!LoadHookSlot()) throw EInvalidGraphic(SysConst::SInvalidBitmap);
  // An exception from the hook passes to the caller, and Changed is then not called here.
  LoadHookSlot()(*this, stream);
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  if (!SaveHookSlot()) throw EInvalidGraphicOperation("No bitmap writer is installed");
  SaveHookSlot()(*this, stream);
}

