// Draws the viewer's first-run sample, a crow on a branch in an evening sky,
// and writes it as GIF data through the system's own codec:
//
//   samplemaker OUTPUT

#include <cmath>
#include <cstdio>
#include <exception>

#include "formats/registration.h"
#include "imaging/rasterio.h"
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

void Draw(TBitmap& Image) {
  Image.SetPixelFormat(pf24bit);
  Image.SetSize(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = Image.ScanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      const TRgb c = PixelAt(x, y);
      row[3 * x] = static_cast<uint8_t>(std::lround(c.b));
      row[3 * x + 1] = static_cast<uint8_t>(std::lround(c.g));
      row[3 * x + 2] = static_cast<uint8_t>(std::lround(c.r));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplemaker OUTPUT\n");
    return 2;
  }
  try {
    RegisterImageFormats();
    TBitmap image;
    Draw(image);
    TOwnedPtr<TRasterIO> io{new TRasterIO(nullptr)};
    io->AttachBitmap(&image);
    io->SaveGIFFile(argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "samplemaker: %s\n", e.what());
    return 1;
  }
}
