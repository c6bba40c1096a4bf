/*
 * Keeps one frame as colour indexes, a byte per pixel in row order, and moves it between streams,
 * other frames and bitmaps. Loading and saving follow the same order: extensions, descriptor,
 * local colour table, pixels. Drawing renders on demand: DrawFrame leads to RenderedBitmap, which
 * caches an 8-bit bitmap and, for a transparent frame, a 1-bit mask. The pixel buffer must fit the
 * descriptor's size, so code that changes the size frees or reallocates it. The cached bitmap does
 * not notice pixels written through RowAddress; it has to be freed before such a change shows.
 */
#include "formats/gifpicture/gifsubimage.h"

#include <algorithm>
#include <cstring>

#include "formats/decodelimits.h"
#include "formats/gifpicture/gifcolorlookup.h"
#include "formats/gifpicture/gifdib.h"
#include "formats/gifpicture/gifdither.h"
#include "formats/gifpicture/gifimport.h"
#include "formats/gifpicture/gifpalettes.h"
#include "formats/gifpicture/gifpicture.h"
#include "platform/core/byteorder.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/maskedstretch.h"

namespace {

constexpr const char* sBadPixel = "Invalid pixel coordinates";

// The 1-bit mask of a frame's transparent pixels, kept only when one is set.
class TMaskBuilder {
public:
  TMaskBuilder(int Width, int Height, bool Wanted) {
    if (!Wanted) return;
    mask_ = std::make_unique<TBitmap>();
    mask_->SetPixelFormat(pf1bit);
    mask_->SetSize(Width, Height);
  }
  bool Wanted() const { return mask_ != nullptr; }
  void Set(int x, int y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Call this
    // only while Wanted() is true, as there is no bitmap otherwise.
    mask_->ScanLine(y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    any_ = true;
  }
  std::unique_ptr<TBitmap> Take() { return any_ ? std::move(mask_) : nullptr; }

private:
  std::unique_ptr<TBitmap> mask_;
  bool any_ = false;
};

}  // namespace

TGIFSubImage::TGIFSubImage(TGIFPicture* Image) : TGIFItem(Image) {}

TGIFSubImage::~TGIFSubImage() { ResetFrame(); }

// The size goes to zero along with the pixels, so RowAddress refuses every row afterwards.
// GraphicControl and IsTransparent are cleared with the extensions, which leaves TransparentIndex
// at -1.
void TGIFSubImage::ResetFrame() {
  ExtensionBlocks.FreeAll();
  LocalColors.RemoveAll();
  FreePixels();
  Descriptor.Width = Descriptor.Height = 0;
  showsNothing_ = false;
  IsTransparent = false;
  GraphicControl = nullptr;
  FreeFrameBitmap();
  FreeMask();
}

bool TGIFSubImage::IsEmpty() const { return !pixels_ || pixelCount_ == 0 || Width() == 0 || Height() == 0; }

int TGIFSubImage::FormatVersion() const {
  return LocalColors.SortedByUse() || ExtensionBlocks.Count() > 0 ? gv89a : gv87a;
}

int64_t TGIFSubImage::CheckedPixelCount() const {
  // Multiplied in 64 bits, since 65535 x 65535 = 4294836225 does not fit a 32-bit int.
  const int64_t n = int64_t{Width()} * Height();
  if (n > DecodeLimits().MaxFramePixels) RaiseGIFError("Image is too large");
  return n;
}

// A frame that only moves keeps its pixels; a new width or height replaces them with zeroed ones
// and drops the bitmap and mask. The screen then grows where needed: a frame at 80 that is 50 wide
// makes a 100 wide screen 130 wide, with warnings, while a screen dimension still at 0 grows
// silently. Growth stops at 65535, the most the 16-bit field holds.
void TGIFSubImage::ResizeFrame(int NewLeft, int NewTop, int NewWidth, int NewHeight) {
  const bool resized = NewWidth != Width() || NewHeight != Height();
  Descriptor.Left = static_cast<uint16_t>(NewLeft);
  Descriptor.Top = static_cast<uint16_t>(NewTop);
  Descriptor.Width = static_cast<uint16_t>(NewWidth);
  Descriptor.Height = static_cast<uint16_t>(NewHeight);
  if (resized) {
    FreeFrameBitmap();
    FreeMask();
    AllocatePixels();
  }
  if (!image_) return;
  // The logical screen grows to hold the frame.
  bool warned = false;
  TGIFHeader& header = image_->Header;
  if (header.LogicalWidth < Left() + Width()) {
    if (header.LogicalWidth >= 1) {
      Warning(1, "Image width too small for contained frames");
      warned = true;
    }
    header.LogicalWidth = static_cast<uint16_t>(std::min(Left() + Width(), 0xFFFF));
  }
  if (header.LogicalHeight < Top() + Height()) {
    if (header.LogicalHeight > 0) {
      Warning(1, "Image height too small for contained frames");
      warned = true;
    }
    header.LogicalHeight = static_cast<uint16_t>(std::min(Top() + Height(), 0xFFFF));
  }
  if (warned) Warning(1, "Image exceeds Logical Screen size");
}

void TGIFSubImage::AllocatePixels() {
  // The old buffer goes before the size check, so a size that is refused leaves the frame without
  // pixels and with a count of 0.
  FreePixels();
  const int64_t n = CheckedPixelCount();
  if (n > 0) pixels_ = std::make_unique<uint8_t[]>(static_cast<size_t>(n));  // zeroed
  pixelCount_ = n > 0 ? n : 0;
}

void TGIFSubImage::EnsurePixels() {
  if (pixels_) return;
  AllocatePixels();
  if (pixelCount_ == 0) RaiseGIFError("Image is empty");
}

void TGIFSubImage::FreePixels() {
  pixels_.reset();
  pixelCount_ = 0;
}

// Makes the zeroed buffer on first use, so even reading a pixel can allocate, or raise for a size
// over the limit. The pointer is good for Width() bytes and until the pixels are freed or
// reallocated.
uint8_t* TGIFSubImage::RowAddress(int y) {
  if (y < 0 || y >= Height()) RaiseGIFError(sBadPixel);
  EnsurePixels();
  return pixels_.get() + int64_t{y} * Width();
}

uint8_t TGIFSubImage::PixelAt(int x, int y) {
  if (x < 0 || x >= Width()) RaiseGIFError(sBadPixel);
  return RowAddress(y)[x];
}

// A local table wins over the global one. When neither has colours the empty local table is
// returned, so callers must check Count() before taking an entry.
TGIFColorMap& TGIFSubImage::ActiveColors() {
  if (LocalColors.Count() > 0 || !image_) return LocalColors;
  if (image_->Header.ColorMap.Count() > 0) return image_->Header.ColorMap;
  return LocalColors;
}

void TGIFSubImage::SetInterlaced(bool Value) {
  Descriptor.PackedFields = static_cast<uint8_t>(Value ? Descriptor.PackedFields | 0x40 : Descriptor.PackedFields & ~0x40);
}

int TGIFSubImage::TransparentIndex() const {
  return IsTransparent && GraphicControl ? GraphicControl->TransparentColorIndex() : -1;
}

// Reading and writing

void TGIFSubImage::LoadFromStream(TStream& Stream) {
  ExtensionBlocks.LoadFromStream(Stream, this);
  const int next = ReadByteOrEnd(Stream);
  if (next < 0) return;
  // The byte was only peeked at: ReadImage expects it again as the separator, the first of its ten
  // descriptor bytes.
  StepBack(Stream);
  if (next == ';' || next == 0) return;  // extensions without an image
  ReadImage(Stream);
  if (RenderOnLoad) RenderedBitmap();
}

void TGIFSubImage::ReadImage(TStream& Stream) {
  uint8_t d[10];
  ReadExactly(Stream, d, 10);
  FreeFrameBitmap();
  FreeMask();
  // The old pixels must go before the descriptor changes, because rows are found by multiplying
  // with the current Width().
  FreePixels();
  Descriptor.Separator = d[0];  // taken as it comes
  Descriptor.Left = LoadLE16(d + 1);
  Descriptor.Top = LoadLE16(d + 3);
  Descriptor.Width = LoadLE16(d + 5);
  Descriptor.Height = LoadLE16(d + 7);
  Descriptor.PackedFields = d[9];
  // A descriptor without width or height takes both from the logical screen: 0 x 50 on a 320 x 200
  // screen is read as 320 x 200.
  if (Descriptor.Width == 0 || Descriptor.Height == 0) {
    if (image_) {
      Descriptor.Width = image_->Header.LogicalWidth;
      Descriptor.Height = image_->Header.LogicalHeight;
    }
    Warning(1, "Image exceeds Logical Screen size");
  }
  // Bit 0x80 announces a local table and the low three bits give its size: 0x83 means 2 << 3 = 16
  // entries. Without the bit an earlier table is removed, so that ActiveColors falls back to the
  // global one.
  if (Descriptor.PackedFields & 0x80)
    LocalColors.ReadTable(Stream, 2 << (Descriptor.PackedFields & 7));
  else
    LocalColors.RemoveAll();
  ReadFrameData(*this, Stream);
}

// A frame that shows nothing is written as one pixel where the screen does
// not reach, so that every reader keeps it, its delay and its disposal.
// Empty when there is no such place: a screen without area grows to hold
// whatever frame it is given, and a full-sized one covers every place.
TRect TGIFSubImage::UnseenPlace() const {
  const int w = image_ ? image_->Width() : 0, h = image_ ? image_->Height() : 0;
  if (w <= 0 || h <= 0) return {};
  if (Left() >= w || Top() >= h) return Bounds(Left(), Top(), 1, 1);
  // Columns run from 0 to w - 1, so on a 320 x 200 screen the pixel at (320, 0) lies just outside.
  if (w < 0xFFFF) return Bounds(w, 0, 1, 1);
  if (h < 0xFFFF) return Bounds(0, h, 1, 1);
  return {};
}

// Extensions are written even when no image follows them. With a local table the packed byte is
// rebuilt, which clears the interlace bit; a BitDepth of 4, unsorted, gives 0x83. Without one, the
// mask 0x58 keeps the interlace bit 0x40 and clears the table flag, the sort flag and the table
// size.
void TGIFSubImage::SaveToStream(TStream& Stream) {
  ExtensionBlocks.SaveToStream(Stream);
  if (!HoldsImage()) return;
  const TRect place = IsEmpty() ? UnseenPlace() : BoundsRect();
  if (place.IsEmpty()) return;
  // A local table is written unsorted only as flagged; such a frame is
  // written in plain row order, which is what its pixels are then.
  if (LocalColors.Count() > 0)
    Descriptor.PackedFields = static_cast<uint8_t>(0x80 | (LocalColors.SortedByUse() ? 0x20 : 0) |
                                                   ((LocalColors.BitDepth() - 1) & 7));
  else
    Descriptor.PackedFields &= 0x58;
  uint8_t d[10];
  d[0] = ',';
  StoreLE16(d + 1, static_cast<uint16_t>(place.Left));
  StoreLE16(d + 3, static_cast<uint16_t>(place.Top));
  StoreLE16(d + 5, static_cast<uint16_t>(place.Width()));
  StoreLE16(d + 7, static_cast<uint16_t>(place.Height()));
  d[9] = Descriptor.PackedFields;
  Stream.WriteBuffer(d, 10);
  LocalColors.WriteTable(Stream);
  if (IsEmpty()) {
    // Transparent where the frame is, should a reader show it after all.
    const int t = TransparentIndex();
    // An index beyond the table would name no colour, so 0 is written instead: index 5 with a
    // table of 4 entries becomes 0.
    const uint8_t pixel = static_cast<uint8_t>(t > 0 && t < ActiveColors().Count() ? t : 0);
    WriteFramePixels(*this, Stream, &pixel, 1, 1);
  } else {
    WriteFrameData(*this, Stream);
  }
}

void TGIFSubImage::Assign(const TPersistent& Source) {
  const auto* frame = dynamic_cast<const TGIFSubImage*>(&Source);
  if (!frame) return AssignGraphicToFrame(*this, Source);
  // Must come before ResetFrame, which would otherwise wipe the source as well.
  if (frame == this) return;
  ResetFrame();
  Descriptor = frame->Descriptor;
  showsNothing_ = frame->showsNothing_;
  LocalColors.Assign(frame->LocalColors);
  if (frame->pixels_) {
    pixels_ = std::make_unique<uint8_t[]>(static_cast<size_t>(frame->pixelCount_));
    std::memcpy(pixels_.get(), frame->pixels_.get(), static_cast<size_t>(frame->pixelCount_));
    pixelCount_ = frame->pixelCount_;
  }
  // Each extension is created anew through its own class with this frame as owner, so the two
  // frames share none. Bitmap and mask are not copied; they are rendered again when asked for.
  for (const auto& extension : frame->ExtensionBlocks) {
    std::unique_ptr<TGIFExtension> copy = extension->Class().Create(this);
    copy->Assign(*extension);
    ExtensionBlocks.Add(std::move(copy));
  }
}

// Palettes

HPALETTE TGIFSubImage::FramePaletteHandle() {
  // The palette of an existing bitmap comes first, then the stored one. The image's own palette is
  // returned without being stored, so a later call asks the image again.
  if (frameBitmap_ && frameBitmap_->Palette()) return frameBitmap_->Palette();
  if (framePalette_) return framePalette_;
  if (image_ && image_->WantsDither())
    framePalette_ = Cube216Palette();
  else if (LocalColors.Count() > 0)
    framePalette_ = LocalColors.ToPalette();
  else
    return image_ ? image_->GetPalette() : nullptr;
  return framePalette_;
}

void TGIFSubImage::SetFramePalette(const HPALETTE& Palette) {
  bool rendered = false;
  {
    std::lock_guard lock(renderLock_);
    if (Palette == framePalette_) return;
    framePalette_ = Palette;
    rendered = frameBitmap_ != nullptr;
    // The mask stays, since it depends on the pixel indexes and not on their colours.
    frameBitmap_.reset();
  }
  // Told without the lock: a change handler may stop and join a painter.
  if (rendered && image_) {
    image_->SetPaletteModified(true);
    image_->Changed();
  }
}

// Rendering

void TGIFSubImage::FreeFrameBitmap() {
  std::lock_guard lock(renderLock_);
  frameBitmap_.reset();
}

void TGIFSubImage::FreeMask() {
  std::lock_guard lock(renderLock_);
  mask_.reset();
  maskPending_ = true;
}

void TGIFSubImage::SetHasBitmap(bool Value) {
  if (Value)
    RenderedBitmap();
  else
    FreeFrameBitmap();
}

bool TGIFSubImage::HasMaskBitmap() {
  // FreeFrameBitmap and RenderedBitmap take the same lock again on this thread, so renderLock_ has
  // to be recursive.
  std::lock_guard lock(renderLock_);
  if (maskPending_ && IsTransparent) {
    // With a cached bitmap RenderedBitmap would return at once and the pending mask would never be
    // built.
    FreeFrameBitmap();
    RenderedBitmap();
  }
  return mask_ != nullptr;
}

// The frame keeps ownership of the result. It is null for an empty frame and after an abort,
// because the render methods store the bitmap as their last step; callers have to test for it.
TBitmap* TGIFSubImage::RenderedBitmap() {
  std::lock_guard lock(renderLock_);
  if (frameBitmap_ || IsEmpty()) return frameBitmap_.get();
  if (image_) image_->Progress(this, psStarting, 0, false, "Rendering...");
  bool ok = false;
  try {
    if (image_ && image_->WantsDither())
      RenderDithered();
    else
      RenderPlain();
    ok = true;
  } catch (const EAbort&) {
    // An abort from a progress handler leaves what was made.
  } catch (...) {
    if (image_) image_->Progress(this, psEnding, 0, image_->PaletteModified(), "Rendering...");
    throw;
  }
  if (image_) {
    image_->Progress(this, psEnding, ok ? 100 : 0, image_->PaletteModified(), "Rendering...");
    if (image_->PaletteModified()) image_->Changed();
  }
  return frameBitmap_.get();
}

void TGIFSubImage::RenderPlain() {
  auto bitmap = std::make_unique<TBitmap>();
  const int w = Width(), h = Height();
  // The mask is collected only while it is pending. A later render passes -1 here and keeps the
  // mask already made.
  const int transparent = maskPending_ && !mask_ ? TransparentIndex() : -1;
  maskPending_ = false;
  TMaskBuilder mask(w, h, transparent >= 0);
  {
    TDIBWriter writer(*bitmap, FramePaletteHandle(), h, w, pf8bit);
    for (int y = 0; y < h; ++y) {
      if (image_ && y % 32 == 0 && y > 0)
        image_->Progress(this, psRunning, static_cast<uint8_t>(int64_t{y} * 100 / h), false, "Rendering...");
      const uint8_t* src = pixels_.get() + int64_t{y} * w;
      std::memcpy(writer.ScanLine(y), src, static_cast<size_t>(w));
      if (mask.Wanted())
        for (int x = 0; x < w; ++x)
          if (src[x] == transparent) mask.Set(x, y);
    }
  }
  mask_ = mask.Take();
  frameBitmap_ = std::move(bitmap);
}

// For a palette display: every colour dithered to the 216-colour cube.
void TGIFSubImage::RenderDithered() {
  auto bitmap = std::make_unique<TBitmap>();
  const int w = Width(), h = Height();
  const int transparent = maskPending_ && !mask_ ? TransparentIndex() : -1;
  maskPending_ = false;
  TMaskBuilder mask(w, h, transparent >= 0);
  TGIFColorMap& colors = ActiveColors();
  auto colorOf = [&](int index) {
    if (index < colors.Count()) return colors.Colors(index);
    return colors.Count() > 0 ? colors.Colors(0) : TGIFColor{};  // beyond the table: entry 0
  };
  uint8_t fill = 0;
  if (transparent >= 0) {
    // White gives 5 + 30 + 180 + 1 = 216, one past the last cube entry, and is held to 215.
    const TGIFColor c = colorOf(transparent);
    // The cube entry near the transparent colour, kept inside the cube.
    fill = static_cast<uint8_t>(std::clamp(c.Blue / 51 + MulDiv(6, c.Green, 51) + MulDiv(36, c.Red, 51) + 1, 0, 215));
  }
  {
    TDIBWriter writer(*bitmap, FramePaletteHandle(), h, w, pf8bit);
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer ditherer(w, lookup);
    for (int y = 0; y < h; ++y) {
      if (image_ && y % 32 == 0 && y > 0)
        image_->Progress(this, psRunning, static_cast<uint8_t>(int64_t{y} * 100 / h), false, "Rendering...");
      const uint8_t* src = pixels_.get() + int64_t{y} * w;
      uint8_t* dst = writer.ScanLine(y);
      // Transparent pixels are skipped below, so the row is filled beforehand to give them a
      // defined value.
      if (mask.Wanted()) std::memset(dst, fill, static_cast<size_t>(w));
      for (int x = ditherer.ScanColumn(); x >= 0 && x < w; x = ditherer.ScanColumn()) {
        if (mask.Wanted() && src[x] == transparent) {
          mask.Set(x, y);
          // Moves past the pixel without quantizing it; without this call the loop would stay on
          // the same column.
          ditherer.Advance();
          continue;
        }
        const TGIFColor c = colorOf(src[x]);
        dst[x] = static_cast<uint8_t>(ditherer.Quantize(c.Red, c.Green, c.Blue));
      }
      ditherer.EndRow();
    }
  }
  mask_ = mask.Take();
  frameBitmap_ = std::move(bitmap);
}

// Drawing

TRect TGIFSubImage::ScaleFrameRect(const TRect& Rect) {
  // Both edges are scaled, not the edge and the width, so frames that touch still touch after
  // rounding. On a 100 wide screen drawn 250 wide, a frame from 10 to 30 covers 25 to 75, and one
  // starting at 30 begins at 75.
  const int sw = image_ ? image_->Width() : Width(), sh = image_ ? image_->Height() : Height();
  const int rw = Rect.Width(), rh = Rect.Height();
  return TRect{Rect.Left + MulDiv(Left(), rw, sw), Rect.Top + MulDiv(Top(), rh, sh),
               Rect.Left + MulDiv(Left() + Width(), rw, sw), Rect.Top + MulDiv(Top() + Height(), rh, sh)};
}

void TGIFSubImage::DrawFrame(TBitmap& Target, const TRect& Rect, bool Tile, bool Transparent) {
  if (IsEmpty()) return;
  const bool masked = Transparent && IsTransparent && HasMaskBitmap();
  if (!Tile) {
    BlitFrame(Target, ScaleFrameRect(Rect), masked);
    return;
  }
  // Tiles are drawn unscaled, one screen size apart: a 100 wide screen in a 250 wide rectangle
  // puts a frame with Left 10 at 10, 110 and 210. The minimum of 1 keeps the loops moving when the
  // screen has no size.
  const int stepX = image_ ? std::max(image_->Width(), 1) : Width();
  const int stepY = image_ ? std::max(image_->Height(), 1) : Height();
  for (int x = Rect.Left + Left(); x < Rect.Right; x += stepX)
    for (int y = Rect.Top + Top(); y < Rect.Bottom; y += stepY) BlitFrame(Target, Bounds(x, y, Width(), Height()), masked);
}

// Nearest neighbour from the rendered frame into Dest, clipped to the target;
// masked pixels keep the target.
void TGIFSubImage::BlitFrame(TBitmap& Target, const TRect& Dest, bool Masked) {
  TBitmap* frame = RenderedBitmap();
  // Scaling down can leave nothing to draw: a frame 1 pixel wide at the left of a 100 wide screen,
  // drawn 10 wide, runs from 0 to 0.
  if (!frame || Dest.IsEmpty()) return;
  StretchMasked(*frame, Masked ? mask_.get() : nullptr, Target, Dest.Left, Dest.Top, Dest.Width(), Dest.Height());
}
