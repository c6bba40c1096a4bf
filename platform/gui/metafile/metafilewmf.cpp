/*
 * Plays the records of a Windows metafile by decoding their packed 16-bit fields and passing them
 * to a TMetafilePlayer. PlayWmf walks the records and gives each to PlayWmfRecord, whose switch
 * either calls the player, adds an object to its table or sets a field of its state directly. The
 * helpers share one TRecordReader per record, and each read moves it on, so the order of the reads
 * is the record's layout and must not change. Record types the switch does not list are passed
 * over.
 */
#include "platform/gui/metafile/metafilewmf.h"

#include <cmath>
#include <vector>

#include "platform/gui/metafile/metafiledib.h"
#include "platform/gui/metafile/metafilereader.h"
#include "platform/gui/metafile/metafiletext.h"

using namespace gdi;

namespace {

enum : uint32_t {
  META_SAVEDC = 0x001E, META_CREATEPALETTE = 0x00F7, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107, META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E, META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0, META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D, META_CREATEREGION = 0x06FF, META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43
};

// Face names are at most 32 bytes.
constexpr size_t kFaceBytes = 32;

// Most WMF records store their parameters last to first.
TMfPoint PointYX(TRecordReader& r) {
  // Y needs its own statement: inside the braces X would be read first. The words 10, 20 give X =
  // 20, Y = 10.
  const double y = r.I16();
  return TMfPoint{double(r.I16()), y};
}

struct TCorners {
  TMfPoint A, B;
};
TCorners CornersBRTL(TRecordReader& r) {
  // The bottom right corner is stored first, so it is read into a local before the top left one.
  // The words 40, 30, 20, 10 give A = (10, 20) and B = (30, 40).
  const TMfPoint b = PointYX(r);
  return TCorners{PointYX(r), b};
}

std::vector<TMfPoint> Points(TRecordReader& r, size_t count) {
  // Asks for 4 bytes per point before the vector is sized, so that a count the record cannot back
  // does not lead to a large allocation.
  r.Need(count, 4);
  std::vector<TMfPoint> out(count);
  for (TMfPoint& p : out) {
    // Point lists hold X before Y, unlike the single points PointYX reads.
    p.X = r.I16();
    p.Y = r.I16();
  }
  return out;
}

void CreateWmfFont(TRecordReader& r, TMetafilePlayer& p) {
  TMfFont font;
  font.Height = r.I16();
  r.Skip(6);  // width, escapement, orientation
  font.Weight = r.I16();
  font.Italic = r.U8() != 0;
  font.Underline = r.U8() != 0;
  font.StrikeOut = r.U8() != 0;
  r.Skip(5);  // character set, precisions, quality, pitch and family
  // The name may be cut short by the end of the record, so the smaller of the two lengths is
  // taken; AnsiToUtf8 then drops what follows the NUL.
  font.Face = AnsiToUtf8(r.Bytes(std::min(r.Remaining(), kFaceBytes)));
  p.Objects().Add(font);
}

void ExtTextOut(TRecordReader& r, TMetafilePlayer& p) {
  const TMfPoint at = PointYX(r);
  const uint16_t length = r.U16(), options = r.U16();
  std::optional<TMfFrame> box;
  // The rectangle is in the record only when one of these options is set. Reading it regardless
  // would take the first 8 bytes of the text for it.
  if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
    // This rectangle is stored left, top, right, bottom, so CornersBRTL does not fit it.
    const double l = r.I16(), t = r.I16(), rt = r.I16(), b = r.I16();
    box = TMfFrame{l, t, rt, b};
  }
  const std::string text = AnsiToUtf8(r.Bytes(length));
  p.TextOut(at, text, options, box);
}

// Draws Dib's source rectangle into the destination. StretchDIBits counts
// the source from the bottom row of a bottom-up bitmap, blits from a device
// context count from the top.
void Blit(std::span<const uint8_t> dib, TMfPoint destOrg, TMfPoint destExt, int32_t xSrc, int32_t ySrc, int32_t wSrc,
          int32_t hSrc, bool fromBottom, TMetafilePlayer& p) {
  TBitmap bitmap;
  bool bottomUp = false;
  // A bitmap that cannot be decoded draws nothing.
  if (!DecodePackedDib(dib, bitmap, bottomUp)) return;
  // The source is counted from the bottom only when both hold: the rows are stored bottom-up and
  // the calling record counts that way. StretchDib passes true for the latter, the two blits
  // false.
  p.StretchBitmap(destOrg, destExt, bitmap, SourcePart(bitmap, bottomUp && fromBottom, xSrc, ySrc, wSrc, hSrc));
}

void StretchDib(TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(6);  // raster operation, colour usage
  const int32_t hSrc = r.I16(), wSrc = r.I16(), ySrc = r.I16(), xSrc = r.I16();
  const TMfPoint ext = PointYX(r), org = PointYX(r);
  // The bitmap is whatever follows the fixed fields, up to the record's end.
  Blit(r.Bytes(r.Remaining()), org, ext, xSrc, ySrc, wSrc, hSrc, true, p);
}

