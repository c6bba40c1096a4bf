// TRasterView: painting the image, the back buffer and the backgrounds.

#include <algorithm>
#include <optional>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/filterprogress.h"
#include "imaging/base/resample.h"
#include "imaging/views/rasterview.h"
#include "imaging/views/rasterview_math.h"
#include "platform/gui/drawing/canvas.h"

namespace {

constexpr int kChessSquare = 16;

TBitmapInfoHeader ViewDibHeader(const TBitmap& Bitmap) {
  TBitmapInfoHeader h;
  h.biWidth = Bitmap.Width();
  h.biHeight = Bitmap.Height();
  h.biPlanes = 1;
  // The real depth, so that DrawDib never reads past the pixels of an
  // unexpected format (it refuses depths it cannot draw).
  h.biBitCount = static_cast<uint16_t>(Bitmap.BitsPerPixel());
  h.biCompression = BI_RGB;
  if (Bitmap.PixelFormat() == pf1bit) h.biClrUsed = 2;
  return h;
}

// Hands the canvas's clipping back as it was after drawing that changes it.
class TClipKeeper {
public:
  explicit TClipKeeper(TCanvas& Canvas) : canvas_(Canvas), clip_(Canvas.ClipRegion()) {}
  ~TClipKeeper() { canvas_.SetClipRegion(std::move(clip_)); }
  TClipKeeper(const TClipKeeper&) = delete;
  TClipKeeper& operator=(const TClipKeeper&) = delete;

private:
  TCanvas& canvas_;
  std::optional<TRegion> clip_;
};

// The source rectangle's length and start on one axis: Round(Extent x RX)
// and Round(RX x View) with RX = Length / Full, exactly. Zoomed so far that
// one pixel outgrows the view, the length would round to 0 and nothing
// would show: it is at least the one pixel.
void SourceSpan(int32_t Length, int32_t Full, int32_t Extent, int32_t View, int32_t& Start, int32_t& Size) {
  Start = Size = 0;
  if (Full <= 0) return;
  Start = SaturateInt32(DivRoundHalfEven(int64_t{View} * Length, Full));
  Size = SaturateInt32(DivRoundHalfEven(int64_t{Extent} * Length, Full));
  if (Extent > 0 && Size == 0) Size = 1;
}

// Rounding may reach one pixel past the image's end: one pixel less.
void KeepInside(int32_t Length, int32_t& Start, int32_t& Size) {
  if (int64_t{Start} + Size <= Length) return;
  if (Size > 1)
    --Size;
  else
    Start = std::max(0, Length - 1);
}

}  // namespace

void TRasterView::Paint() {
  if (updateLock_ > 0) return;
  if (doubleBuffer_) {
    const TRect client = ClientRect();
    if (backBuffer_->Width() != client.Right || backBuffer_->Height() != client.Bottom) {
      backBuffer_->SetSize(client.Right, client.Bottom);
      dirty_ = true;
    }
    if (dirty_) {
      std::swap(screenDib_, bufferDib_);
      if (!backBuffer_->Empty()) PaintTo(backBuffer_->Canvas());
      std::swap(screenDib_, bufferDib_);
      dirty_ = false;
    }
    DrawDibDraw(screenDib_, Canvas(), 0, 0, client.Right, client.Bottom, ViewDibHeader(*backBuffer_),
                backBuffer_->Bits(), 0, 0, client.Right, client.Bottom);
  } else {
    PaintTo(Canvas());
  }
  if (drawingPolygon_) DrawRubberLine();
}

void TRasterView::PaintTo(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  const bool noRows = bitmap_->Height() == 0;
  if (((extentX_ < client.Right || extentY_ < client.Bottom) && !center_) || noRows)
    PaintBackgroundExcept(ACanvas, TRect{0, 0, extentX_, extentY_});
  if (noRows) return;

  int32_t sx = 0, sw = 0, sy = 0, sh = 0;
  SourceSpan(bitmap_->Width(), fullWidth_, extentX_, viewX_, sx, sw);
  SourceSpan(bitmap_->Height(), fullHeight_, extentY_, viewY_, sy, sh);
  KeepInside(bitmap_->Width(), sx, sw);
  KeepInside(bitmap_->Height(), sy, sh);

  if (center_)
    PaintBackgroundExcept(ACanvas, TRect{offsetX_, offsetY_, offsetX_ + extentX_, offsetY_ + extentY_});
  DrawImage(ACanvas, offsetX_, offsetY_, extentX_, extentY_, sx, sy, sw, sh, zoomFilter_ != rfNone && zoom_ > 100);
}

