/*
 * Checks the canvas pixel by pixel on memory surfaces of each tested format and row order, and
 * then on real bitmaps. A TCanvas draws into a target that hands out its pixel memory and is told
 * which area changed; the test surface decodes that memory itself, so an error in the canvas
 * cannot hide behind its own reading code. Small drawings are compared as text pictures, larger
 * ones by properties such as symmetry or being undone by a second drawing. The later tests cover
 * bitmap formats, stretching, copying and text.
 */
#include "platform/gui/drawing/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

// Pixel memory of any format and row order, decoded here independently of
// the canvas code.
class TTestSurface : public ICanvasTarget {
public:
  TTestSurface(TSurfaceFormat format, int width, int height, bool bottomUp)
      : format_(format), width_(width), height_(height), bottomUp_(bottomUp) {
    int bits = format == TSurfaceFormat::Mono1 ? 1 : format == TSurfaceFormat::Bgr24 ? 24 : 32;
    // Rows are padded to whole 32-bit units. Eight Bgr24 pixels are 192 bits and take 24 bytes;
    // eight Mono1 pixels are 8 bits and still take 4 bytes.
    rowBytes_ = (width * bits + 31) / 32 * 4;
    memory.assign(static_cast<size_t>(rowBytes_) * height, 0);
  }

  TSurface CanvasSurface() override {
    // For a bottom-up surface the pointer goes to the last row in memory and the stride is
    // negative, so row y is at top + y * stride in both orders. With 6 rows of 24 bytes, top is at
    // offset 120 and row 5 at offset 0.
    uint8_t* top = memory.data() + (bottomUp_ ? static_cast<ptrdiff_t>(height_ - 1) * rowBytes_ : 0);
    return TSurface{top, bottomUp_ ? -rowBytes_ : rowBytes_, width_, height_, format_};
  }
  // Areas add up until a test resets the field. The empty starting rectangle must not count in the
  // union, or the reported areas would reach back to 0,0.
  void CanvasChanged(const TRect& area) override { changed = UnionRect(changed, area); }

  uint8_t* Row(int y) { return memory.data() + static_cast<ptrdiff_t>(bottomUp_ ? height_ - 1 - y : y) * rowBytes_; }
  // Returns red in the low byte and blue in the high one, the order of TColor, although memory
  // holds blue first. In Mono1 the leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1,
  // and a set bit is white.
  uint32_t Rgb(int x, int y) {
    uint8_t* row = Row(y);
    if (format_ == TSurfaceFormat::Mono1) return (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
    uint8_t* p = row + x * (format_ == TSurfaceFormat::Bgr24 ? 3 : 4);
    return p[2] | (p[1] << 8) | (p[0] << 16);
  }
  // On Mono1 any value other than 0 gives white, so a grey background shows up only on the colour
  // formats.
  void Fill(uint32_t rgb) {
    for (int y = 0; y < height_; ++y) {
      uint8_t* row = Row(y);
      for (int x = 0; x < width_; ++x) {
        if (format_ == TSurfaceFormat::Mono1) {
          uint8_t bit = uint8_t(0x80 >> (x % 8));
          row[x / 8] = rgb ? row[x / 8] | bit : row[x / 8] & ~bit;
          continue;
        }
        uint8_t* p = row + x * (format_ == TSurfaceFormat::Bgr24 ? 3 : 4);
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb);
        if (format_ == TSurfaceFormat::Bgrx32) p[3] = 0xFF;
      }
    }
  }
  // '#' black, '.' white, '?' anything else.
  std::vector<std::string> Picture() {
    // Rows come out top first whatever the memory order, so one expected picture serves both row
    // orders. The fourth byte of Bgrx32 is not looked at.
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) row += Rgb(x, y) == 0 ? '#' : Rgb(x, y) == 0xFFFFFF ? '.' : '?';
      rows.push_back(row);
    }
    return rows;
  }

  // Public so that tests can compare whole buffers, padding and fourth bytes included.
  std::vector<uint8_t> memory;
  TRect changed;

private:
  TSurfaceFormat format_;
  int width_, height_;
  bool bottomUp_;
  // Signed, because CanvasSurface negates it for bottom-up surfaces.
  ptrdiff_t rowBytes_ = 0;
};

struct SurfaceKind {
  TSurfaceFormat format;
  bool bottomUp;
};

// The names are picked by the enum's numeric value, so this array has to follow the order of
// TSurfaceFormat. Googletest wants unique names of letters, digits and underscores, hence the row
// order as a suffix and no separator.
std::string KindName(const testing::TestParamInfo<SurfaceKind>& info) {
  const char* names[] = {"Bgr24", "Bgrx32", "Mono1"};
  return std::string(names[static_cast<int>(info.param.format)]) + (info.param.bottomUp ? "BottomUp" : "TopDown");
}

