/*
 * Tells EMF from WMF data, checks the header and works out what playback needs: where the records
 * start, how many object slots there are, the picture's size in 0.01 mm and its frame in reference
 * units. ReadMetafileHeader picks ReadEmf or ReadWmf. A placeable WMF states its size in its extra
 * header, while for a plain one SizePlainWmf walks the records until the window is known. Data
 * that fails a check ends in Invalid, which throws, so a returned header has a size above zero.
 */
#include "platform/gui/metafile/metafileheader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/gui/metafile/metafilereader.h"
#include "platform/gui/metafile/metafilestate.h"

using namespace gdi;

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kEmfHeaderMin = 88;
constexpr size_t kEmfHeaderWithMicrometres = 108;
constexpr uint32_t kEmfHeaderType = 1;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Metafile is not valid"); }

// NaN and negative values become 0, which the callers then reject as no size; the upper clamp
// keeps the cast in range.
int32_t Clamp32(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), 0.0, double(INT32_MAX)));
}

bool PlainWmfHeaderAt(std::span<const uint8_t> data, size_t at) {
  if (data.size() < at + kWmfHeaderSize) return false;
  const uint8_t* p = data.data() + at;
  const uint16_t type = LoadLE16(p), headerWords = LoadLE16(p + 2), version = LoadLE16(p + 4);
  return (type == 1 || type == 2) && headerWords == kWmfHeaderSize / 2 && (version == 0x0100 || version == 0x0300);
}

// Logical units per inch of a plain WMF's window under a mapping mode: the
// fixed modes say it; otherwise a unit is a pixel of the screen the picture
// was made for, taken as 96 per inch.
double UnitsPerInch(int mapMode) {
  switch (mapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 96;
  }
}

// A plain WMF is as big as the window its records set up: its first
// SetWindowOrg and SetWindowExt, in the mapping mode set before them.
void SizePlainWmf(std::span<const uint8_t> data, TMetafileHeader& h) {
  bool haveExt = false, haveOrg = false;
  int mapMode = MM_TEXT;
  TRecordWalker walker(data, h.FirstRecord, TRecordWalker::TKind::Wmf);
  TMetafileRecord record;
  while (!(haveExt && haveOrg) && walker.Next(record)) {
    TRecordReader r(record.Bytes, kWmfRecordHeader);
    try {
      switch (record.Type) {
        case 0x0103: if (!haveExt) mapMode = r.U16(); break;           // SetMapMode
        case 0x020B:                                                     // SetWindowOrg
          if (!haveOrg) {
            // WMF stores these pairs with y first. The flag is set after both reads, so a record
            // cut short does not count and a later one can still give the value.
            h.WindowOrg.Y = r.I16();
            h.WindowOrg.X = r.I16();
            haveOrg = true;
          }
          break;
        case 0x020C:                                                     // SetWindowExt
          if (!haveExt) {
            h.WindowExt.Y = r.I16();
            h.WindowExt.X = r.I16();
            haveExt = true;
          }
          break;
      }
    } catch (const TRecordOverrun&) {
    }
  }
  // The origin may be missing and stays at its default of (0, 0); the extent may not, as the size
  // comes from it.
  if (!haveExt || h.WindowExt.X == 0 || h.WindowExt.Y == 0) Invalid();
  const double perInch = UnitsPerInch(mapMode);
  h.UnitsPerMmX = h.UnitsPerMmY = perInch / 25.4;
  // Units to inches to 0.01 mm: 960 units at 96 per inch give 25400, which is 254 mm.
  h.MMWidth = Clamp32(std::fabs(h.WindowExt.X) * 2540 / perInch);
  h.MMHeight = Clamp32(std::fabs(h.WindowExt.Y) * 2540 / perInch);
}

