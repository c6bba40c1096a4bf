/*
 * Paints the button back to front with plain canvas calls: the face, the one-pixel raised edges,
 * then the symbol in a centred square. Pen and brush are left as the last step set them, so a
 * caller that draws on must set its own.
 */
#include "widgets/captionbutton.h"

#include <algorithm>

#include "platform/gui/drawing/canvas.h"

void DrawCaptionButton(TCanvas& Canvas, const TRect& Rect, TCaptionGlyph Glyph) {
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBtnFace);
  Canvas.FillRect(Rect);
  // Raised: light on the top and left, dark on the bottom and right.
  auto fill = [&Canvas](TColor Color, const TRect& R) {
    Canvas.Brush().SetColor(Color);
    Canvas.FillRect(R);
  };
  fill(clBtnHighlight, TRect{Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1});
  fill(clBtnHighlight, TRect{Rect.Left, Rect.Top, Rect.Left + 1, Rect.Bottom});
  // The dark edges come after the light ones, so they take the top right and bottom left corner
  // pixels that both share.
  fill(clBtnShadow, TRect{Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
  fill(clBtnShadow, TRect{Rect.Right - 1, Rect.Top, Rect.Right, Rect.Bottom});
  // The symbol in the middle, in a square of half the button.
  const int side = std::max(2, std::min(Rect.Width(), Rect.Height()) / 2);
  // A 16 x 14 button gives side 7, l = 4 and t = 3.
  const int l = Rect.Left + (Rect.Width() - side) / 2, t = Rect.Top + (Rect.Height() - side) / 2;
  const int r = l + side, b = t + side;
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(clBlack);
  auto line = [&Canvas](int X1, int Y1, int X2, int Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
  };
  switch (Glyph) {
    case TCaptionGlyph::Min: fill(clBlack, TRect{l, b - 2, r, b}); break;
    case TCaptionGlyph::Max:
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Rectangle(l, t, r, b);
      line(l, t + 1, r, t + 1);
      break;
    case TCaptionGlyph::Restore: {
      // Two outlines offset by d: with side 7, d is 2 and each is 5 x 5. The face-coloured fill
      // must come between them, as it wipes out the part of the rear outline that lies inside the
      // front one.
      const int d = std::max(1, side / 3);
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Rectangle(l + d, t, r, b - d);
      Canvas.Brush().SetStyle(bsSolid);
      fill(clBtnFace, TRect{l + 1, t + d + 1, r - d - 1, b - 1});
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Rectangle(l, t + d, r - d, b);
      break;
    }
    case TCaptionGlyph::Close:
      // Each diagonal is drawn twice, one pixel apart sideways, for a thicker stroke.
      line(l, t, r, b);
      line(l + 1, t, r + 1, b);
      line(r - 1, t, l - 1, b);
      line(r, t, l, b);
      break;
  }
}