class CanvasOnSurface : public testing::TestWithParam<SurfaceKind> {
protected:
  TTestSurface Make(int width = 8, int height = 6) {
    return TTestSurface(GetParam().format, width, height, GetParam().bottomUp);
  }
  bool Colour() const { return GetParam().format != TSurfaceFormat::Mono1; }
};

// One drawing and its expected 8 by 6 picture. The drawing starts with a black pen on the given
// background, and its result has to be pure black and white, because the same picture is expected
// on one-bit and colour surfaces.
struct PictureCase {
  const char* name;
  uint32_t background;
  std::function<void(TCanvas&)> draw;
  std::vector<std::string> picture;
};

void BlackPen(TCanvas& c) { c.Pen().SetColor(clBlack); }
void BlackBrush(TCanvas& c, TBrushStyle style = bsSolid) {
  c.Brush().SetColor(clBlack);
  c.Brush().SetStyle(style);
}

const PictureCase kPictureCases[] = {
    {"Rectangle leaves out the right and bottom edge", 0xFFFFFF,
     [](TCanvas& c) {
       c.Brush().SetStyle(bsClear);
       // The corners are given in reverse and mean the same as 1, 1, 5, 4: columns 1 to 4 and rows
       // 1 to 3 are used.
       c.Rectangle(5, 4, 1, 1);
     },
     {"........", ".####...", ".#..#...", ".####...", "........", "........"}},
    {"Rectangle with a clear pen fills one less", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetStyle(psClear);
       BlackBrush(c);
       c.Rectangle(1, 1, 5, 4);
     },
     {"........", ".###....", ".###....", "........", "........", "........"}},
    {"Rectangle inside and outline both take the pen mode", 0x000000,
     [](TCanvas& c) {
       BlackBrush(c);
       // Each pixel must be inverted exactly once. If the inside also ran under the outline, the
       // edge would be inverted twice and stay black.
       c.Pen().SetMode(pmNot);
       c.Rectangle(1, 1, 5, 4);
     },
     {"########", "#....###", "#....###", "#....###", "########", "########"}},
    {"Rectangle with a wide pen", 0xFFFFFF,
     [](TCanvas& c) {
       c.Brush().SetStyle(bsClear);
       // Width 2 covers the edge pixel and the one before it: the left edge at 1 takes columns 0
       // and 1, the right edge at 6 takes columns 5 and 6.
       c.Pen().SetWidth(2);
       c.Rectangle(1, 1, 7, 5);
     },
     {"#######.", "#######.", "##...##.", "#######.", "#######.", "........"}},
    {"FillRect and FrameRect use the brush", 0xFFFFFF,
     [](TCanvas& c) {
       BlackBrush(c);
       c.FillRect(Rect(5, 1, 7, 3));
       c.FrameRect(Rect(0, 1, 4, 5));
       c.FillRect(Rect(3, 0, 1, 1));  // reversed: nothing
     },
     {"........", "####.##.", "#..#.##.", "#..#....", "####....", "........"}},
    {"LineTo leaves out the end point", 0xFFFFFF,
     [](TCanvas& c) {
       c.MoveTo(1, 2);
       c.LineTo(6, 2);
       c.MoveTo(0, 0);
       c.LineTo(3, 3);
     },
     {"#.......", ".#......", ".#####..", "........", "........", "........"}},
    {"Polyline leaves out its last point", 0xFFFFFF,
     [](TCanvas& c) {
       const TPoint points[] = {{1, 1}, {5, 1}, {5, 4}};
       // The corner at 5,1 is drawn as the start of the second segment; only 5,4 is left out.
       c.Polyline(points);
     },
     {"........", ".#####..", ".....#..", ".....#..", "........", "........"}},
    {"A wide pen draws round dots along the line, both ends included", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetWidth(3);
       // The dots reach one pixel past both ends, so a line from 2 to 5 covers columns 1 to 6.
       c.MoveTo(2, 2);
       c.LineTo(5, 2);
     },
     {"........", ".######.", ".######.", ".######.", "........", "........"}},
    {"Dotted pen: three on, three off", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetStyle(psDot);
       c.MoveTo(0, 1);
       c.LineTo(8, 1);
     },
     {"........", "###...##", "........", "........", "........", "........"}},
    {"A clear pen draws nothing and still moves", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetStyle(psClear);
       c.MoveTo(0, 1);
       c.LineTo(8, 1);
       c.Pen().SetStyle(psSolid);
       // This line runs down column 8, just outside the surface. Had the clear pen not moved the
       // position to 8,1, a slanted line from 0,1 would show.
       c.LineTo(8, 3);
     },
     {"........", "........", "........", "........", "........", "........"}},
    {"pmXor with a white pen inverts", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetColor(clWhite);
       // White xor white is 0, so the line comes out black.
       c.Pen().SetMode(pmXor);
       c.MoveTo(0, 0);
       c.LineTo(4, 0);
     },
     {"####....", "........", "........", "........", "........", "........"}},
    {"pmNotXor and pmMask with a black pen", 0xFFFFFF,
     [](TCanvas& c) {
       // On white, not (black xor white) is black, and so is black and white in the next mode. The
       // last mode computes (not black) or white, which is white.
       c.Pen().SetMode(pmNotXor);
       c.MoveTo(0, 0);
       c.LineTo(4, 0);
       c.Pen().SetMode(pmMask);
       c.MoveTo(0, 1);
       c.LineTo(2, 1);
       c.Pen().SetMode(pmMergeNotPen);  // not black or white: stays white
       c.MoveTo(0, 2);
       c.LineTo(4, 2);
     },
     {"####....", "##......", "........", "........", "........", "........"}},
    {"Horizontal hatch gaps are opaque in the complement", 0x000000,
     [](TCanvas& c) {
       // The black background makes the gaps visible: they are painted white, the complement of
       // the black brush, and not left as they were.
       BlackBrush(c, bsHorizontal);
       c.FillRect(Rect(0, 0, 8, 6));
     },
     {"########", "........", "........", "........", "........", "........"}},
    {"Hatch patterns are aligned to the surface origin", 0x000000,
     [](TCanvas& c) {
       BlackBrush(c, bsFDiagonal);
       // The diagonal runs through the pixels where x equals y, so it first shows at 2,2. A
       // pattern starting at the rectangle's own corner would make 2,0 black.
       c.FillRect(Rect(2, 0, 8, 6));
     },
     {"##......", "##......", "###.....", "##.#....", "##..#...", "##...#.."}},
    {"Diagonal cross hatch", 0xFFFFFF,
     [](TCanvas& c) {
       BlackBrush(c, bsDiagCross);
       c.FillRect(Rect(0, 0, 8, 6));
     },
     {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#.."}},
    {"Cross hatch", 0xFFFFFF,
     [](TCanvas& c) {
       BlackBrush(c, bsCross);
       c.FillRect(Rect(0, 0, 8, 6));
     },
     {"########", "#.......", "#.......", "#.......", "#.......", "#......."}},
    {"ExcludeClipRect keeps the excluded rectangle untouched", 0xFFFFFF,
     [](TCanvas& c) {
       c.ExcludeClipRect(Rect(2, 2, 4, 4));
       BlackBrush(c);
       c.FillRect(Rect(0, 0, 8, 6));
     },
     {"########", "########", "##..####", "##..####", "########", "########"}},
    {"IntersectClipRect and ResetClip", 0xFFFFFF,
     [](TCanvas& c) {
       c.IntersectClipRect(Rect(1, 1, 3, 3));
       BlackBrush(c);
       c.FillRect(Rect(0, 0, 8, 6));
       c.ResetClip();
       c.MoveTo(0, 5);
       // The line spans the whole width, which it could not do if the earlier clip still held.
       c.LineTo(8, 5);
     },
     {"........", ".##.....", ".##.....", "........", "........", "########"}},
    {"A self-crossing clip polygon is even-odd", 0xFFFFFF,
     [](TCanvas& c) {
       // An outer and an inner ring in one point list. The edge from 0,0 to 2,2 is walked once
       // each way and cancels out, and the inner ring is enclosed twice, so columns 2 to 5 of rows
       // 2 and 3 are a hole. The exclusion that follows cuts column 0 out of this clip.
       const TPoint nested[] = {{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}, {2, 2}, {6, 2}, {6, 4}, {2, 4}, {2, 2}};
       c.SelectClipPolygon(nested);
       c.ExcludeClipRect(Rect(0, 0, 1, 6));
       BlackBrush(c);
       c.FillRect(Rect(0, 0, 8, 6));
     },
     {".#######", ".#######", ".#....##", ".#....##", ".#######", ".#######"}},
    {"Polygon inside with a clear pen", 0xFFFFFF,
     [](TCanvas& c) {
       c.Pen().SetStyle(psClear);
       BlackBrush(c);
       const TPoint triangle[] = {{0, 0}, {4, 4}, {0, 4}};
       // Row y fills the columns below y: nothing in row 0, columns 0 to 2 in row 3. The bottom
       // row 4 is left to the outline.
       c.Polygon(triangle);
     },
     {"........", "#.......", "##......", "###.....", "........", "........"}},
    {"Polygon outline is closed", 0xFFFFFF,
     [](TCanvas& c) {
       c.Brush().SetStyle(bsClear);
       const TPoint triangle[] = {{0, 0}, {4, 4}, {0, 4}};
       // The left column is the closing edge from 0,4 back to 0,0, which Polygon adds without the
       // first point being repeated.
       c.Polygon(triangle);
     },
     {"#.......", "##......", "#.#.....", "#..#....", "#####...", "........"}},
    {"Lines far outside the surface are cut to it", 0xFFFFFF,
     [](TCanvas& c) {
       c.MoveTo(-2000000000, -2000000000);
       // The distance is 4000000000, more than a 32-bit int holds, so clipping has to work in a
       // wider type. The wide line at row 5 covers rows 4 and 5 and would also take row 6, which
       // is off the surface.
       c.LineTo(2000000000, 2000000000);
       c.Pen().SetWidth(3);
       c.MoveTo(INT_MIN, 5);
       c.LineTo(INT_MAX, 5);
     },
     {"#.......", ".#......", "..#.....", "...#....", "########", "########"}},
};

TEST_P(CanvasOnSurface, PrimitivesDrawExactPixels) {
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    TTestSurface surface = Make();
    surface.Fill(c.background);
    // Each case gets a new surface and canvas, so no pen, clip or position carries over from the
    // one before.
    TCanvas canvas(surface);
    BlackPen(canvas);
    c.draw(canvas);
    EXPECT_EQ(surface.Picture(), c.picture);
  }
}

