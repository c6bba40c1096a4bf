// TRasterMView: painting the cells, their pictures and the selection frame.

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "imaging/base/rsutils.h"
#include "imaging/views/rastermview.h"
#include "platform/gui/drawing/canvas.h"

namespace {

// Paints from front to back without covering anything twice: each visible cell is drawn and then
// cut out of the clip region, so the closing background fill reaches just the gaps. PaintTo
// chooses the order of the items and restores the clip region; PaintItem loads a missing picture,
// fits and centres it, fills the strips around it and draws the selection frame. Painting also
// manages memory, as items found out of sight can drop their data.
TBitmapInfoHeader DibHeader(const TBitmap& Bitmap) {
  TBitmapInfoHeader h;
  h.biWidth = Bitmap.Width();
  h.biHeight = Bitmap.Height();
  h.biBitCount = static_cast<uint16_t>(Bitmap.BitsPerPixel());
  if (Bitmap.PixelFormat() == pf1bit) h.biClrUsed = 2;
  return h;
}

void Fill(TCanvas& Canvas, TColor Color, const TRect& Area) {
  if (Area.IsEmpty()) return;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(Area);
}

}  // namespace

void FitThumbSize(int32_t W, int32_t H, int32_t RoomWidth, int32_t RoomHeight, int32_t& FitW, int32_t& FitH) {
  FitW = FitH = 0;
  // An empty picture or room would scale by infinity.
  if (W <= 0 || H <= 0 || RoomWidth <= 0 || RoomHeight <= 0) return;
  // The smaller ratio keeps the proportions and fits both sides: 400x200 in a room of 100x100
  // gives 0.25 and so 100x50. Small pictures are enlarged, as the factor is not capped at 1.
  const double factor = std::min(static_cast<double>(RoomHeight) / H, static_cast<double>(RoomWidth) / W);
  // Truncation can give 0 for extreme shapes: 1000x1 in 100x100 becomes 100x0, and PaintItem then
  // fills the cell plainly.
  FitW = static_cast<int32_t>(W * factor);
  FitH = static_cast<int32_t>(H * factor);
}

void TRasterMView::Paint() { PaintTo(Canvas()); }

void TRasterMView::PaintTo(TCanvas& ACanvas) {
  const int32_t count = ImageCount();
  const int32_t n = displayMode_ == mdSingle && count > 0 ? 1 : count;
  int32_t first = 0;
  if ((playing_ || displayMode_ == mdSingle) && count > 0) first = std::clamp(playFrame_, 0, count - 1);
  const TRect client = ClientRect();
  // Kept because every painted cell shrinks the clip region, while the caller needs its own back.
  const std::optional<TRegion> clip = ACanvas.ClipRegion();
  for (int32_t k = 0; k < n; ++k) {
    // Starts at the current frame and wraps round: with 5 items and first 3 the order is 3, 4, 0,
    // 1, 2. With no items n is 0, so the modulo is never reached.
    const int32_t index = (first + k) % count;
    if (OnDrawProgress && n > 1) OnDrawProgress(this, static_cast<int>(int64_t{k} * 100 / n), index);
    PaintItem(ACanvas, index, client);
  }
  Fill(ACanvas, Background(), client);
  ACanvas.SetClipRegion(clip);
  if (OnDrawProgress && n > 1) OnDrawProgress(this, 100, 0);
}

void TRasterMView::PaintItem(TCanvas& ACanvas, int32_t Index, const TRect& Client) {
  TItemRecord& record = records_[Index];
  const int32_t left = record.Left - viewX_, top = record.Top - viewY_;
  const TRect cell{left, top, left + thumbWidth_, top + thumbHeight_};
  // The selected item, one in use and one that cannot be loaded again keep their data.
  if (!RectsIntersect(cell.Left, cell.Top, cell.Right, cell.Bottom, Client.Left, Client.Top, Client.Right,
                      Client.Bottom)) {
    // Out of sight: a picture that can be loaded again gives up its memory.
    if (Index != selected_ && !record.Dib.empty() && CanReload(record) && record.UseCount == 0) FreeItemData(Index);
    return;
  }
  // Pictures are loaded when their cell first comes into view. If this yields nothing, bits stays
  // null and the cell is filled plainly.
  if (record.Dib.empty() && !bitmaps_[Index]) LoadItemData(Index);
  const int32_t roomHeight = thumbHeight_ - bottomGap_ - upperGap_;
  // The decoded bitmap draws as it stands, a packed one from its block.
  TBitmapInfoHeader header;
  const uint8_t* bits = nullptr;
  if (const TBitmap* picture = bitmaps_[Index].get()) {
    header = DibHeader(*picture);
    bits = picture->Bits();
  } else if (record.Dib.size() >= TBitmapInfoHeader::kSize) {
    // Blocks made by the view: 24 bits, or 1 bit with its two colours.
    header = TBitmapInfoHeader::Load(record.Dib.data());
    // The 8 bytes are two colour entries of 4 bytes each, lying between the header and the pixels.
    bits = record.Dib.data() + TBitmapInfoHeader::kSize + (header.biBitCount == 1 ? 8 : 0);
  }
  int32_t w = 0, h = 0;
  // A DIB stored top-down has a negative height, hence the absolute value.
  if (bits) FitThumbSize(header.biWidth, std::abs(header.biHeight), thumbWidth_, roomHeight, w, h);
  if (w > 0 && h > 0) {
    const int32_t x = left + (thumbWidth_ - w) / 2, y = top + upperGap_ + (roomHeight - h) / 2;
    DrawDibDraw(drawDib_, ACanvas, x, y, w, h, header, bits, 0, 0, header.biWidth, std::abs(header.biHeight));
    // The four strips surround the picture without touching it, which avoids flicker. Where the
    // picture reaches the cell's edge the strip is empty and Fill skips it.
    Fill(ACanvas, record.Background, TRect{cell.Left, cell.Top, cell.Right, y});
    Fill(ACanvas, record.Background, TRect{cell.Left, y + h, cell.Right, cell.Bottom});
    Fill(ACanvas, record.Background, TRect{cell.Left, y, x, y + h});
    Fill(ACanvas, record.Background, TRect{x + w, y, cell.Right, y + h});
  } else {
    Fill(ACanvas, record.Background, cell);
  }
  // Called before the cell is cut out of the clip region, so the handler can still draw over the
  // picture.
  if (OnImageDraw) OnImageDraw(this, Index, cell.Left, cell.Top, ACanvas);
  if (Index == selected_ && visibleSelection_) {
    TPen& pen = ACanvas.Pen();
    pen.SetMode(pmCopy);
    pen.SetStyle(psSolid);
    pen.SetWidth(1);
    pen.SetColor(selectionColor_);
    // A clear brush makes Rectangle draw its outline alone and keeps the picture.
    ACanvas.Brush().SetStyle(bsClear);
    const int32_t rings = Focused() ? selectionWidth_ : 1;
    for (int32_t k = 1; k <= rings; ++k)
      ACanvas.Rectangle(cell.Left - k, cell.Top - k, cell.Right + k, cell.Bottom + k);
    // The rings lie outside the cell, so the cut-out grows with them: 3 rings round 10 to 110
    // exclude 7 to 113. Otherwise the background fill would erase the frame.
    ACanvas.ExcludeClipRect(TRect{cell.Left - rings, cell.Top - rings, cell.Right + rings, cell.Bottom + rings});
  } else {
    ACanvas.ExcludeClipRect(cell);
  }
}
