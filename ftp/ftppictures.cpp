/*
 * Draws the dialogs' small pictures and the banner in code, so no image files are loaded.
 * AddFtpPictures has one wide canvas drawn, in which each picture's left edge is its list position
 * times the cell width. The drawing helpers take that edge as X and must stay within 16 pixels of
 * it, or they would spill into the next picture.
 */
#include "ftp/ftppictures.h"

#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/gui/controls/drawnimages.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/drawing/canvas.h"

namespace {

constexpr int kCell = 16;
// The mask colour marks the transparent parts, so no picture may draw with it.
constexpr TColor kMask = clFuchsia, kInk = RGB(60, 60, 70);

// A page with a folded corner in cell Cell; its left edge at X.
void Page(TCanvas& C, int X) {
  C.Pen().SetColor(kInk);
  C.Brush().SetColor(clWhite);
  const TPoint outline[] = {{X + 2, 1}, {X + 10, 1}, {X + 13, 4}, {X + 13, 14}, {X + 2, 14}};
  C.Polygon(outline);
  C.MoveTo(X + 10, 1);
  C.LineTo(X + 10, 4);
  C.LineTo(X + 13, 4);
}

void BinaryFile(TCanvas& C, int X) {
  Page(C, X);
  // Rows of ones and noughts.
  C.Pen().SetColor(RGB(30, 90, 190));
  for (int y : {6, 9, 12}) {
    for (int x = X + 4; x <= X + 10; x += 3) {
      C.MoveTo(x, y - 1);
      C.LineTo(x, y + 1);
    }
  }
}

void TextFile(TCanvas& C, int X) {
  Page(C, X);
  C.Pen().SetColor(RGB(140, 140, 150));
  for (int y = 6; y <= 12; y += 2) {
    C.MoveTo(X + 4, y);
    C.LineTo(y == 12 ? X + 8 : X + 12, y);
  }
}

void Server(TCanvas& C, int X) {
  C.Pen().SetColor(kInk);
  C.Brush().SetColor(RGB(200, 200, 210));
  C.Rectangle(X + 3, 1, X + 13, 15);
  for (int y : {4, 8}) {
    C.Brush().SetColor(RGB(120, 120, 135));
    C.Rectangle(X + 5, y, X + 11, y + 2);
  }
  C.SetPixels(X + 10, 12, RGB(40, 200, 60));
  C.SetPixels(X + 11, 12, RGB(40, 200, 60));
}

void Folder(TCanvas& C, int X, bool Open) {
  const TColor back = RGB(220, 170, 50), front = RGB(250, 210, 90);
  C.Pen().SetColor(RGB(130, 95, 20));
  C.Brush().SetColor(back);
  const TPoint body[] = {{X + 1, 3}, {X + 6, 3}, {X + 7, 5}, {X + 14, 5}, {X + 14, 13}, {X + 1, 13}};
  C.Polygon(body);
  C.Brush().SetColor(front);
  if (Open) {
    const TPoint flap[] = {{X + 3, 7}, {X + 15, 7}, {X + 13, 13}, {X + 1, 13}};
    C.Polygon(flap);
  } else {
    // Rectangle leaves out its right and bottom edges, so 15 and 14 end at column 14 and row 13,
    // flush with the body's outline.
    C.Rectangle(X + 1, 6, X + 15, 14);
  }
}

}  // namespace

void AddFtpPictures(TImageList& List) {
  List.SetWidth(kCell);
  List.SetHeight(kCell);
  // The count covers the unused positions too, so that the indexes match: the closed folder, at
  // 46, starts at x = 736.
  AddDrawnImages(List, fpPictureCount, kMask, [](TCanvas& canvas) {
    BinaryFile(canvas, fpBinaryFile * kCell);
    TextFile(canvas, fpTextFile * kCell);
    Server(canvas, fpServer * kCell);
    Folder(canvas, fpFolder * kCell, false);
    Folder(canvas, fpOpenFolder * kCell, true);
  });
}

void DrawHostingBanner(TBitmap& Banner) {
  constexpr int width = 434, height = 36;
  Banner.SetPixelFormat(pf24bit);
  Banner.SetSize(width, height);
  TCanvas& canvas = Banner.Canvas();
  canvas.Brush().SetColor(RGB(24, 60, 120));
  canvas.FillRect(TRect{0, 0, width, height});
  canvas.Brush().SetColor(RGB(250, 180, 40));
  canvas.FillRect(TRect{0, 0, 8, height});
  // A clear brush keeps the text from painting a box behind itself.
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(clWhite);
  // A negative height sets the size of the characters themselves, without the leading above them.
  canvas.Font().SetHeight(-14);
  const std::string line = "Corvane web hosting: room for every picture you publish";
  canvas.TextOut((width - canvas.TextWidth(line)) / 2, (height - canvas.TextHeight(line)) / 2, line);
}