// Random pixels (a Bgrx32 surface keeps its fourth byte at 0xFF, as the
// screen format wants).
void Scramble(TTestSurface& surface, int width, int height) {
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so each run
  // starts from the same pixels.
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      TCanvas canvas(surface);
      canvas.SetPixels(x, y, static_cast<TColor>(random() & 0xFFFFFF));
    }
}

TEST_P(CanvasOnSurface, RasterOperationsDrawnTwiceLeaveTheSurfaceByteIdentical) {
  // Shapes made with LineTo begin with MoveTo, because the first drawing leaves the pen position
  // elsewhere and the second must hit the same pixels.
  const std::function<void(TCanvas&)> shapes[] = {
      [](TCanvas& c) {  // a rubber line
        c.MoveTo(13, 2);
        c.LineTo(3, 9);
      },
      [](TCanvas& c) {
        const TPoint crossing[] = {{0, 0}, {15, 11}, {15, 0}, {0, 11}, {7, -3}};
        c.Polyline(crossing);
      },
      [](TCanvas& c) {
        c.Brush().SetStyle(bsDiagCross);
        c.Rectangle(2, 1, 12, 9);
      },
      [](TCanvas& c) {
        c.Pen().SetWidth(4);
        c.MoveTo(1, 10);
        c.LineTo(14, 2);
      },
      [](TCanvas& c) { c.Ellipse(1, 1, 15, 11); },
      [](TCanvas& c) {
        const TPoint star[] = {{8, 0}, {12, 11}, {1, 4}, {15, 4}, {4, 11}};
        c.Polygon(star);
      },
  };
  // Both modes undo themselves: not (not d) is d, and (d xor p) xor p is d. That also holds where
  // a shape crosses itself, as long as both drawings touch the same pixels equally often.
  for (TPenMode mode : {pmNot, pmXor}) {
    for (size_t i = 0; i < std::size(shapes); ++i) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", shape " << i);
      TTestSurface surface = Make(16, 12);
      Scramble(surface, 16, 12);
      const std::vector<uint8_t> before = surface.memory;
      TCanvas canvas(surface);
      canvas.Pen().SetColor(RGB(0x66, 0xCC, 0x99));  // white on a one-bit surface, so xor shows there too
      canvas.Brush().SetColor(RGB(0x90, 0x10, 0xF0));
      canvas.Pen().SetMode(mode);
      shapes[i](canvas);
      EXPECT_NE(surface.memory, before);
      shapes[i](canvas);
      EXPECT_EQ(surface.memory, before);
    }
  }
}

