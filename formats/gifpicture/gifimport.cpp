/*
 * Turns bitmaps, icons, pictures and self-drawing graphics into the indexed pixels and local
 * colour table of a GIF frame. AssignGraphicToFrame sorts out the source type and brings the
 * source down to a bitmap; AssignBitmapToFrame reduces it if it is not indexed and copies the
 * rows. Transparency is a second pass over the finished frame, because it needs the final table to
 * add an entry to. An icon supplies its own mask for that pass, while for a metafile the mask is
 * worked out from two renderings. Progress goes to the frame's image when it has one.
 */
#include "formats/gifpicture/gifimport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifreduce.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/icon.h"

namespace {

constexpr const char* kConverting = "Converting...";

// Reports at every 32nd row except row 0; row 32 of 64 gives 50 percent.
void RowProgress(TGIFSubImage& Frame, int y) {
  if (Frame.Image() && y % 32 == 0 && y > 0)
    Frame.Image()->Progress(&Frame, psRunning, static_cast<uint8_t>(int64_t{y} * 100 / Frame.Height()), false,
                            kConverting);
}

// The bitmap's colour table as far as its pixels use it: a loaded 37-colour
// BMP keeps 37 entries, not the 256 of its pixel format.
void TableOfUsedEntries(TGIFSubImage& Frame, const TBitmap& Bitmap) {
  // The pixels must already be in the frame. Entries are kept up to the highest index in use, so
  // unused ones below it remain and no pixel has to be renumbered.
  int highest = 0;
  for (int64_t i = 0; i < Frame.DataSize(); ++i) highest = std::max<int>(highest, Frame.Data()[i]);
  const auto& table = Bitmap.ColorTable();
  Frame.LocalColors.FromRGBQuads(table.data(), std::min(highest + 1, static_cast<int>(table.size())));
}

// One, four or eight bits a pixel, the first pixel in the highest bits.
void ImportIndexed(TGIFSubImage& Frame, const TBitmap& Bitmap) {
  const int bits = Bitmap.BitsPerPixel();
  const int perByte = 8 / bits;
  const int mask = (1 << bits) - 1;
  for (int y = 0; y < Frame.Height(); ++y) {
    RowProgress(Frame, y);
    const uint8_t* in = Bitmap.ScanLine(y);
    uint8_t* out = Frame.RowAddress(y);
    if (bits == 8) {
      std::memcpy(out, in, static_cast<size_t>(Frame.Width()));
      continue;
    }
    for (int x = 0; x < Frame.Width(); ++x) {
      // Pixel 0 sits in the top bits: at four bits a pixel, x = 0 shifts by 4 and x = 1 by 0; at
      // one bit, x = 0 shifts by 7 and x = 7 by 0.
      const int shift = 8 - bits * (x % perByte + 1);
      out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
    }
  }
  TableOfUsedEntries(Frame, Bitmap);
}

// 24-bit rows. A small cache of the last colours found saves most table
// searches; a 257th colour raises "Color table overflow".
void ImportTrueColor(TGIFSubImage& Frame, const TBitmap& Bitmap) {
  struct Slot {
    // Real colours fit in 24 bits and are never negative, so -1 marks an unused slot.
    int32_t colour = -1;
    int index = 0;
  };
  std::array<Slot, 8> cache{};
  int last = 0;
  Frame.LocalColors.RemoveAll();
  for (int y = 0; y < Frame.Height(); ++y) {
    RowProgress(Frame, y);
    const uint8_t* in = Bitmap.ScanLine(y);
    uint8_t* out = Frame.RowAddress(y);
    for (int x = 0; x < Frame.Width(); ++x, in += 3) {
      // Rows store blue, green, red, while the colour value has red in its low byte: the bytes 0,
      // 0, 255 become 0x0000FF, pure red.
      const int32_t colour = in[2] | in[1] << 8 | in[0] << 16;
      int slot = last, found = -1;
      // Walks backwards round the ring from the slot used last, since neighbouring pixels tend to
      // repeat recent colours. Adding 7 modulo 8 is one step back. Stopping at an unused slot may
      // miss a cached colour, which costs just a table search.
      do {
        if (cache[slot].colour < 0) break;
        if (cache[slot].colour == colour) {
          found = slot;
          break;
        }
        slot = (slot + 7) % 8;
      } while (slot != last);
      if (found < 0) {
        // Takes the slot after the last one used, overwriting whatever colour it held.
        found = (last + 1) % 8;
        cache[found] = {colour, Frame.LocalColors.AppendUniqueColor(static_cast<TColor>(colour))};
      }
      last = found;
      out[x] = static_cast<uint8_t>(cache[found].index);
    }
  }
}

void SizeFor24Bit(TBitmap& Bitmap, const TGraphic& Graphic) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Graphic.Width(), Graphic.Height());
}

