/*
 * Draws the tool-bar glyphs and the banner with canvas calls. The glyphs lie side by side in one
 * strip, and a TGlyphPen shifts the drawing of each into its own cell, so the Draw functions work
 * with coordinates from 0 to 31. AddToolGlyphs hands the strip's drawing to AddDrawnImages, and
 * the enum value of a glyph is both its cell and its place in the list. The pens share one canvas,
 * so brush and pen colours carry over from one drawing to the next until they are set again.
 */
#include "viewer/viewerglyphs.h"

#include <initializer_list>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/drawnimages.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"

namespace {

// Also the step from cell to cell, and it has to agree with the 32 x 32 that the form sets on its
// image list.
constexpr int kGlyphSize = 32;
// Keep this colour out of the glyphs, or those parts would count as background.
constexpr TColor kTransparent = clFuchsia;
constexpr TColor kOutline = RGB(40, 40, 40);

// Drawing in one 32 x 32 cell of the strip.
class TGlyphPen {
public:
  // Only x is shifted: vgZip is 6, so its cell starts at 192. Nothing clips to the cell, and a
  // shape drawn too wide runs into the next glyph.
  TGlyphPen(TCanvas& Canvas, int Cell) : canvas_(Canvas), x0_(Cell * kGlyphSize) {}

  void Fill(TColor Inside, TColor Outline = kOutline) {
    canvas_.Brush().SetColor(Inside);
    canvas_.Pen().SetColor(Outline);
  }
  void Rect(int L, int T, int R, int B) { canvas_.Rectangle(x0_ + L, T, x0_ + R, B); }
  void Oval(int L, int T, int R, int B) { canvas_.Ellipse(x0_ + L, T, x0_ + R, B); }
  void Shape(std::initializer_list<TPoint> Points) {
    std::vector<TPoint> moved;
    for (const TPoint& p : Points) moved.push_back(TPoint{x0_ + p.X, p.Y});
    canvas_.Polygon(moved);
  }
  // Leaves the pen in Color, so call Fill before the next shape if its outline should differ.
  void Line(int X1, int Y1, int X2, int Y2, TColor Color = kOutline) {
    canvas_.Pen().SetColor(Color);
    canvas_.MoveTo(x0_ + X1, Y1);
    canvas_.LineTo(x0_ + X2, Y2);
  }

private:
  TCanvas& canvas_;
  int x0_;
};

void DrawOpen(TGlyphPen g) {
  g.Fill(RGB(214, 168, 50));
  g.Shape({{3, 8}, {12, 8}, {15, 11}, {27, 11}, {27, 26}, {3, 26}});
  g.Fill(RGB(250, 214, 90));
  g.Shape({{3, 26}, {8, 15}, {30, 15}, {26, 26}});
}

void DrawSaveAs(TGlyphPen g) {
  g.Fill(RGB(40, 80, 170));
  g.Shape({{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}});
  g.Fill(RGB(200, 200, 205));
  g.Rect(9, 4, 23, 12);
  g.Fill(RGB(40, 80, 170), RGB(200, 200, 205));
  g.Rect(18, 5, 21, 11);
  g.Fill(clWhite);
  g.Rect(8, 16, 25, 28);
  for (int y : {19, 22, 25}) g.Line(10, y, 23, y, RGB(120, 120, 120));
}

void DrawArrow(TGlyphPen g, bool Right) {
  g.Fill(RGB(40, 160, 70), RGB(20, 90, 40));
  // Mirrors the arrow within the cell: the tip at 28 moves to 31 - 28 = 3.
  auto x = [Right](int X) { return Right ? X : 31 - X; };
  g.Shape({{x(4), 12}, {x(16), 12}, {x(16), 5}, {x(28), 16}, {x(16), 27}, {x(16), 20}, {x(4), 20}});
}

void DrawEmail(TGlyphPen g) {
  g.Fill(RGB(250, 250, 240));
  g.Rect(3, 8, 29, 25);
  g.Line(3, 8, 16, 18);
  g.Line(16, 18, 29, 8);
  g.Line(3, 24, 12, 15);
  g.Line(28, 24, 20, 15);
}

void DrawFtp(TGlyphPen g) {
  g.Fill(RGB(70, 140, 220), RGB(20, 60, 120));
  g.Oval(2, 6, 26, 30);
  g.Line(2, 18, 26, 18, RGB(20, 60, 120));
  g.Line(14, 6, 14, 30, RGB(20, 60, 120));
  g.Fill(RGB(70, 140, 220), RGB(20, 60, 120));
  g.Oval(8, 6, 20, 30);
  g.Fill(RGB(240, 120, 30), RGB(120, 50, 0));
  g.Shape({{25, 2}, {31, 10}, {27, 10}, {27, 18}, {23, 18}, {23, 10}, {19, 10}});
}

void DrawZip(TGlyphPen g) {
  g.Fill(RGB(180, 120, 60), RGB(90, 55, 20));
  g.Rect(4, 5, 28, 29);
  g.Fill(RGB(220, 220, 220), RGB(90, 90, 90));
  // Five steps, y = 6 to 22, each with a left tooth and a right one two pixels lower.
  for (int y = 6; y < 26; y += 4) {
    g.Rect(13, y, 16, y + 2);
    g.Rect(16, y + 2, 19, y + 4);
  }
  // Drawn last, because it covers the lowest pair of teeth.
  g.Fill(RGB(240, 200, 60), RGB(90, 70, 0));
  g.Rect(12, 22, 20, 28);
}

void DrawQuadrin(TGlyphPen g) {
  const TColor colours[4] = {RGB(220, 60, 60), RGB(60, 170, 80), RGB(60, 100, 210), RGB(240, 190, 40)};
  for (int i = 0; i < 4; ++i) {
    // Column from i % 2, row from i / 2: the last square, i = 3, starts at 17, 17.
    const int x = 4 + (i % 2) * 13, y = 4 + (i / 2) * 13;
    g.Fill(colours[i]);
    g.Rect(x, y, x + 12, y + 12);
  }
}

void DrawKeyboard(TGlyphPen g) {
  g.Fill(RGB(190, 190, 195));
  g.Rect(1, 9, 31, 25);
  g.Fill(clWhite, RGB(100, 100, 100));
  // Both rows get five keys; the second starts two pixels further right, and its last key ends
  // exactly at 29.
  for (int row = 0; row < 2; ++row)
    for (int x = 3 + row * 2; x + 4 <= 29; x += 5) g.Rect(x, 11 + row * 5, x + 4, 15 + row * 5);
  g.Rect(8, 21, 24, 24);
}

void DrawLumora(TGlyphPen g) {
  g.Fill(RGB(235, 235, 240));
  g.Rect(2, 4, 30, 28);
  g.Fill(RGB(40, 80, 170), RGB(40, 80, 170));
  g.Rect(3, 5, 29, 9);
  const TColor colours[4] = {RGB(120, 190, 240), RGB(110, 190, 90), RGB(240, 170, 60), RGB(200, 100, 180)};
  for (int i = 0; i < 4; ++i) {
    const int x = 6 + (i % 2) * 11, y = 11 + (i / 2) * 8;
    g.Fill(colours[i], RGB(90, 90, 90));
    g.Rect(x, y, x + 9, y + 7);
  }
}

}  // namespace