TEST_P(CanvasOnSurface, PixelsResolveSystemColoursThroughTheFixedTable) {
  struct {
    // The value to set, then what is read back on a colour and on a one-bit surface. RGB(0x12,
    // 0x34, 0x56) has red lowest and so reads 0x563412. Of the complements only the low 24 bits
    // count: the one of clWhite is 0xFF000000 and reads as 0.
    TColor set;
    uint32_t colour, mono;
  } const cases[] = {
      {clBtnFace, 0xC0C0C0, 0xFFFFFF},
      {clHighlight, 0x800000, 0x000000},
      {clInfoBk, 0xE1FFFF, 0xFFFFFF},
      {static_cast<TColor>(~static_cast<uint32_t>(clBtnFace)), 0xFFFFF0, 0xFFFFFF},  // not a system colour
      {static_cast<TColor>(~static_cast<uint32_t>(clWhite)), 0x000000, 0x000000},
      {RGB(0x12, 0x34, 0x56), 0x563412, 0x000000},
  };
  TTestSurface surface = Make();
  TCanvas canvas(surface);
  for (const auto& c : cases) {
    canvas.SetPixels(3, 2, c.set);
    EXPECT_EQ(canvas.Pixels(3, 2), static_cast<TColor>(Colour() ? c.colour : c.mono)) << std::hex << c.set;
    canvas.Brush().SetColor(c.set);
    canvas.FillRect(Rect(0, 0, 2, 2));
    // Reads the memory directly, so the brush path is checked without relying on Pixels.
    EXPECT_EQ(surface.Rgb(1, 1), Colour() ? c.colour : c.mono) << std::hex << c.set;
  }
  EXPECT_EQ(canvas.Pixels(-1, 0), -1);
  EXPECT_EQ(canvas.Pixels(8, 0), -1);
  EXPECT_EQ(canvas.Pixels(0, 6), -1);
  // A pixel outside the clip reads as -1, just like one outside the surface.
  canvas.ExcludeClipRect(Rect(3, 2, 4, 3));
  EXPECT_EQ(canvas.Pixels(3, 2), -1);
  canvas.SetPixels(3, 2, clBlack);  // clipped away
  canvas.ResetClip();
  // Still the colour of the last case. Only the colour formats can show that the clipped write was
  // dropped, since on one bit that colour is black anyway.
  EXPECT_EQ(canvas.Pixels(3, 2), static_cast<TColor>(Colour() ? 0x563412 : 0));
}

