/*
 * Composes an item's picture from an image list, tints it and puts it on a Qt painter or a canvas,
 * and draws focus rectangles and tree lines. Both DrawItemImage overloads take the finished
 * picture from ItemImage; the painter composites it itself, while the canvas version reads the
 * pixels underneath and mixes by hand. The tree functions share the dotted-line helpers, so pieces
 * drawn by separate calls join. Nothing is kept between calls, but DrawTreeBranch leaves the
 * canvas's brush changed.
 */
#include "platform/gui/controls/itemdraw.h"

#include <QPainter>

#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/framedraw.h"

namespace {

// Averages the colour channels and keeps alpha, so transparent parts stay transparent: a red of
// 200 with one of 100 gives 150. The loop reads scan lines as QRgb, hence the conversion first.
QImage Blended(const QImage& Image, TColor With) {
  QImage out = Image.convertToFormat(QImage::Format_ARGB32);
  const QColor c = QtColor(With);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba((qRed(p) + c.red()) / 2, (qGreen(p) + c.green()) / 2, (qBlue(p) + c.blue()) / 2, qAlpha(p));
    }
  }
  return out;
}

bool InList(const TImageList& Images, int Index) { return Index >= 0 && Index < Images.Count(); }

// Dotted lines start on even coordinates, so neighbouring rows join up.
void DottedVertical(TCanvas& DC, int X, int Y0, int Y1, TColor Color) {
  // An odd start moves down by one: from 3 the dots fall on 4, 6, 8. Y1 itself is excluded.
  for (int y = Y0 + (Y0 & 1); y < Y1; y += 2) DC.SetPixels(X, y, Color);
}

void DottedHorizontal(TCanvas& DC, int X0, int X1, int Y, TColor Color) {
  for (int x = X0 + (X0 & 1); x < X1; x += 2) DC.SetPixels(x, Y, Color);
}

constexpr TColor kLineColor = clGray;

}  // namespace

namespace {

// The item's picture as DrawItemImage shows it; null outside the list.
QImage ItemImage(const TImageList& Images, int Index, int Overlay, TItemImageStyle Style, TColor Background) {
  if (!InList(Images, Index)) return QImage();
  QImage image = Images.Image(Index);
  const int overlay = Overlay >= 0 ? Images.OverlayImage(Overlay) : -1;
  // The -1 of an unused overlay number fails InList. The painter ends with this block, before the
  // blend replaces image; blending afterwards tints the overlay too.
  if (InList(Images, overlay)) {
    QPainter onTop(&image);
    onTop.drawImage(0, 0, Images.Image(overlay));
  }
  if (Style == TItemImageStyle::Selected) image = Blended(image, clHighlight);
  else if (Style == TItemImageStyle::Cut) image = Blended(image, Background);
  return image;
}

}  // namespace

void DrawItemImage(QPainter& Painter, const TImageList& Images, int Index, int Overlay, QPoint At, TItemImageStyle Style,
                   TColor Background) {
  const QImage image = ItemImage(Images, Index, Overlay, Style, Background);
  if (!image.isNull()) Painter.drawImage(At, image);
}

void DrawItemImage(TCanvas& Canvas, const TImageList& Images, int Index, int Overlay, TPoint At, TItemImageStyle Style,
                   TColor Background) {
  const QImage image = ItemImage(Images, Index, Overlay, Style, Background).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(row[x]);
      if (a == 0) continue;
      const TColor under = Canvas.Pixels(At.X + x, At.Y + y);
      if (under == -1) continue;
      const uint32_t d = ColorToRGB(under);
      // Adding 127 rounds to the nearest value: Src 200, Dst 100 and a 128 give (25600 + 12700 +
      // 127) / 255 = 150.
      auto mix = [a](int Src, int Dst) { return static_cast<uint8_t>((Src * a + Dst * (255 - a) + 127) / 255); };
      Canvas.SetPixels(At.X + x, At.Y + y,
                       RGB(mix(qRed(row[x]), GetRValue(d)), mix(qGreen(row[x]), GetGValue(d)), mix(qBlue(row[x]), GetBValue(d))));
    }
  }
}

void DrawFocusRect(TCanvas& DC, const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  auto invert = [&](int x, int y) {
    const TColor c = DC.Pixels(x, y);
    if (c != -1) DC.SetPixels(x, y, static_cast<TColor>(~static_cast<uint32_t>(c) & 0xFFFFFF));
  };
  for (int x = Rect.Left; x < Rect.Right; x += 2) {
    invert(x, Rect.Top);
    // In a rectangle one pixel high both rows are the same; inverting it twice would erase the
    // dots.
    if (Rect.Bottom - 1 > Rect.Top) invert(x, Rect.Bottom - 1);
  }
  // The top row has already inverted the left corner, so the sides start two pixels lower.
  for (int y = Rect.Top + 2; y < Rect.Bottom - 1; y += 2) {
    invert(Rect.Left, y);
    if (Rect.Right - 1 > Rect.Left) invert(Rect.Right - 1, y);
  }
}

void DrawTreeBranch(TCanvas& DC, const TRect& Column, const TTreeBranch& Branch, bool Lines, TColor Background) {
  const int cx = Column.Left + Column.Width() / 2, cy = Column.Top + Column.Height() / 2;
  if (Lines) {
    if (Branch.LineUp) DottedVertical(DC, cx, Column.Top, cy, kLineColor);
    if (Branch.LineDown) DottedVertical(DC, cx, cy, Column.Bottom, kLineColor);
    if (Branch.LineRight) DottedHorizontal(DC, cx, Column.Right, cy, kLineColor);
  }
  if (!Branch.Button) return;
  DC.Brush().SetStyle(bsSolid);
  DC.Brush().SetColor(kLineColor);
  // Painted over the lines, from the outside in: a frame from cx - 4 to cx + 4, the background
  // inside it, then a five-pixel minus, which a vertical bar turns into a plus while collapsed.
  DC.FrameRect(TRect{cx - 4, cy - 4, cx + 5, cy + 5});
  DC.Brush().SetColor(Background);
  DC.FillRect(TRect{cx - 3, cy - 3, cx + 4, cy + 4});
  DC.Brush().SetColor(clBlack);
  DC.FillRect(TRect{cx - 2, cy, cx + 3, cy + 1});
  if (!Branch.Expanded) DC.FillRect(TRect{cx, cy - 2, cx + 1, cy + 3});
}

void DrawTreeLine(TCanvas& DC, const TRect& Column) {
  DottedVertical(DC, Column.Left + Column.Width() / 2, Column.Top, Column.Bottom, kLineColor);
}