void TRasterView::DrawVisibleTo(TCanvas& ACanvas) {
  if (bitmap_->Height() == 0) return;
  int32_t sx = 0, sw = 0, sy = 0, sh = 0;
  SourceSpan(bitmap_->Width(), fullWidth_, extentX_, viewX_, sx, sw);
  SourceSpan(bitmap_->Height(), fullHeight_, extentY_, viewY_, sy, sh);
  DrawImage(ACanvas, 0, 0, extentX_, extentY_, sx, sy, sw, sh, zoomFilter_ != rfNone && zoom_ != 100);
}

void TRasterView::DrawImage(TCanvas& ACanvas, int DX, int DY, int DW, int DH, int SX, int SY, int SW, int SH,
                            bool Filtered) {
  if (Filtered) {
    DrawFiltered(ACanvas, DX, DY, DW, DH, TRect{SX, SY, SX + SW, SY + SH});
    return;
  }
  DrawDibDraw(screenDib_, ACanvas, DX, DY, DW, DH, ViewDibHeader(*bitmap_), bitmap_->Bits(), SX, SY, SW, SH);
}

// The source rectangle resampled to the destination size, then drawn 1:1.
void TRasterView::DrawFiltered(TCanvas& ACanvas, int DX, int DY, int DW, int DH, TRect Source) {
  // Cut to the image first: an empty part draws nothing, and the copy is
  // never given a corner that would mean "to the end of the row".
  Source = IntersectRect(Source, TRect{0, 0, bitmap_->Width(), bitmap_->Height()});
  if (Source.IsEmpty() || DW <= 0 || DH <= 0) return;
  TBitmap part;
  CopyBitmapRect(*bitmap_, part, Source.Left, Source.Top, Source.Right - 1, Source.Bottom - 1);
  if (part.PixelFormat() == pf1bit) {
    TBitmap expanded;
    TFilterProgress progress = NullProgress;
    Convert1To24Bit(part, expanded, progress);
    part.Assign(expanded);
  }
  TBitmap zoomed;
  zoomed.SetPixelFormat(part.PixelFormat());
  zoomed.SetSize(DW, DH);
  ResampleBitmap(part, zoomed, zoomFilter_, this, TProgressEvent());
  DrawDibDraw(screenDib_, ACanvas, DX, DY, DW, DH, ViewDibHeader(zoomed), zoomed.Bits(), 0, 0, DW, DH);
}

void TRasterView::PaintBackgroundExcept(TCanvas& ACanvas, const TRect& Image) {
  TClipKeeper keep(ACanvas);
  ACanvas.ExcludeClipRect(Image);
  PaintBackground(ACanvas);
}

void TRasterView::PaintBackground(TCanvas& ACanvas) {
  const TRect client = ClientRect();
  const TColor background = Background();
  // The patterns contrast with the bitwise complement of the stored colour.
  const TColor inverse = ~background;
  TBrush& brush = ACanvas.Brush();
  switch (backgroundStyle_) {
    case iebsChessboard:
      brush.SetStyle(bsSolid);
      for (int top = 0, row = 0; top < client.Bottom; top += kChessSquare, ++row)
        for (int left = 0, col = 0; left < client.Right; left += kChessSquare, ++col) {
          brush.SetColor((row + col) % 2 == 0 ? inverse : background);
          ACanvas.FillRect(TRect{left, top, left + kChessSquare, top + kChessSquare});
        }
      return;
    case iebsDiagonals: {
      brush.SetStyle(bsSolid);
      brush.SetColor(background);
      ACanvas.FillRect(client);
      TPen& pen = ACanvas.Pen();
      pen.SetMode(pmCopy);
      pen.SetStyle(psSolid);
      pen.SetWidth(1);
      pen.SetColor(inverse);
      ACanvas.MoveTo(0, 0);
      ACanvas.LineTo(client.Right, client.Bottom);
      ACanvas.MoveTo(client.Right, 0);
      ACanvas.LineTo(0, client.Bottom);
      return;
    }
    default: {
      static constexpr TBrushStyle kStyles[] = {bsSolid, bsHorizontal, bsVertical, bsFDiagonal,
                                                bsBDiagonal, bsCross, bsDiagCross};
      brush.SetColor(background);
      brush.SetStyle(kStyles[backgroundStyle_]);
      ACanvas.FillRect(client);
      return;
    }
  }
}