TEST_P(CanvasOnSurface, ReportsTheAreaItChanged) {
  TTestSurface surface = Make();
  TCanvas canvas(surface);
  canvas.MoveTo(1, 2);
  canvas.LineTo(6, 4);
  // The end point 6,4 is not drawn; the last pixel is 5,4, which gives the exclusive edges 6 and
  // 5.
  EXPECT_EQ(surface.changed, Rect(1, 2, 6, 5));
  surface.changed = TRect{};
  canvas.ExcludeClipRect(Rect(0, 0, 8, 3));
  canvas.MoveTo(0, 1);
  canvas.LineTo(8, 1);
  EXPECT_TRUE(surface.changed.IsEmpty());
  // The bounding box of what is left of the 8 by 6 surface once its top three rows are excluded.
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 3, 8, 6));
}

TEST_P(CanvasOnSurface, EllipseStaysInItsBoxAndIsSymmetric) {
  for (TPenStyle style : {psSolid, psClear}) {
    SCOPED_TRACE(style);
    TTestSurface surface = Make(12, 9);
    surface.Fill(0xFFFFFF);
    TCanvas canvas(surface);
    canvas.Brush().SetColor(clBlack);
    canvas.Pen().SetStyle(style);
    // Reversed corners again: this is the box 1, 0, 11, 9. With a black brush the inside and the
    // outline both count as inked.
    canvas.Ellipse(11, 9, 1, 0);
    // A clear pen fills one less to the right and below, as rectangles do.
    const TRect box = style == psClear ? Rect(1, 0, 10, 8) : Rect(1, 0, 11, 9);
    std::vector<std::string> picture = surface.Picture();
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) {
        bool inked = picture[y][x] == '#';
        if (!PtInRect(box, TPoint{x, y})) {
          EXPECT_FALSE(inked) << x << "," << y;
          continue;
        }
        // The mirrored position within the half-open box: with edges 1 and 11, column 1 pairs with
        // 1 + 11 - 1 - 1 = 10.
        int mx = box.Left + box.Right - 1 - x, my = box.Top + box.Bottom - 1 - y;
        EXPECT_EQ(inked, picture[y][mx] == '#') << x << "," << y;
        EXPECT_EQ(inked, picture[my][x] == '#') << x << "," << y;
      }
    EXPECT_NE(picture[box.Top].find('#'), std::string::npos);
    EXPECT_NE(picture[box.Bottom - 1].find('#'), std::string::npos);
    // Row 4 is the middle of nine rows and one of the two middle rows of eight, so the ellipse
    // touches both sides there with either pen.
    EXPECT_EQ(picture[4][box.Left], '#');
    EXPECT_EQ(picture[4][box.Right - 1], '#');
    EXPECT_EQ(picture[0][box.Left], '.');  // corners stay out
  }
  // The outline is the pen and the inside the brush.
  TTestSurface surface = Make(12, 9);
  surface.Fill(0x000000);
  TCanvas canvas(surface);
  // Pen and brush are left at their defaults, which the checks show to be black and white.
  canvas.Ellipse(1, 0, 11, 9);
  EXPECT_EQ(surface.Rgb(6, 4), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(6, 0), 0u);
  EXPECT_EQ(surface.Rgb(1, 4), 0u);
}

