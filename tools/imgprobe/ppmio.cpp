/*
 * Moves pictures between binary PPM files and bitmaps a row at a time. The file holds red, green,
 * blue, while a 24-bit scan line holds blue, green, red, so both directions swap the outer two
 * channels. Failures are raised as exceptions, and a short file may leave the bitmap partly
 * filled.
 */
#include "tools/imgprobe/ppmio.h"

#include <cctype>
#include <cstdint>
#include <fstream>

#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"

namespace {

int ReadPnmInt(std::istream& in) {
  int c;
  // Comments may stand between header numbers, so each is dropped up to its line end before the
  // number is read.
  while ((c = in.peek()) != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      std::string line;
      std::getline(in, line);
    } else {
      in.get();
    }
  }
  int v = 0;
  if (!(in >> v)) throw EReadError("bad PPM header");
  return v;
}

}  // namespace

void ReadPpm(const std::string& path, TBitmap& bmp) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFOpenError("cannot open " + path);
  std::string magic(2, '\0');
  in.read(magic.data(), 2);
  if (magic != "P6") throw EReadError(path + " is not a binary PPM");
  int w = ReadPnmInt(in), h = ReadPnmInt(in), maxval = ReadPnmInt(in);
  if (maxval != 255 || w <= 0 || h <= 0) throw EReadError(path + ": only 8-bit PPM files are read");
  // Exactly one whitespace byte follows the maximum; skipping more could swallow pixel bytes such
  // as 10 or 32.
  in.get();
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  std::string row(static_cast<size_t>(w) * 3, '\0');
  for (int y = 0; y < h; ++y) {
    in.read(row.data(), static_cast<std::streamsize>(row.size()));
    if (!in) throw EReadError(path + ": short PPM data");
    uint8_t* d = bmp.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      d[3 * x] = static_cast<uint8_t>(row[3 * x + 2]);
      d[3 * x + 1] = static_cast<uint8_t>(row[3 * x + 1]);
      d[3 * x + 2] = static_cast<uint8_t>(row[3 * x]);
    }
  }
}

void WritePpm(const std::string& path, const TBitmap& bmp) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << bmp.Width() << " " << bmp.Height() << "\n255\n";
  std::string row(static_cast<size_t>(bmp.Width()) * 3, '\0');
  for (int y = 0; y < bmp.Height(); ++y) {
    const uint8_t* s = bmp.ScanLine(y);
    for (int x = 0; x < bmp.Width(); ++x) {
      uint8_t r, g, b;
      if (bmp.PixelFormat() == pf1bit) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. A set bit
        // gives white.
        r = g = b = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
      } else {
        b = s[3 * x];
        g = s[3 * x + 1];
        r = s[3 * x + 2];
      }
      row[3 * x] = static_cast<char>(r);
      row[3 * x + 1] = static_cast<char>(g);
      row[3 * x + 2] = static_cast<char>(b);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  if (!out) throw EWriteError("cannot write " + path);
}