void DrawOn24Bit(TBitmap& Bitmap, const TGraphic& Graphic) {
  SizeFor24Bit(Bitmap, Graphic);
  Graphic.DrawOnBitmap(Bitmap);
}

// Fills the whole bitmap before drawing, so that pixels the graphic leaves alone keep a known
// colour.
void DrawOnColor(TBitmap& Bitmap, const TGraphic& Graphic, TColor Color) {
  SizeFor24Bit(Bitmap, Graphic);
  const uint32_t rgb = ColorToRGB(Color);
  const uint8_t bgr[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  for (int y = 0; y < Bitmap.Height(); ++y) {
    uint8_t* row = Bitmap.ScanLine(y);
    for (int x = 0; x < Bitmap.Width(); ++x) std::memcpy(row + 3 * x, bgr, 3);
  }
  Graphic.DrawOnBitmap(Bitmap);
}

// A graphic that draws itself (a metafile) leaves parts of its area undrawn:
// those differ between a rendering on white and one on black, the drawn
// parts do not.
void MetafileTransparency(TGIFSubImage& Frame, const TGraphic& Metafile) {
  TBitmap onWhite, onBlack;
  DrawOnColor(onWhite, Metafile, clWhite);
  DrawOnColor(onBlack, Metafile, clBlack);
  TBitmap mask;
  mask.SetPixelFormat(pf1bit);
  mask.SetSize(onWhite.Width(), onWhite.Height());
  for (int y = 0; y < mask.Height(); ++y) {
    const uint8_t* white = onWhite.ScanLine(y);
    const uint8_t* black = onBlack.ScanLine(y);
    uint8_t* bits = mask.ScanLine(y);
    for (int x = 0; x < mask.Width(); ++x) {
      const int i = 3 * x;
      // An undrawn pixel is 255 in one rendering and 0 in the other, so the XOR is not zero. A
      // pixel blended with its background differs too and becomes transparent as well. Pixel x =
      // 10 sets bit 0x20 of byte 1.
      if ((white[i] ^ black[i]) | (white[i + 1] ^ black[i + 1]) | (white[i + 2] ^ black[i + 2]))
        bits[x / 8] = static_cast<uint8_t>(bits[x / 8] | 0x80 >> x % 8);
    }
  }
  TransparencyFromMask(Frame, mask);
}

}  // namespace

// Replaces the frame's content; an empty source leaves it reset. Bitmaps of 1, 4 or 8 bits go in
// directly, others through the colour reduction, which uses fixed defaults when the frame has no
// image. The reduced bitmap is owned here and has to live until the rows are copied.
void AssignBitmapToFrame(TGIFSubImage& Frame, const TBitmap& Source) {
  Frame.ResetFrame();
  if (Source.Empty()) return;
  Frame.ResizeFrame(Frame.Left(), Frame.Top(), Source.Width(), Source.Height());
  std::unique_ptr<TBitmap> reduced;
  const TBitmap* bitmap = &Source;
  const TPixelFormat format = Source.PixelFormat();
  if (format != pf1bit && format != pf4bit && format != pf8bit) {
    const TGIFPicture* image = Frame.Image();
    reduced = ReduceBitmapColors(Source, static_cast<TReductionMethod>(image ? image->ReductionMethod : uint8_t{rmCube216}),
                                 static_cast<TDitherKind>(image ? image->DitherKind : uint8_t{dkNearest}), nullptr,
                                 image ? image->ReductionBits : 8);
    bitmap = reduced.get();
  }
  Frame.EnsurePixels();
  if (Frame.Image()) Frame.Image()->Progress(&Frame, psStarting, 0, false, kConverting);
  bool done = false;
  struct EndProgress {
    TGIFSubImage& frame;
    bool& done;
    // Runs on an exception too, so listeners that got a start also get an end: 100 after success,
    // 0 after a failure.
    ~EndProgress() {
      if (TGIFPicture* image = frame.Image())
        image->Progress(&frame, psEnding, done ? 100 : 0, image->PaletteModified(), kConverting);
    }
  } end{Frame, done};
  // An empty reduction (an unknown method) fails here, at its first row.
  if (bitmap->PixelFormat() == pf24bit || bitmap->Empty())
    ImportTrueColor(Frame, *bitmap);
  else
    ImportIndexed(Frame, *bitmap);
  done = true;
}