// The blits without a bitmap are one word shorter than their function's
// high byte says plus three, and fill with the brush.
bool HasBitmap(const TMetafileRecord& record) { return record.Bytes.size() / 2 != (record.Type >> 8) + 3; }

// The same record type comes in two layouts, told apart by HasBitmap from the record's size. For
// 0x0B41 the high byte is 11, so a record of exactly 14 words has no bitmap and goes to PatBlt;
// any other size is read as carrying one.
void DibStretchBlt(const TMetafileRecord& record, TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t rop = r.U32();
  const int32_t hSrc = r.I16(), wSrc = r.I16(), ySrc = r.I16(), xSrc = r.I16();
  if (!HasBitmap(record)) {
    // The layout without a bitmap has one unused word between the source and destination fields.
    r.Skip(2);
    const TMfPoint ext = PointYX(r), org = PointYX(r);
    p.PatBlt(org, ext, rop);
    return;
  }
  const TMfPoint ext = PointYX(r), org = PointYX(r);
  Blit(r.Bytes(r.Remaining()), org, ext, xSrc, ySrc, wSrc, hSrc, false, p);
}

void DibBitBlt(const TMetafileRecord& record, TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t rop = r.U32();
  const int32_t ySrc = r.I16(), xSrc = r.I16();
  // As in DibStretchBlt, the extra word comes before the destination and must be stepped over
  // before the points are read.
  if (!HasBitmap(record)) r.Skip(2);
  const TMfPoint ext = PointYX(r), org = PointYX(r);
  if (!HasBitmap(record)) {
    p.PatBlt(org, ext, rop);
    return;
  }
  // This record has no source size of its own; the destination extent serves for both. The casts
  // lose nothing, as the values came from 16-bit integers.
  Blit(r.Bytes(r.Remaining()), org, ext, xSrc, ySrc, static_cast<int32_t>(ext.X), static_cast<int32_t>(ext.Y), false,
       p);
}

// The sizes of all rings come first, then the points of all rings in one run. Sizes 3 and 4 make a
// total of 7 points, or 28 bytes, which are asked for before any ring is built.
void PolyPolygon(TRecordReader& r, TMetafilePlayer& p) {
  const uint16_t rings = r.U16();
  r.Need(rings, 2);
  std::vector<uint16_t> counts(rings);
  uint64_t total = 0;
  // Stores the size in c first, then adds it; the 64-bit sum cannot overflow with at most 65535
  // sizes of 16 bits.
  for (uint16_t& c : counts) total += c = r.U16();
  r.Need(total, 4);
  std::vector<std::vector<TMfPoint>> points;
  for (uint16_t c : counts) points.push_back(Points(r, c));
  p.PolyPolygon(points);
}

