// The first image of ICO data as a TIcon: the colour image as the ICO reader
// gives it, and the AND mask stored behind its rows.

#include <algorithm>

#include "formats/bmp_dib.h"
#include "formats/ico.h"
#include "platform/core/byteorder.h"
#include "platform/core/streams.h"
#include "platform/graphics/icon.h"

void LoadIconFromIcoStream(TIcon& Icon, TStream& S) {
  const int64_t start = S.Position();
  TIOParamsVals params;
  params.IcoImageIndex = 0;
  IcoReadStream(S, Icon.Image, params, false);
  Icon.Mask.SetPixelFormat(pf1bit);
  Icon.Mask.SetSize(0, 0);

  uint8_t entry[16] = {};
  S.Seek(start + 6, TSeekOrigin::soBeginning);
  if (S.Read(entry, sizeof entry) != sizeof entry) return;
  const int64_t imageStart = start + LoadLE32(entry + 12);
  uint8_t ih[TBitmapInfoHeader::kSize] = {};
  S.Seek(imageStart, TSeekOrigin::soBeginning);
  // PNG images (no header size of 40) carry no mask.
  if (S.Read(ih, sizeof ih) != sizeof ih || LoadLE32(ih) < TBitmapInfoHeader::kSize || LoadLE32(ih + 16) != 0) return;
  const int width = Icon.Image.Width(), height = Icon.Image.Height();
  const int bits = LoadLE16(ih + 14);
  if (width <= 0 || height <= 0 || bits <= 0) return;
  // The colour table as the ICO reader sizes it, then the colour rows.
  const int64_t table = bits > 8 ? 0 : entry[2] ? entry[2] : int64_t{1} << bits;
  const int64_t colourRows = (int64_t{width} * bits + 31) / 32 * 4 * height;
  const int64_t maskRow = (int64_t{width} + 31) / 32 * 4;
  S.Seek(imageStart + LoadLE32(ih) + table * 4 + colourRows, TSeekOrigin::soBeginning);
  std::vector<uint8_t> rows(static_cast<size_t>(maskRow * height));
  if (S.Read(rows.data(), static_cast<int64_t>(rows.size())) != static_cast<int64_t>(rows.size())) return;
  Icon.Mask.SetSize(width, height);
  // Stored bottom row first, as the bitmap keeps its rows.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.begin() + static_cast<ptrdiff_t>(maskRow * (height - 1 - y)), Icon.Mask.RowBytes(),
                Icon.Mask.ScanLine(y));
}