void TransparencyFromMask(TGIFSubImage& Frame, const TBitmap& Mask) {
  // Comes before the new entry is appended, as sorting may renumber the table and would drop an
  // entry that no pixel uses yet.
  Frame.LocalColors.SortByUsage();
  const int count = Frame.LocalColors.Count();
  // With at most 255 colours the new entry gets index 255 at the highest, which still fits a pixel
  // byte.
  if (count < 1 || count > 255) return;
  const int t = Frame.LocalColors.AppendColor(0);
  TBitmap mask8;
  mask8.Assign(Mask);
  mask8.SetPixelFormat(pf8bit);
  bool changed = false;
  // Where mask and frame differ in size, the area they share is processed and the rest stays
  // opaque.
  const int w = std::min(Frame.Width(), mask8.Width()), h = std::min(Frame.Height(), mask8.Height());
  for (int y = 0; y < h; ++y) {
    const uint8_t* m = mask8.ScanLine(y);
    uint8_t* p = Frame.RowAddress(y);
    for (int x = 0; x < w; ++x) {
      // A pf1bit mask becomes table indices; what counts is a white (set) pixel.
      const TRGBQuad& q = mask8.ColorTable()[m[x]];
      if (q.rgbRed | q.rgbGreen | q.rgbBlue) {
        p[x] = static_cast<uint8_t>(t);
        changed = true;
      }
    }
  }
  // No pixel took the new entry, so it is removed and the frame stays without a transparent
  // colour.
  if (!changed) {
    Frame.LocalColors.RemoveColor(t);
    return;
  }
  auto gce = std::make_unique<TGIFGraphicControlExtension>(&Frame);
  TGIFGraphicControlExtension* control = gce.get();
  Frame.ExtensionBlocks.Add(std::move(gce));
  control->SetTransparentColorIndex(static_cast<uint8_t>(t));
  control->SetTransparent(true);
  Frame.FreeFrameBitmap();
  Frame.FreeMask();
}

// A picture is unwrapped by calling this function again with its graphic, and one without a
// graphic resets the frame. A type that cannot be converted raises before the frame is touched.
void AssignGraphicToFrame(TGIFSubImage& Frame, const TPersistent& Source) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&Source)) return AssignBitmapToFrame(Frame, *bitmap);
  if (const auto* picture = dynamic_cast<const TPicture*>(&Source)) {
    if (picture->Graphic()) return AssignGraphicToFrame(Frame, *picture->Graphic());
    return Frame.ResetFrame();
  }
  const auto* graphic = dynamic_cast<const TGraphic*>(&Source);
  if (!graphic) throw EConvertError("Cannot assign this object to a TGIFSubImage");
  Frame.ResetFrame();
  if (graphic->Empty()) return;
  const auto* icon = dynamic_cast<const TIcon*>(graphic);
  const TBitmap* pixels = graphic->DrawingBitmap();
  // What a bitmap's own Assign makes of other graphics: their pixels.
  if (!icon && pixels) return AssignBitmapToFrame(Frame, *pixels);
  TBitmap bitmap;
  try {
    DrawOn24Bit(bitmap, *graphic);
  } catch (const Exception&) {
    // Reached when drawing failed. Pixels can exist here just for an icon, since other graphics
    // that have them returned above.
    if (pixels) bitmap.Assign(*pixels);
    else bitmap.Assign(*graphic);
  }
  AssignBitmapToFrame(Frame, bitmap);
  if (icon) {
    // The mask is applied after the import, because AssignBitmapToFrame resets the frame and
    // builds the table the transparent entry is added to.
    if (!icon->Mask.Empty()) TransparencyFromMask(Frame, icon->Mask);
  } else {
    MetafileTransparency(Frame, *graphic);
  }
}
