/*
 * Draws the browser's pictures with canvas calls. The tool-bar glyphs go side by side into one
 * strip of square cells, where a glyph's enum value is its cell number; the strip is handed over
 * with a mask colour to be added to an image list. Box and Stroke take coordinates within a cell
 * and shift them to the right place. The folder glyph and the two banners are drawn into bitmaps
 * the caller supplies, which are resized first.
 */
#include "browser/mainformglyphs.h"

#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/drawnimages.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"

namespace {

constexpr int kCell = 32;
constexpr TColor kMask = clFuchsia, kInk = RGB(30, 30, 40);

// One filled, outlined box of a cell.
void Box(TCanvas& C, int Cell, int L, int T, int R, int B, TColor Fill) {
  // Only x is shifted, as the cells form a single row. For bgEmail, which is 3, a left edge of 3
  // lands at 3 * 32 + 3 = 99. Brush and pen are set on each call, so no shape inherits the colours
  // of the one before.
  C.Brush().SetColor(Fill);
  C.Pen().SetColor(kInk);
  C.Rectangle(Cell * kCell + L, T, Cell * kCell + R, B);
}

void Stroke(TCanvas& C, int Cell, int X1, int Y1, int X2, int Y2) {
  C.Pen().SetColor(kInk);
  C.MoveTo(Cell * kCell + X1, Y1);
  C.LineTo(Cell * kCell + X2, Y2);
}

void Glyphs(TCanvas& C) {
  // A framed landscape for the wallpaper.
  Box(C, bgWallpaper, 2, 5, 30, 27, RGB(150, 200, 250));
  C.Brush().SetColor(RGB(70, 150, 60));
  C.Pen().SetColor(RGB(70, 150, 60));
  // Polygon is called directly on the canvas, so the cell's offset has to be added by hand. The
  // pen matches the brush here, which leaves the hills without the dark outline.
  const int x0 = bgWallpaper * kCell;
  const TPoint hills[] = {{x0 + 3, 26}, {x0 + 13, 14}, {x0 + 20, 21}, {x0 + 29, 12}, {x0 + 29, 26}};
  C.Polygon(hills);
  // A table of cells for the HTML page.
  Box(C, bgHtmlTable, 3, 4, 29, 28, clWhite);
  for (int x : {11, 20}) Stroke(C, bgHtmlTable, x, 4, x, 28);
  for (int y : {10, 16, 22}) Stroke(C, bgHtmlTable, 3, y, 29, y);
  // Four panes for Quadrin.
  const TColor panes[] = {RGB(210, 70, 60), RGB(70, 170, 90), RGB(70, 110, 210), RGB(240, 190, 50)};
  // i % 2 is the column and i / 2 the row: pane 3 runs from 16, 16 to 27, 27. The step of 11
  // equals the pane's size, so neighbours meet without a gap.
  for (int i = 0; i < 4; ++i) Box(C, bgQuadrin, 5 + (i % 2) * 11, 5 + (i / 2) * 11, 16 + (i % 2) * 11,
                                  16 + (i / 2) * 11, panes[i]);
  // An envelope.
  Box(C, bgEmail, 3, 8, 29, 25, RGB(250, 248, 230));
  Stroke(C, bgEmail, 3, 8, 16, 17);
  Stroke(C, bgEmail, 16, 17, 29, 8);
  // A server and an upward arrow.
  Box(C, bgFtp, 4, 14, 22, 29, RGB(190, 190, 200));
  for (int y : {19, 24}) Stroke(C, bgFtp, 6, y, 20, y);
  Box(C, bgFtp, 24, 4, 28, 24, RGB(240, 130, 40));
  Box(C, bgFtp, 21, 3, 31, 7, RGB(240, 130, 40));
  // A parcel with a zip.
  Box(C, bgZip, 4, 6, 28, 28, RGB(190, 140, 80));
  // Four teeth, at y 8, 12, 16 and 20, each 3 high with a step of 4.
  for (int y = 8; y < 24; y += 4) Box(C, bgZip, 14, y, 18, y + 3, RGB(220, 220, 220));
  // Icons in a grid for the views.
  for (int i = 0; i < 4; ++i) Box(C, bgView, 4 + (i % 2) * 13, 4 + (i / 2) * 13, 15 + (i % 2) * 13,
                                  15 + (i / 2) * 13, RGB(120, 170, 230));
}

void DrawBanner(TBitmap& Banner, int Width, int Height, TColor Back, TColor Text, const std::string& Line) {
  Banner.SetPixelFormat(pf24bit);
  Banner.SetSize(Width, Height);
  TCanvas& canvas = Banner.Canvas();
  canvas.Brush().SetColor(Back);
  canvas.FillRect(TRect{0, 0, Width, Height});
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(Text);
  canvas.Font().SetHeight(-13);
  // The font is set before this, since the measured size depends on it. A text 150 wide on a
  // banner of 234 starts at 42; one wider than the banner starts at a negative x and loses both
  // ends alike.
  canvas.TextOut((Width - canvas.TextWidth(Line)) / 2, (Height - canvas.TextHeight(Line)) / 2, Line);
}

}  // namespace

void AddBrowserGlyphs(TImageList& List) {
  // bgGlyphCount stands last in the enum and so equals the number of cells; a new glyph goes
  // before it and needs its drawing in Glyphs.
  AddDrawnImages(List, bgGlyphCount, kMask, Glyphs);
}

void DrawBrowseFolderGlyph(TBitmap& Glyph) {
  Glyph.SetSize(16, 16);
  TCanvas& c = Glyph.Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(TRect{0, 0, 16, 16});
  c.Brush().SetColor(RGB(240, 200, 80));
  c.Pen().SetColor(RGB(120, 90, 20));
  c.Rectangle(1, 4, 15, 14);
  // The tab comes after the body and overlaps its top edge, so the two read as one shape.
  c.Rectangle(1, 2, 7, 5);
}

void DrawAdvertiseBanner(TBitmap& Banner) {
  DrawBanner(Banner, kAdvertiseWidth, kAdvertiseHeight, RGB(40, 80, 170), clWhite, "Tavrin Hosting - your pictures online");
}

void DrawQuoteBanner(TBitmap& Banner) {
  DrawBanner(Banner, 200, 50, clYellow, RGB(40, 40, 40), "Get a quote for hosting");
}