void ReadWmf(std::span<const uint8_t> data, TMetafileHeader& h) {
  // The caller has made sure of at least 18 bytes, so the key can be read.
  const bool placeable = LoadLE32(data.data()) == kPlaceableKey;
  h.FirstRecord = placeable ? kPlaceableSize : 0;
  if (!PlainWmfHeaderAt(data, h.FirstRecord)) Invalid();
  h.ObjectSlots = LoadLE16(data.data() + h.FirstRecord + 10);
  h.FirstRecord += kWmfHeaderSize;
  if (placeable) {
    const uint8_t* p = data.data() + 6;
    const int16_t left = static_cast<int16_t>(LoadLE16(p)), top = static_cast<int16_t>(LoadLE16(p + 2));
    const int16_t right = static_cast<int16_t>(LoadLE16(p + 4)), bottom = static_cast<int16_t>(LoadLE16(p + 6));
    h.Inch = LoadLE16(p + 8);
    h.WindowOrg = TMfPoint{double(left), double(top)};
    // The sign is kept, so a box with right less than left stays mirrored; the sizes below use the
    // absolute value.
    h.WindowExt = TMfPoint{double(right) - left, double(bottom) - top};
    if (h.Inch == 0 || h.WindowExt.X == 0 || h.WindowExt.Y == 0) Invalid();
    h.UnitsPerMmX = h.UnitsPerMmY = h.Inch / 25.4;
    h.MMWidth = Clamp32(std::fabs(h.WindowExt.X) * 2540 / h.Inch);
    h.MMHeight = Clamp32(std::fabs(h.WindowExt.Y) * 2540 / h.Inch);
  } else {
    SizePlainWmf(data, h);
  }
  if (h.MMWidth == 0 || h.MMHeight == 0) Invalid();
  h.Frame = TMfFrame{0, 0, std::fabs(h.WindowExt.X), std::fabs(h.WindowExt.Y)};
}

void ReadEmf(std::span<const uint8_t> data, TMetafileHeader& h) {
  h.Enhanced = true;
  const uint8_t* p = data.data();
  const uint32_t headerSize = LoadLE32(p + 4);
  // Bounds the reads below: the caller guarantees 88 bytes, and the micrometre fields are used
  // only when the header claims the 108 bytes they end at.
  if (headerSize < kEmfHeaderMin || headerSize > data.size() || headerSize % 4 != 0) Invalid();
  auto i32 = [&](size_t at) { return static_cast<int32_t>(LoadLE32(p + at)); };
  const int32_t boundsL = i32(8), boundsT = i32(12), boundsR = i32(16), boundsB = i32(20);
  const int32_t frameL = i32(24), frameT = i32(28), frameR = i32(32), frameB = i32(36);
  h.ObjectSlots = LoadLE16(p + 56);
  const int32_t deviceX = i32(72), deviceY = i32(76);
  double deviceMmX = i32(80), deviceMmY = i32(84);
  if (headerSize >= kEmfHeaderWithMicrometres && i32(100) > 0 && i32(104) > 0) {
    deviceMmX = i32(100) / 1000.0;
    deviceMmY = i32(104) / 1000.0;
  }
  // Otherwise the default of 96 units per inch from the struct stays.
  if (deviceX > 0 && deviceY > 0 && deviceMmX > 0 && deviceMmY > 0) {
    h.UnitsPerMmX = deviceX / deviceMmX;
    h.UnitsPerMmY = deviceY / deviceMmY;
  }
  // Subtracted as doubles, since two 32-bit edges can be further apart than int32_t holds.
  const double frameW = double(frameR) - frameL, frameH = double(frameB) - frameT;
  if (frameW > 0 && frameH > 0) {
    h.MMWidth = Clamp32(frameW);
    h.MMHeight = Clamp32(frameH);
    // The frame is in 0.01 mm, hence the division by 100: 2540 at 96 units per inch becomes 96
    // units.
    h.Frame = TMfFrame{frameL * h.UnitsPerMmX / 100, frameT * h.UnitsPerMmY / 100, frameR * h.UnitsPerMmX / 100,
                       frameB * h.UnitsPerMmY / 100};
  } else {
    // No frame: the bounds, which count both edges, on the reference device.
    const double w = double(boundsR) - boundsL + 1, hgt = double(boundsB) - boundsT + 1;
    if (!(w > 0 && hgt > 0)) Invalid();
    h.MMWidth = Clamp32(w * 100 / h.UnitsPerMmX);
    h.MMHeight = Clamp32(hgt * 100 / h.UnitsPerMmY);
    h.Frame = TMfFrame{double(boundsL), double(boundsT), double(boundsL) + w, double(boundsT) + hgt};
  }
  if (h.MMWidth == 0 || h.MMHeight == 0) Invalid();
  // An EMF header is itself a record, so the walk starts with it.
  h.FirstRecord = 0;
}

}  // namespace

TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> Data) {
  TMetafileHeader h;
  // Tested first. A plain WMF may also begin with 1, but its next 16 bits hold the header size 9,
  // so the 32-bit value is 0x00090001 and does not match.
  if (Data.size() >= kEmfHeaderMin && LoadLE32(Data.data()) == kEmfHeaderType &&
      LoadLE32(Data.data() + 40) == kEmfSignature)
    ReadEmf(Data, h);
  else if (Data.size() >= kPlaceableSize + kWmfHeaderSize || PlainWmfHeaderAt(Data, 0))
    ReadWmf(Data, h);
  else
    Invalid();
  return h;
}