TEST_P(CanvasOnSurface, ExtremeCoordinatesAreCutToTheSurface) {
  TTestSurface surface = Make();
  surface.Fill(0xFFFFFF);
  TCanvas canvas(surface);
  canvas.Brush().SetColor(clBlack);
  // INT_MAX - INT_MIN does not fit in an int, so widths, centres and slopes computed in plain int
  // would overflow. One call that covers the surface is enough to blacken it; the others must
  // return and leave it black.
  const TPoint huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  canvas.SelectClipPolygon(huge);
  canvas.Polygon(huge);
  canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  canvas.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  canvas.Pen().SetWidth(INT_MAX);
  canvas.MoveTo(INT_MIN, INT_MIN);
  canvas.LineTo(INT_MAX, INT_MAX);
  EXPECT_EQ(surface.Picture(), std::vector<std::string>(6, "########"));
}

TEST_P(CanvasOnSurface, LockCountsNestedLocks) {
  TTestSurface surface = Make();
  TCanvas canvas(surface);
  canvas.Unlock();  // not locked: nothing to undo
  canvas.Lock();
  canvas.Lock();
  // If the extra Unlock had taken the count to -1, this would be 1.
  EXPECT_EQ(canvas.LockCount(), 2);
  canvas.Unlock();
  canvas.Unlock();
  EXPECT_EQ(canvas.LockCount(), 0);
}

// Each TEST_P above runs once for each of these six pairs of format and row order.
INSTANTIATE_TEST_SUITE_P(AllFormats, CanvasOnSurface,
                         testing::Values(SurfaceKind{TSurfaceFormat::Bgr24, false},
                                         SurfaceKind{TSurfaceFormat::Bgr24, true},
                                         SurfaceKind{TSurfaceFormat::Bgrx32, false},
                                         SurfaceKind{TSurfaceFormat::Bgrx32, true},
                                         SurfaceKind{TSurfaceFormat::Mono1, false},
                                         SurfaceKind{TSurfaceFormat::Mono1, true}),
                         KindName);

}  // namespace

namespace {

// A graphic with a real size that is not a TBitmap, used to make StretchDraw refuse its source.
class TNotABitmap : public TGraphic {
public:
  int Width() const override { return 2; }
  int Height() const override { return 2; }
  void LoadFromStream(TStream&) override {}
  void SaveToStream(TStream&) const override {}
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TNotABitmap>(); }
};

// Makes the bitmap 24-bit and fills it from colours listed row by row from the top, red in the low
// byte. The list must hold at least width * height entries, as it is read without a check.
void Fill24(TBitmap& bitmap, int width, int height, const std::vector<uint32_t>& rgb) {
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = rgb[y * width + x];
      uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
    }
}

}  // namespace

TEST(BitmapCanvas, DrawsRowZeroAtTheTopOfTheBottomUpBlock) {
  TBitmap bitmap;
  bitmap.SetSize(5, 3);
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };
  bitmap.Canvas().Brush().SetColor(clRed);
  bitmap.Canvas().FillRect(Rect(0, 0, 5, 1));
  // One FillRect gives one notification, however many pixels it covers.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(bitmap.Modified());
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(bitmap.ScanLine(0)[3 * x + 2], 0xFF);
    EXPECT_EQ(bitmap.ScanLine(0)[3 * x], 0x00);
    EXPECT_EQ(bitmap.ScanLine(2)[3 * x + 2], 0x00);
  }
  EXPECT_EQ(bitmap.Bits()[2], 0x00);  // the block starts with the bottom row
  EXPECT_EQ(bitmap.Canvas().Pixels(4, 0), clRed);

  // The canvas follows a change of size.
  bitmap.SetSize(7, 4);
  // Pixel 6,3 lies outside the old 5 by 3 size, so a canvas still bound to the old memory could
  // not reach it.
  bitmap.Canvas().SetPixels(6, 3, clBlue);
  EXPECT_EQ(bitmap.ScanLine(3)[3 * 6], 0xFF);
}

