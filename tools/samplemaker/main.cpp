// Draws the viewer's first-run sample, a crow on a branch in an evening sky,
// and writes it as GIF data through the system's own codecs; or writes the
// pictures the browser shows on its first start into a folder:
//
//   samplemaker OUTPUT
//   samplemaker --browser FOLDER

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <exception>
#include <string>

#include "formats/registration.h"
#include "imaging/io/rasterio.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct TRgb {
  double r, g, b;
};

TRgb Mix(TRgb a, TRgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1;
}

// Inside the triangle (ax, ay), (bx, by), (cx, cy), in either winding.
bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

TRgb PixelAt(int px, int py) {
  const double x = px + 0.5, y = py + 0.5;
  const TRgb night{30, 40, 110}, dusk{240, 140, 70}, hills{45, 70, 50}, bird{20, 20, 28}, wood{70, 45, 30};
  const double horizon = 170 + 12 * std::sin(x / 40) + 6 * std::sin(x / 13);
  TRgb c = Mix(night, dusk, std::pow(y / kHeight, 1.4));
  const double sun = std::hypot(x - 230, y - 150);
  if (sun < 34) c = Mix({255, 230, 150}, c, sun / 34 * 0.3);
  if (y > horizon) c = Mix(hills, {25, 40, 30}, (y - horizon) / (kHeight - horizon));
  // The branch, slightly rising to the right.
  const double branchY = 182 - (x - 40) * 0.08;
  if (x > 30 && x < 250 && std::abs(y - branchY) < 4 - (x - 30) / 110) c = wood;
  // The crow: body, head, beak, tail and legs.
  const bool crow = InEllipse(x, y, 120, 140, 38, 22) || InEllipse(x, y, 156, 118, 15, 14) ||
                    InTriangle(x, y, 168, 112, 168, 124, 190, 120) ||
                    InTriangle(x, y, 86, 132, 50, 150, 88, 152) ||
                    (std::abs(x - 112) < 2 && y > 155 && y < 176) || (std::abs(x - 128) < 2 && y > 155 && y < 175);
  if (crow) c = bird;
  if (InEllipse(x, y, 160, 114, 2.5, 2.5)) c = {235, 235, 235};
  return c;
}

using TPixelFn = TRgb (*)(int X, int Y);

void Draw(TBitmap& Image, int Width, int Height, TPixelFn Pixel) {
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(Width, Height);
  for (int y = 0; y < Height; ++y) {
    uint8_t* row = Image.ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      const TRgb c = Pixel(x, y);
      row[3 * x] = static_cast<uint8_t>(std::lround(c.b));
      row[3 * x + 1] = static_cast<uint8_t>(std::lround(c.g));
      row[3 * x + 2] = static_cast<uint8_t>(std::lround(c.r));
    }
  }
}

// Soft colour bands under a pale sky, for a wide picture.
TRgb RainbowAt(int px, int py) {
  const double x = px + 0.5, y = py + 0.5;
  const double r = std::hypot(x - 200, y - 260);
  TRgb c = Mix({180, 215, 250}, {235, 245, 255}, y / 200);
  if (r > 120 && r < 190) {
    const double t = (r - 120) / 70 * 6;
    const TRgb bands[] = {{140, 60, 200}, {60, 80, 220}, {60, 170, 90}, {250, 220, 60}, {250, 140, 40}, {220, 50, 50}};
    const int i = std::min(5, static_cast<int>(t));
    c = Mix(c, bands[i], 0.75);
  }
  if (py > 170) c = Mix({80, 150, 70}, {50, 110, 50}, (y - 170) / 30);
  return c;
}

// Glazed tiles in two blues with white joints, for a tall picture.
TRgb TilesAt(int px, int py) {
  if (px % 40 < 2 || py % 40 < 2) return {245, 245, 240};
  const bool dark = ((px / 40) + (py / 40)) % 2 == 0;
  const double shine = 1 - std::hypot(px % 40 - 14, py % 40 - 14) / 60;
  return Mix(dark ? TRgb{30, 60, 140} : TRgb{90, 150, 220}, {255, 255, 255}, std::max(0.0, shine) * 0.35);
}

int WriteBrowserSamples(const std::string& Folder) {
  TBitmap image;
  TOwnedPtr<TRasterIO> io{new TRasterIO(nullptr)};
  io->AttachBitmap(&image);
  Draw(image, kWidth, kHeight, PixelAt);
  io->SaveJPEGFile(Folder + "/evening crow.jpg");
  io->SaveGIFFile(Folder + "/crow.gif");
  Draw(image, 400, 200, RainbowAt);
  io->SavePNGFile(Folder + "/rainbow.png");
  Draw(image, 160, 240, TilesAt);
  io->SaveBMPFile(Folder + "/tiles.bmp");
  io->SavePCXFile(Folder + "/tiles.pcx");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool browser = argc == 3 && std::string(argv[1]) == "--browser";
  if (argc != 2 && !browser) {
    std::fprintf(stderr, "usage: samplemaker OUTPUT | samplemaker --browser FOLDER\n");
    return 2;
  }
  try {
    RegisterImageFormats();
    if (browser) return WriteBrowserSamples(argv[2]);
    TBitmap image;
    Draw(image, kWidth, kHeight, PixelAt);
    TOwnedPtr<TRasterIO> io{new TRasterIO(nullptr)};
    io->AttachBitmap(&image);
    io->SaveGIFFile(argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "samplemaker: %s\n", e.what());
    return 1;
  }
}
