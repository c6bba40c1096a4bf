#pragma once
// One frame of a GIF picture: image descriptor, local colour table, one byte
// per pixel of colour indices, its extension blocks, and its rendering into
// a bitmap with a transparency mask.

#include <cstdint>
#include <memory>
#include <mutex>

#include "formats/gifpicture/gifheader.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/palette.h"

class TBitmap;

#pragma pack(push, 1)
struct TImageDescriptor {
  uint8_t Separator = ',';
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t PackedFields = 0;  // bit 7 local table, bit 6 interlaced, bit 5 sorted, bits 0-2 size
};
#pragma pack(pop)
static_assert(sizeof(TImageDescriptor) == 10);

class TGIFSubImage : public TGIFItem {
public:
  explicit TGIFSubImage(TGIFPicture* Image);
  ~TGIFSubImage() override;

  void SaveToStream(TStream& Stream) override;
  void LoadFromStream(TStream& Stream) override;
  int FormatVersion() const override;
  // From another frame: descriptor, pixels, local table and extensions; from
  // a bitmap or picture through the import (gifimport.h).
  void Assign(const TPersistent& Source) override;

  void ResetFrame();
  bool IsEmpty() const;
  // Whether the frame stands for an image of the file: false for the
  // extensions after the last image. An image may show nothing (wholly off
  // the logical screen, or no row of its data left): it keeps its place, its
  // delay and its disposal, but is empty.
  bool HoldsImage() const { return !IsEmpty() || showsNothing_; }

  int Left() const { return Descriptor.Left; }
  int Top() const { return Descriptor.Top; }
  int Width() const { return Descriptor.Width; }
  int Height() const { return Descriptor.Height; }
  void SetLeft(int Value) { ResizeFrame(Value, Top(), Width(), Height()); }
  void SetTop(int Value) { ResizeFrame(Left(), Value, Width(), Height()); }
  void SetWidth(int Value) { ResizeFrame(Left(), Top(), Value, Height()); }
  void SetHeight(int Value) { ResizeFrame(Left(), Top(), Width(), Value); }
  // A new width or height gives new zeroed pixels; the image grows to hold the frame.
  void ResizeFrame(int Left, int Top, int Width, int Height);
  TRect BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }

  void AllocatePixels();
  void EnsurePixels();
  void FreePixels();
  uint8_t* Data() { return pixels_.get(); }
  const uint8_t* Data() const { return pixels_.get(); }
  int64_t DataSize() const { return pixelCount_; }
  uint8_t* RowAddress(int y);
  uint8_t PixelAt(int x, int y);

  // The local table when it has entries, else the global one when that has, else the local one.
  TGIFColorMap& ActiveColors();
  int ColorResolution() const { return LocalColors.BitDepth() - 1; }
  int BitsPerPixel() const { return LocalColors.BitDepth(); }
  bool Interlaced() const { return (Descriptor.PackedFields & 0x40) != 0; }
  void SetInterlaced(bool Value);

  bool Transparent() const { return IsTransparent; }
  // The graphic control's transparent index; -1 for an opaque frame.
  int TransparentIndex() const;

  HPALETTE FramePaletteHandle();
  void SetFramePalette(const HPALETTE& Palette);

  // The frame as an 8-bit bitmap with its colours, made on first use;
  // nullptr for an empty frame.
  TBitmap* RenderedBitmap();
  bool HasBitmap() const { return frameBitmap_ != nullptr; }
  void SetHasBitmap(bool Value);
  // Both wait for a painter thread rendering this frame.
  void FreeFrameBitmap();
  void FreeMask();
  // Held while the frame renders; whoever changes what it renders from
  // (pixels, colours) holds it too.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> LockRendering() { return std::unique_lock(renderLock_); }
  // Renders when a mask is still to be made; then whether there is one.
  bool HasMaskBitmap();
  // 1 bits where the frame is transparent (pf1bit); nullptr without.
  const TBitmap* Mask() const { return mask_.get(); }

  // Where the frame lands when the logical screen is drawn into Rect.
  TRect ScaleFrameRect(const TRect& Rect);
  // Draws the frame onto a 24-bit bitmap as the screen drawn into Rect
  // shows it: stretched, or with Tile repeated at natural size over Rect;
  // with Transparent its transparent pixels keep the target.
  void DrawFrame(TBitmap& Target, const TRect& Rect, bool Tile, bool Transparent);

  TImageDescriptor Descriptor;
  TGIFLocalColorMap LocalColors{this};
  TGIFExtensionList ExtensionBlocks{this};
  bool IsTransparent = false;
  TGIFGraphicControlExtension* GraphicControl = nullptr;

private:
  friend class TGIFGraphicControlExtension;
  void ReadImage(TStream& Stream);
  TRect UnseenPlace() const;
  void RenderPlain();
  void RenderDithered();
  void BlitFrame(TBitmap& Target, const TRect& Dest, bool Transparent);
  // The frame's pixel count in 64 bits, refused above the decode limits' MaxFramePixels.
  int64_t CheckedPixelCount() const;
  friend void ReadFrameData(TGIFSubImage& Frame, TStream& Stream);

  // Painters of one image render the frames they show next in their own threads.
  std::recursive_mutex renderLock_;
  std::unique_ptr<TBitmap> frameBitmap_;
  std::unique_ptr<TBitmap> mask_;
  bool maskPending_ = true;
  HPALETTE framePalette_;
  bool showsNothing_ = false;
  std::unique_ptr<uint8_t[]> pixels_;
  int64_t pixelCount_ = 0;
};