TEST(BitmapCanvas, WorksOnOneAnd32BitBitmapsAndConvertsTheRest) {
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(10, 3);
  mono.Canvas().Brush().SetColor(clWhite);
  mono.Canvas().FillRect(Rect(0, 0, 10, 1));
  mono.Canvas().SetPixels(9, 2, clSilver);
  EXPECT_EQ(mono.PixelFormat(), pf1bit);
  EXPECT_EQ(mono.ScanLine(0)[0], 0xFF);
  // Byte 1 holds pixels 8 and 9 in its top two bits. The other six are padding, so the mask leaves
  // them out.
  EXPECT_EQ(mono.ScanLine(0)[1] & 0xC0, 0xC0);
  EXPECT_EQ(mono.ScanLine(1)[0], 0x00);
  EXPECT_EQ(mono.ScanLine(2)[1] & 0x40, 0x40);

  TBitmap wide;
  wide.SetPixelFormat(pf32bit);
  wide.SetSize(2, 2);
  wide.Canvas().SetPixels(1, 0, RGB(1, 2, 3));
  EXPECT_EQ(wide.PixelFormat(), pf32bit);
  // Memory order is blue, green, red, and the canvas sets the fourth byte to 0xFF. The offset of 4
  // skips the first pixel.
  const uint8_t expected[] = {3, 2, 1, 0xFF};
  EXPECT_TRUE(std::equal(expected, expected + 4, wide.ScanLine(0) + 4));

  TBitmap indexed;
  indexed.SetPixelFormat(pf8bit);
  indexed.SetSize(2, 1);
  std::vector<TRGBQuad> table = indexed.ColorTable();
  // TRGBQuad lists blue first, so entry 5 is red 0x10, green 0x20, blue 0x30.
  table[5] = TRGBQuad{0x30, 0x20, 0x10, 0};
  indexed.SetColorTable(table);
  indexed.ScanLine(0)[1] = 5;
  // Asking for the canvas turns the 8-bit bitmap into a 24-bit one. The index 5 has to be looked
  // up in the table during that step for the colour to survive.
  EXPECT_EQ(indexed.Canvas().Pixels(1, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(indexed.PixelFormat(), pf24bit);
}

TEST(BitmapCanvas, StretchDrawFollowsTheStretchMode) {
  TBitmap source;
  Fill24(source, 2, 1, {0x000000, 0xFFFFFF});
  TBitmap target;
  target.SetSize(4, 1);
  TCanvas& canvas = target.Canvas();
  canvas.StretchDraw(Rect(0, 0, 4, 1), source);
  // Two source pixels over four columns: columns 0 and 1 take the black one, 2 and 3 the white
  // one.
  EXPECT_EQ(canvas.Pixels(1, 0), clBlack);
  EXPECT_EQ(canvas.Pixels(2, 0), clWhite);

  canvas.StretchDraw(Rect(0, 0, 1, 1), source);  // nearest: the first of the two
  EXPECT_EQ(canvas.Pixels(0, 0), clBlack);
  canvas.SetStretchBltMode(HALFTONE);
  canvas.StretchDraw(Rect(0, 0, 1, 1), source);  // halftone: their average
  TColor grey = canvas.Pixels(0, 0);
  // The average of 0 and 255 is 127.5, so either rounding is accepted.
  EXPECT_NEAR(GetRValue(grey), 128, 1);
  EXPECT_EQ(GetRValue(grey), GetBValue(grey));
  EXPECT_EQ(canvas.StretchBltMode(), HALFTONE);

  canvas.StretchDraw(Rect(3, 0, 3, 1), source);  // no width: nothing
  // Column 3 is still white from the first stretch.
  EXPECT_EQ(canvas.Pixels(3, 0), clWhite);
  EXPECT_THROW(canvas.StretchDraw(Rect(0, 0, 1, 1), TNotABitmap()), EInvalidGraphicOperation);
}

TEST(BitmapCanvas, DrawShowsOneBitBitmapsBlackAndWhiteThroughTheClipping) {
  TBitmap mono;
  mono.SetPixelFormat(pf1bit);
  mono.SetSize(3, 2);
  // The table is the reverse of the usual one and must have no effect: in the expected picture a
  // set bit is white and a clear bit black.
  mono.SetColorTable({TRGBQuad{255, 255, 255, 0}, TRGBQuad{0, 0, 0, 0}});  // says white on black
  mono.ScanLine(0)[0] = 0x40;                                               // 0 1 0
  mono.ScanLine(1)[0] = 0xA0;                                               // 1 0 1
  TTestSurface surface(TSurfaceFormat::Bgrx32, 6, 3, false);
  surface.Fill(0x808080);
  TCanvas canvas(surface);
  canvas.ExcludeClipRect(Rect(3, 0, 4, 1));
  canvas.Draw(2, 0, mono);
  canvas.Draw(-2, 1, mono);
  // Row 0 shows 0 1 0 from column 2, with the white pixel at column 3 clipped away. The second
  // copy starts at -2, so only its third column is visible, at column 0 of rows 1 and 2: black,
  // then white.
  EXPECT_EQ(surface.Picture(), (std::vector<std::string>{"??#?#?", "#?.#.?", ".?????"}));
}

TEST(CanvasCopyRect, CopiesAndStretchesBetweenCanvasesAndWithinOne) {
  TBitmap source;
  Fill24(source, 3, 1, {0x000000, 0xFFFFFF, 0x000000});
  TTestSurface surface(TSurfaceFormat::Bgr24, 8, 2, true);
  surface.Fill(0x808080);
  TCanvas canvas(surface);
  canvas.CopyRect(Rect(0, 0, 6, 1), source.Canvas(), Rect(0, 0, 3, 1));
  EXPECT_EQ(surface.Picture()[0], "##..##??");
  // Overlapping source and destination on one canvas: read before written.
  canvas.CopyRect(Rect(1, 0, 7, 1), canvas, Rect(0, 0, 6, 1));
  // The six pixels "##..##" move right by one. Copying from left to right without a buffer would
  // read pixels already overwritten and smear black along the row.
  EXPECT_EQ(surface.Picture()[0], "###..##?");
  // A source rectangle partly outside its canvas leaves the uncovered pixels alone.
  canvas.CopyRect(Rect(0, 1, 4, 2), source.Canvas(), Rect(1, 0, 5, 1));
  // Columns 1 to 4 are asked for but the source ends after column 2, so white and black arrive and
  // the other two pixels stay grey.
  EXPECT_EQ(surface.Picture()[1], ".#??????");
  canvas.CopyRect(Rect(0, 1, 4, 2), source.Canvas(), Rect(9, 0, 13, 1));  // wholly outside
  EXPECT_EQ(surface.Picture()[1], ".#??????");
}

TEST(CanvasText, TextLandsInItsCellInTheFontColour) {
  TTestSurface surface(TSurfaceFormat::Bgrx32, 60, 30, true);
  surface.Fill(0xFFFFFF);
  TCanvas canvas(surface);
  // A negative height asks for the character height without the leading above it, so the whole
  // cell may be taller than 14.
  canvas.Font().SetHeight(-14);
  canvas.Font().SetColor(clRed);
  canvas.Brush().SetStyle(bsClear);
  const int width = canvas.TextWidth("Hg"), height = canvas.TextHeight("Hg");
  EXPECT_GT(width, 8);
  EXPECT_GE(height, 14);
  EXPECT_LE(height, 28);
  canvas.TextOut(3, 4, "Hg");
  // TextOut moves the pen position to the right end of the text and keeps its y.
  EXPECT_EQ(canvas.PenPos(), (TPoint{3 + width, 4}));
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      uint32_t c = surface.Rgb(x, y);
      if (c == 0xFFFFFF) continue;
      EXPECT_TRUE(PtInRect(Bounds(3, 4, width, height), TPoint{x, y})) << x << "," << y;
      // Smoothed edges blend red into white, which changes only green and blue; the low byte, red,
      // stays at 0xFF.
      EXPECT_EQ(c & 0xFF, 0xFFu) << "red mixed with white only";
      red += c == 0x0000FF;
    }
  EXPECT_GT(red, 10);

  // A solid brush fills the cell; the clipping holds for text too.
  surface.Fill(0xFFFFFF);
  // The style was bsClear until here, and the filled cell below shows that setting a colour makes
  // the brush solid again.
  canvas.Brush().SetColor(clBlack);
  canvas.ExcludeClipRect(Rect(0, 0, 60, 10));
  canvas.TextOut(3, 4, "Hg");
  EXPECT_EQ(surface.Rgb(3, 9), 0xFFFFFFu);
  EXPECT_EQ(surface.Rgb(3, 10), 0u);
  // The first column to the right of the cell, which the fill must not reach.
  EXPECT_EQ(surface.Rgb(3 + width, 10), 0xFFFFFFu);
}
