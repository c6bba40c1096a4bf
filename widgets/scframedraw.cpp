/*
 * Paints panel frames out of one-pixel filled rectangles and reports how much room each style
 * takes. ScFrameInset and DrawScFrame switch over the same styles, so a change of line count in
 * one must be matched in the other. For a group both rely on CaptionHeight, which keeps the inset
 * and the painted caption in step. Drawing leaves the caller's brush changed, and a group caption
 * with a Font leaves that font on the canvas.
 */
#include "widgets/scframedraw.h"

#include "platform/gui/controls/drawtext.h"
#include "platform/gui/drawing/canvas.h"

namespace {

// Measures "0" rather than the caption, so the height depends on the font alone. The 2 without a
// caption is the thickness of the double line.
int CaptionHeight(TCanvas& Canvas, const TScFrameLook& Look) {
  if (Look.Caption.empty()) return 2;
  if (Look.Font) Canvas.Font().Assign(*Look.Font);
  return Canvas.TextHeight("0");
}

void HLine(TCanvas& Canvas, int X1, int X2, int Y, TColor Color) {
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(TRect{X1, Y, X2, Y + 1});
}

void VLine(TCanvas& Canvas, int X, int Y1, int Y2, TColor Color) {
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(TRect{X, Y1, X + 1, Y2});
}

// A one-pixel ring from (L, T) to (R, B) inclusive: Top on the left column
// and top row, Bottom on the right column and bottom row, which own the
// corners they meet.
void Ring(TCanvas& Canvas, int L, int T, int R, int B, TColor Top, TColor Bottom) {
  HLine(Canvas, L, R, T, Top);
  VLine(Canvas, L, T, B, Top);
  // HLine and VLine stop before their end, so the + 1 takes in the corner. With L = 0 and R = 9
  // the top row covers 0 to 8 and this row 0 to 9.
  HLine(Canvas, L, R + 1, B, Bottom);
  VLine(Canvas, R, T, B + 1, Bottom);
}

void Outline(TCanvas& Canvas, int L, int T, int R, int B, TColor Color) { Ring(Canvas, L, T, R, B, Color, Color); }

void DrawGroup(TCanvas& Canvas, int L, int T, int R, int B, const TScFrameLook& Look) {
  const int h = CaptionHeight(Canvas, Look);
  // Puts the double line at mid-caption: h = 13 gives rows T + 5 and T + 6. With h = 2 it starts
  // at T itself.
  const int top = T + h / 2 - 1;
  Outline(Canvas, L, top, R - 1, B - 1, clBtnShadow);
  // Offset by one pixel to look etched. The shadow outline stops at R - 1 and B - 1 so that this
  // one still ends inside the area.
  Outline(Canvas, L + 1, top + 1, R, B, clBtnHighlight);
  if (Look.Caption.empty()) return;
  if (Look.Font) Canvas.Font().Assign(*Look.Font);
  TRect text{L + 8, T, R - 8, T + h};
  TRect extent = text;
  // DT_CALCRECT only measures and overwrites its rectangle, hence the copy. The smaller right edge
  // is kept, so a short caption clears just its own width and a long one ends at R - 8 with an
  // ellipsis.
  DrawText(&Canvas, Look.Caption, extent, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  text.Right = std::min(text.Right, extent.Right);
  Canvas.Brush().SetColor(Look.Color);
  Canvas.FillRect(text);
  // Must follow the fill. With a solid brush the second pass of a disabled caption would paint
  // over the first.
  Canvas.Brush().SetStyle(bsClear);
  const UINT format = DT_SINGLELINE | DT_END_ELLIPSIS;
  if (Look.Enabled) {
    DrawText(&Canvas, Look.Caption, text, format);
    return;
  }
  const TColor own = Canvas.Font().Color();
  // A disabled caption is embossed: a light copy one pixel right and down, then the shadow copy on
  // top. The reverse order would hide parts of the dark text.
  TRect light{text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1};
  Canvas.Font().SetColor(clBtnHighlight);
  DrawText(&Canvas, Look.Caption, light, format);
  Canvas.Font().SetColor(clBtnShadow);
  DrawText(&Canvas, Look.Caption, text, format);
  Canvas.Font().SetColor(own);
}

}  // namespace

// The result holds four thicknesses, not the corners of a rectangle.
TRect ScFrameInset(TCanvas& Canvas, const TScFrameLook& Look) {
  switch (Look.Style) {
    case ptfsGroup: return TRect{2, CaptionHeight(Canvas, Look), 2, 2};
    case ptfsLowered:
    case ptfsRaised: return TRect{2, 2, 2, 2};
    case ptfsDint:
    case ptfsBump:
    case ptfsSingle: return TRect{1, 1, 1, 1};
    case ptfsHorzLine: return TRect{0, 2, 0, 0};
    case ptfsHorzEdge: return TRect{0, 2, 0, 2};
    case ptfsVertLine: return TRect{2, 0, 0, 0};
    case ptfsVertEdge: return TRect{2, 0, 2, 0};
    case ptfsNone: break;
  }
  return TRect{0, 0, 0, 0};
}

void DrawScFrame(TCanvas& Canvas, const TRect& Area, const TScFrameLook& Look) {
  // The last column and row are the rectangle's right and bottom.
  const int L = Area.Left, T = Area.Top, R = Area.Right - 1, B = Area.Bottom - 1;
  // An empty area has R = L - 1 and is skipped.
  if (R < L || B < T) return;
  switch (Look.Style) {
    case ptfsNone: break;
    case ptfsGroup: DrawGroup(Canvas, L, T, R, B, Look); break;
    case ptfsLowered:
      Ring(Canvas, L, T, R, B, clBtnShadow, clBtnHighlight);
      Ring(Canvas, L + 1, T + 1, R - 1, B - 1, cl3DDkShadow, clBtnFace);
      break;
    case ptfsRaised:
      Ring(Canvas, L, T, R, B, clBtnHighlight, cl3DDkShadow);
      Ring(Canvas, L + 1, T + 1, R - 1, B - 1, clBtnFace, clBtnShadow);
      break;
    case ptfsDint: Ring(Canvas, L, T, R, B, clBtnShadow, clBtnHighlight); break;
    case ptfsBump: Ring(Canvas, L, T, R, B, clBtnHighlight, clBtnShadow); break;
    case ptfsSingle: Outline(Canvas, L, T, R, B, clWindowFrame); break;
    // The edge styles add the far pair of lines, then fall through to share the near pair with the
    // line styles.
    case ptfsHorzEdge:
      HLine(Canvas, L, R + 1, B - 1, clBtnShadow);
      HLine(Canvas, L, R + 1, B, clBtnHighlight);
      [[fallthrough]];
    case ptfsHorzLine:
      HLine(Canvas, L, R + 1, T, clBtnShadow);
      HLine(Canvas, L, R + 1, T + 1, clBtnHighlight);
      break;
    case ptfsVertEdge:
      VLine(Canvas, R - 1, T, B + 1, clBtnShadow);
      VLine(Canvas, R, T, B + 1, clBtnHighlight);
      [[fallthrough]];
    case ptfsVertLine:
      VLine(Canvas, L, T, B + 1, clBtnShadow);
      VLine(Canvas, L + 1, T, B + 1, clBtnHighlight);
      break;
  }
}

// Area is a copy, so narrowing it does not reach the caller. The text uses the font already on the
// canvas, and left alignment is what remains when no flag is added.
void DrawScFrameCaption(TCanvas& Canvas, TRect Area, const std::string& Caption, TAlignment Alignment, int Space) {
  if (Caption.empty()) return;
  Area.Left += Space;
  Area.Right -= Space;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  if (Alignment == taCenter) format |= DT_CENTER;
  else if (Alignment == taRightJustify) format |= DT_RIGHT;
  Canvas.Brush().SetStyle(bsClear);
  DrawText(&Canvas, Caption, Area, format);
}