void PlayWmfRecord(const TMetafileRecord& record, TMetafilePlayer& p) {
  // Reading starts behind the record header, at the first parameter.
  TRecordReader r(record.Bytes, kWmfRecordHeader);
  TMfDcState& s = p.State();
  switch (record.Type) {
    case META_SETMAPMODE: p.SetMapMode(r.I16()); break;
    case META_SETWINDOWORG: p.SetWindowOrg(PointYX(r)); break;
    case META_SETWINDOWEXT: p.SetWindowExt(PointYX(r)); break;
    case META_SETVIEWPORTORG: p.SetViewportOrg(PointYX(r)); break;
    case META_SETVIEWPORTEXT: p.SetViewportExt(PointYX(r)); break;
    case META_OFFSETWINDOWORG: {
      const TMfPoint d = PointYX(r);
      // The offset is added to the current origin: from (100, 50), an offset of (10, -5) gives
      // (110, 45).
      p.SetWindowOrg(TMfPoint{s.WindowOrg.X + d.X, s.WindowOrg.Y + d.Y});
      break;
    }
    case META_OFFSETVIEWPORTORG: {
      const TMfPoint d = PointYX(r);
      p.SetViewportOrg(TMfPoint{s.ViewportOrg.X + d.X, s.ViewportOrg.Y + d.Y});
      break;
    }
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      // Each denominator precedes its numerator and the Y pair comes first, while the player's
      // calls take X first and the numerator before the denominator.
      const int32_t yDenom = r.I16(), yNum = r.I16(), xDenom = r.I16(), xNum = r.I16();
      if (record.Type == META_SCALEWINDOWEXT) p.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
      else p.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
      break;
    }
    case META_SAVEDC: p.SaveDC(); break;
    case META_RESTOREDC: p.RestoreDC(r.I16()); break;
    case META_CREATEPENINDIRECT: {
      TMfPen pen;
      pen.Style = PenStyleOf(r.U16());
      // The pen's width is stored as a point: X is the width, taken without its sign, and Y is
      // skipped.
      pen.Width = std::abs(r.I16());
      r.Skip(2);
      pen.Color = ColorRef(r.U32());
      p.Objects().Add(pen);
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      // Style and colour are read into locals because C++ leaves the order of evaluating call
      // arguments open; only the last read may stand inside the call.
      const uint16_t style = r.U16();
      const uint32_t color = r.U32();
      p.Objects().Add(BrushOf(style, color, r.U16()));
      break;
    }
    case META_CREATEFONTINDIRECT: CreateWmfFont(r, p); break;
    case META_CREATEPALETTE: case META_CREATEREGION: case META_CREATEPATTERNBRUSH: case META_DIBCREATEPATTERNBRUSH:
      // Later records name objects by their index in the table, so objects that are not drawn with
      // still need an entry, or the indexes after them would shift.
      p.Objects().Add(TMfPlaceholder{});
      break;
    case META_SELECTOBJECT: p.SelectObject(r.U16()); break;
    case META_DELETEOBJECT: p.DeleteObject(r.U16()); break;
    case META_SETTEXTCOLOR: s.TextColor = ColorRef(r.U32()); break;
    case META_SETBKCOLOR: s.BkColor = ColorRef(r.U32()); break;
    case META_SETBKMODE: {
      const uint16_t mode = r.U16();
      // A mode other than these two leaves the current one in force.
      if (mode == TRANSPARENT || mode == OPAQUE) s.BkMode = mode;
      break;
    }
    case META_SETPOLYFILLMODE: {
      const uint16_t mode = r.U16();
      if (mode == ALTERNATE || mode == WINDING) s.PolyFillMode = mode;
      break;
    }
    case META_SETROP2: s.Rop2 = r.U16(); break;
    case META_SETSTRETCHBLTMODE: s.StretchMode = r.U16(); break;
    case META_SETTEXTALIGN: s.TextAlign = r.U16(); break;
    case META_MOVETO: p.MoveTo(PointYX(r)); break;
    case META_LINETO: p.LineTo(PointYX(r)); break;
    case META_RECTANGLE: {
      const TCorners c = CornersBRTL(r);
      p.Rectangle(c.A, c.B);
      break;
    }
    case META_ELLIPSE: {
      const TCorners c = CornersBRTL(r);
      p.Ellipse(c.A, c.B);
      break;
    }
    case META_ROUNDRECT: {
      // The size of the corner ellipse comes before the rectangle.
      const TMfPoint corner = PointYX(r);
      const TCorners c = CornersBRTL(r);
      p.RoundRect(c.A, c.B, corner);
      break;
    }
    case META_POLYGON: p.Polygon(Points(r, r.U16())); break;
    case META_POLYLINE: p.Polyline(Points(r, r.U16())); break;
    case META_POLYPOLYGON: PolyPolygon(r, p); break;
    case META_TEXTOUT: {
      const uint16_t length = r.U16();
      const std::string text = AnsiToUtf8(r.Bytes(length));
      // Text is padded to a whole word, and the position follows it: 5 characters take 6 bytes.
      // Without the skip an odd length would misalign the point.
      r.Skip(length % 2);
      p.TextOut(PointYX(r), text, 0, std::nullopt);
      break;
    }
    case META_EXTTEXTOUT: ExtTextOut(r, p); break;
    case META_STRETCHDIB: StretchDib(r, p); break;
    case META_DIBSTRETCHBLT: DibStretchBlt(record, r, p); break;
    case META_DIBBITBLT: DibBitBlt(record, r, p); break;
    case META_PATBLT: {
      const uint32_t rop = r.U32();
      const TMfPoint ext = PointYX(r), org = PointYX(r);
      p.PatBlt(org, ext, rop);
      break;
    }
    case META_INTERSECTCLIPRECT: {
      const TCorners c = CornersBRTL(r);
      p.IntersectClipRect(c.A, c.B);
      break;
    }
    case META_EXCLUDECLIPRECT: {
      const TCorners c = CornersBRTL(r);
      p.ExcludeClipRect(c.A, c.B);
      break;
    }
  }
}

}  // namespace

// Maps the header's window onto the frame: with a window 1000 wide and a frame from 20 to 220, the
// viewport starts at 20 and is 200 wide, so a logical unit covers 0.2 of a frame unit.
TMfDcState WmfInitialState(const TMetafileHeader& Header) {
  TMfDcState s;
  s.MapMode = MM_ANISOTROPIC;
  s.WindowOrg = Header.WindowOrg;
  s.WindowExt = Header.WindowExt;
  s.ViewportOrg = TMfPoint{Header.Frame.Left, Header.Frame.Top};
  s.ViewportExt = TMfPoint{Header.Frame.Right - Header.Frame.Left, Header.Frame.Bottom - Header.Frame.Top};
  return s;
}

// Uses only FirstRecord of the header and does not set the state WmfInitialState returns. The try
// block lies inside the loop so that an overrun ends one record, not the picture; what the record
// did before the overrun stays.
void PlayWmf(std::span<const uint8_t> Data, const TMetafileHeader& Header, TMetafilePlayer& Player) {
  TRecordWalker walker(Data, Header.FirstRecord, TRecordWalker::TKind::Wmf);
  TMetafileRecord record;
  while (walker.Next(record)) {
    try {
      PlayWmfRecord(record, Player);
    } catch (const TRecordOverrun&) {
      // A record too short for its fields draws nothing; the next one may.
    }
  }
}