void AddToolGlyphs(TImageList& List) {
  // The order of these calls is free, since the cell comes from the enum. A new glyph needs a
  // value before vgGlyphCount and a call here.
  AddDrawnImages(List, vgGlyphCount, kTransparent, [](TCanvas& canvas) {
    DrawOpen(TGlyphPen(canvas, vgOpen));
    DrawSaveAs(TGlyphPen(canvas, vgSaveAs));
    DrawArrow(TGlyphPen(canvas, vgPrevious), false);
    DrawArrow(TGlyphPen(canvas, vgNext), true);
    DrawEmail(TGlyphPen(canvas, vgEmail));
    DrawFtp(TGlyphPen(canvas, vgFtp));
    DrawZip(TGlyphPen(canvas, vgZip));
    DrawQuadrin(TGlyphPen(canvas, vgQuadrin));
    DrawKeyboard(TGlyphPen(canvas, vgKeyboard));
    DrawLumora(TGlyphPen(canvas, vgLumora));
  });
}

void DrawBanner(TBitmap& Banner, int Width, int Height) {
  Banner.SetPixelFormat(pf24bit);
  Banner.SetSize(Width, Height);
  TCanvas& canvas = Banner.Canvas();
  canvas.Brush().SetColor(clYellow);
  canvas.FillRect(TRect{0, 0, Width, Height});
  canvas.Brush().SetColor(RGB(40, 80, 170));
  canvas.Pen().SetColor(RGB(40, 80, 170));
  // A circle: for a height of 20 it spans 4 to 18 across and 3 to 17 down.
  canvas.Ellipse(4, 3, 4 + Height - 6, Height - 3);
  // Otherwise the text would stand on a box in the circle's blue.
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(RGB(40, 40, 40));
  // A negative height measures the characters without the leading; 20 gives -12.
  canvas.Font().SetHeight(-(Height * 3) / 5);
  const std::string text = "Tavrin Software - more free picture tools on the web";
  canvas.TextOut(Height + 2, (Height - canvas.TextHeight(text)) / 2, text);
}
