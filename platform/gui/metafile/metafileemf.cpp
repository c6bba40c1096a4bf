/*
 * Plays the records of an enhanced metafile by turning each one into calls on a TMetafilePlayer.
 * PlayEmf walks the data and hands each record to Play, which puts a TRecordReader just past the
 * record header and branches on the type. The helpers read the longer layouts in the order the
 * fields are stored, so the order of the reads is part of the format. Nothing is remembered here
 * between records: the drawing state and the object table belong to the player. A record that runs
 * out of bytes throws TRecordOverrun, which PlayEmf catches before going on to the next one.
 */
#include "platform/gui/metafile/metafileemf.h"

#include <cmath>
#include <vector>

#include "platform/gui/metafile/metafiledib.h"
#include "platform/gui/metafile/metafilereader.h"
#include "platform/gui/metafile/metafiletext.h"

using namespace gdi;

namespace {

// Names without a value count up from the one before, so an explicit number restarts the count
// after a gap: EMR_SETTEXTCOLOR is 24 and EMR_SETBKCOLOR 25. The order matters, since Poly and
// PolyPoly compare these values and Poly also subtracts them.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO, EMR_POLYPOLYLINE,
  EMR_POLYPOLYGON, EMR_SETWINDOWEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTEXTEX, EMR_SETVIEWPORTORGEX,
  EMR_SETMAPMODE = 17, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE, EMR_SETTEXTALIGN,
  EMR_SETTEXTCOLOR = 24, EMR_SETBKCOLOR, EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29, EMR_INTERSECTCLIPRECT,
  EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX, EMR_SAVEDC, EMR_RESTOREDC, EMR_SETWORLDTRANSFORM,
  EMR_MODIFYWORLDTRANSFORM, EMR_SELECTOBJECT, EMR_CREATEPEN, EMR_CREATEBRUSHINDIRECT, EMR_DELETEOBJECT,
  EMR_ELLIPSE = 42, EMR_RECTANGLE, EMR_ROUNDRECT, EMR_CREATEPALETTE = 49, EMR_LINETO = 54, EMR_BEGINPATH = 59,
  EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH, EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH, EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT, EMR_STRETCHBLT, EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW, EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16,
  EMR_POLYBEZIERTO16, EMR_POLYLINETO16, EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16, EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT, EMR_EXTCREATEPEN
};

constexpr size_t kBounds = 16;          // the rclBounds most drawing records start with
constexpr size_t kRegionHeader = 32;    // RGNDATAHEADER
// Counted in UTF-16 units, so the name takes up to 64 bytes.
constexpr size_t kFaceUnits = 32;       // LOGFONTW face name
constexpr uint32_t kGeometricPen = 0x10000;

TMfPoint Point32(TRecordReader& r) {
  const double x = r.I32();
  return TMfPoint{x, double(r.I32())};
}

TMfPoint Point16(TRecordReader& r) {
  const double x = r.I16();
  return TMfPoint{x, double(r.I16())};
}

TMfFrame Rect32(TRecordReader& r) {
  const TMfPoint a = Point32(r), b = Point32(r);
  return TMfFrame{a.X, a.Y, b.X, b.Y};
}

std::vector<TMfPoint> Points(TRecordReader& r, uint64_t count, bool small) {
  // Asked before the vector is sized, so that a count the record has no bytes for does not drive
  // the allocation; a point takes 4 bytes in 16-bit form and 8 in 32-bit form.
  r.Need(count, small ? 4 : 8);
  std::vector<TMfPoint> out(static_cast<size_t>(count));
  for (TMfPoint& p : out) p = small ? Point16(r) : Point32(r);
  return out;
}

// The bytes of a record at an offset from its start, as its offset and size fields say.
std::span<const uint8_t> Slice(const TMetafileRecord& record, uint32_t offset, uint32_t size) {
  // Compares against the bytes left after offset rather than adding the two 32-bit values, which
  // could wrap: offset 0xFFFFFFFC plus size 8 would come out as 4. The first test keeps the
  // subtraction from going below zero.
  if (offset > record.Bytes.size() || size > record.Bytes.size() - offset) throw TRecordOverrun{};
  return record.Bytes.subspan(offset, size);
}

void Poly(uint32_t type, TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(kBounds);
  const bool small = type >= EMR_POLYBEZIER16;
  const std::vector<TMfPoint> points = Points(r, r.U32(), small);
  // The five 16-bit types are numbered from 85 in the same order as the 32-bit ones from 2, so one
  // switch serves both: EMR_POLYGON16 is 86, and 86 - 85 + 2 gives 3, EMR_POLYGON.
  switch (small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type) {
    case EMR_POLYBEZIER: p.PolyBezier(points); break;
    case EMR_POLYGON: p.Polygon(points); break;
    case EMR_POLYLINE: p.Polyline(points); break;
    case EMR_POLYBEZIERTO: p.PolyBezierTo(points); break;
    case EMR_POLYLINETO: p.PolylineTo(points); break;
  }
}

void PolyPoly(uint32_t type, TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(kBounds);
  const uint32_t count = r.U32(), total = r.U32();
  r.Need(count, 4);
  std::vector<uint32_t> counts(count);
  uint64_t sum = 0;
  // The 64-bit sum cannot wrap, even with 2^32 - 1 counts of the largest 32-bit value.
  for (uint32_t& c : counts) sum += c = r.U32();
  // A sum below the total is accepted, and the points left over are not read.
  if (sum > total) throw TRecordOverrun{};
  const bool small = type >= EMR_POLYPOLYLINE16;
  r.Need(sum, small ? 4 : 8);
  std::vector<std::vector<TMfPoint>> figures;
  for (uint32_t c : counts) figures.push_back(Points(r, c, small));
  if (type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16) p.PolyPolygon(figures);
  else p.PolyPolyline(figures);
}

void CreateFont(TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t index = r.U32();
  TMfFont font;
  font.Height = r.I32();
  r.Skip(12);  // width, escapement, orientation
  font.Weight = r.I32();
  font.Italic = r.U8() != 0;
  font.Underline = r.U8() != 0;
  font.StrikeOut = r.U8() != 0;
  r.Skip(5);  // character set, precisions, quality, pitch and family
  font.Face = Utf16ToUtf8(r.Bytes(std::min(r.Remaining(), kFaceUnits * 2)), kFaceUnits);
  p.Objects().Put(index, font);
}

void CreatePen(TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t index = r.U32(), style = r.U32();
  TMfPen pen;
  pen.Style = PenStyleOf(style);
  pen.Width = std::abs(r.I32());
  r.Skip(4);
  pen.Color = ColorRef(r.U32());
  p.Objects().Put(index, pen);
}

void ExtCreatePen(TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t index = r.U32();
  r.Skip(16);  // the pattern bitmap's place
  const uint32_t style = r.U32(), width = r.U32(), brushStyle = r.U32(), color = r.U32();
  TMfPen pen;
  // A brush that draws nothing makes the pen invisible whatever its line style; the player's
  // Stroke tests for psClear.
  pen.Style = BrushOf(brushStyle, color, 0).Style == bsClear ? psClear : PenStyleOf(style);
  // A cosmetic pen is drawn one pixel wide, so the width read here then has no effect.
  pen.Cosmetic = !(style & kGeometricPen);
  pen.Width = width;
  pen.Color = ColorRef(color);
  p.Objects().Put(index, pen);
}

void TextOut(const TMetafileRecord& record, TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(kBounds + 12);  // bounds, graphics mode, scales
  const TMfPoint at = Point32(r);
  const uint32_t count = r.U32(), offset = r.U32(), options = r.U32();
  std::optional<TMfFrame> box;
  // The rectangle is present unless ETO_NO_RECT is set. It is kept only when an option uses it, so
  // an empty box tells the player there is nothing to fill or clip.
  if (!(options & ETO_NO_RECT)) {
    const TMfFrame rect = Rect32(r);
    if (options & (ETO_OPAQUE | ETO_CLIPPED)) box = rect;
  }
  std::string text;
  if (record.Type == EMR_EXTTEXTOUTW) {
    // Doubling a larger count would wrap in 32 bits: 0x80000000 characters would ask Slice for 0
    // bytes.
    if (count > UINT32_MAX / 2) throw TRecordOverrun{};
    // The string is found by its offset from the start of the record, not at the reader's
    // position.
    text = Utf16ToUtf8(Slice(record, offset, count * 2), count);
  } else {
    text = AnsiToUtf8(Slice(record, offset, count));
  }
  p.TextOut(at, text, options, box);
}

// Draws the record's bitmap; StretchDIBits counts the source from the
// bottom row of a bottom-up bitmap, blits from a device context from the top.
void Blit(const TMetafileRecord& record, uint32_t offInfo, uint32_t infoSize, uint32_t offBits, uint32_t bitsSize,
          TMfPoint org, TMfPoint ext, int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, bool fromBottom,
          TMetafilePlayer& p) {
  TBitmap bitmap;
  bool bottomUp = false;
  if (!DecodeDib(Slice(record, offInfo, infoSize), Slice(record, offBits, bitsSize), bitmap, bottomUp)) return;
  p.StretchBitmap(org, ext, bitmap, SourcePart(bitmap, bottomUp && fromBottom, xSrc, ySrc, wSrc, hSrc));
}

void BitBlt(const TMetafileRecord& record, TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(kBounds);
  const TMfPoint org = Point32(r), ext = Point32(r);
  const uint32_t rop = r.U32();
  const int32_t xSrc = r.I32(), ySrc = r.I32();
  r.Skip(24 + 8);  // source transform, background colour, colour usage
  const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
  // BitBlt has no source size of its own, so the destination size is taken for it; the cast is
  // exact because the values were read as 32-bit integers. StretchBlt carries its source size in
  // two fields after the bitmap offsets, which is why they are read last.
  int32_t wSrc = static_cast<int32_t>(ext.X), hSrc = static_cast<int32_t>(ext.Y);
  if (record.Type == EMR_STRETCHBLT) wSrc = r.I32(), hSrc = r.I32();
  // No bitmap header means no source, so the raster operation works on the destination with the
  // brush alone. With a bitmap, rop is not passed on.
  if (infoSize == 0) p.PatBlt(org, ext, rop);
  else Blit(record, offInfo, infoSize, offBits, bitsSize, org, ext, xSrc, ySrc, wSrc, hSrc, false, p);
}

void StretchDibits(const TMetafileRecord& record, TRecordReader& r, TMetafilePlayer& p) {
  r.Skip(kBounds);
  const TMfPoint org = Point32(r);
  const int32_t xSrc = r.I32(), ySrc = r.I32(), wSrc = r.I32(), hSrc = r.I32();
  const uint32_t offInfo = r.U32(), infoSize = r.U32(), offBits = r.U32(), bitsSize = r.U32();
  r.Skip(8);  // colour usage, raster operation
  const TMfPoint ext = Point32(r);
  Blit(record, offInfo, infoSize, offBits, bitsSize, org, ext, xSrc, ySrc, wSrc, hSrc, true, p);
}

void SelectClipRegion(TRecordReader& r, TMetafilePlayer& p) {
  const uint32_t size = r.U32();
  const int mode = static_cast<int>(r.U32());
  std::vector<TMfFrame> rects;
  // Less than a region header leaves the list empty; with RGN_COPY the player takes that as
  // removing the clip.
  if (size >= kRegionHeader) {
    r.Skip(8);  // header size, type
    const uint32_t count = r.U32();
    // 12 bytes of the header are read by now, so 20 remain before the first rectangle.
    r.Skip(kRegionHeader - 12);
    r.Need(count, 16);
    for (uint32_t i = 0; i < count; ++i) rects.push_back(Rect32(r));
  }
  p.CombineClipRects(rects, mode);
}

// Types without a case are skipped, among them EMR_HEADER, which is the first record walked. Where
// several fields are needed they are read in statements before the call, since C++ does not fix
// the order in which function arguments are evaluated.
void Play(const TMetafileRecord& record, TMetafilePlayer& p) {
  // record.Bytes includes the header, which is what lets Slice count offsets from the record's
  // start.
  TRecordReader r(record.Bytes, kEmfRecordHeader);
  TMfDcState& s = p.State();
  switch (record.Type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO: case EMR_POLYLINETO:
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16:
      Poly(record.Type, r, p);
      break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16:
      PolyPoly(record.Type, r, p);
      break;
    case EMR_SETWINDOWEXTEX: p.SetWindowExt(Point32(r)); break;
    case EMR_SETWINDOWORGEX: p.SetWindowOrg(Point32(r)); break;
    case EMR_SETVIEWPORTEXTEX: p.SetViewportExt(Point32(r)); break;
    case EMR_SETVIEWPORTORGEX: p.SetViewportOrg(Point32(r)); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      const int32_t xNum = r.I32(), xDenom = r.I32(), yNum = r.I32(), yDenom = r.I32();
      if (record.Type == EMR_SCALEWINDOWEXTEX) p.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
      else p.ScaleViewportExt(xNum, xDenom, yNum, yDenom);
      break;
    }
    case EMR_SETMAPMODE: p.SetMapMode(r.I32()); break;
    case EMR_SETBKMODE: {
      const uint32_t mode = r.U32();
      // A value other than these two leaves the earlier mode in place; the fill mode below is
      // treated alike.
      if (mode == TRANSPARENT || mode == OPAQUE) s.BkMode = static_cast<int>(mode);
      break;
    }
    case EMR_SETPOLYFILLMODE: {
      const uint32_t mode = r.U32();
      if (mode == ALTERNATE || mode == WINDING) s.PolyFillMode = static_cast<int>(mode);
      break;
    }
    case EMR_SETROP2: s.Rop2 = r.I32(); break;
    case EMR_SETSTRETCHBLTMODE: s.StretchMode = r.I32(); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.U32(); break;
    case EMR_SETTEXTCOLOR: s.TextColor = ColorRef(r.U32()); break;
    case EMR_SETBKCOLOR: s.BkColor = ColorRef(r.U32()); break;
    case EMR_MOVETOEX: p.MoveTo(Point32(r)); break;
    case EMR_LINETO: p.LineTo(Point32(r)); break;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT: {
      const TMfFrame c = Rect32(r);
      if (record.Type == EMR_EXCLUDECLIPRECT) p.ExcludeClipRect(TMfPoint{c.Left, c.Top}, TMfPoint{c.Right, c.Bottom});
      else p.IntersectClipRect(TMfPoint{c.Left, c.Top}, TMfPoint{c.Right, c.Bottom});
      break;
    }
    case EMR_SAVEDC: p.SaveDC(); break;
    case EMR_RESTOREDC: p.RestoreDC(r.I32()); break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
      TXForm x;
      x.M11 = r.F32(), x.M12 = r.F32(), x.M21 = r.F32(), x.M22 = r.F32(), x.Dx = r.F32(), x.Dy = r.F32();
      // Mode 4 replaces the matrix, so setting needs no method of its own; the modify record has
      // its mode after the six matrix values.
      p.ModifyWorldTransform(x, record.Type == EMR_SETWORLDTRANSFORM ? 4 : r.U32());
      break;
    }
    case EMR_SELECTOBJECT: p.SelectObject(r.U32()); break;
    case EMR_DELETEOBJECT: p.DeleteObject(r.U32()); break;
    case EMR_CREATEPEN: CreatePen(r, p); break;
    case EMR_EXTCREATEPEN: ExtCreatePen(r, p); break;
    case EMR_CREATEBRUSHINDIRECT: {
      const uint32_t index = r.U32(), style = r.U32(), color = r.U32();
      p.Objects().Put(index, BrushOf(style, color, r.U32()));
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r, p); break;
    case EMR_CREATEPALETTE: case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT:
      p.Objects().Put(r.U32(), TMfPlaceholder{});
      break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
      const TMfFrame c = Rect32(r);
      if (record.Type == EMR_RECTANGLE) p.Rectangle(TMfPoint{c.Left, c.Top}, TMfPoint{c.Right, c.Bottom});
      else p.Ellipse(TMfPoint{c.Left, c.Top}, TMfPoint{c.Right, c.Bottom});
      break;
    }
    case EMR_ROUNDRECT: {
      const TMfFrame c = Rect32(r);
      p.RoundRect(TMfPoint{c.Left, c.Top}, TMfPoint{c.Right, c.Bottom}, Point32(r));
      break;
    }
    case EMR_BEGINPATH: p.BeginPath(); break;
    case EMR_ENDPATH: p.EndPath(); break;
    case EMR_CLOSEFIGURE: p.CloseFigure(); break;
    case EMR_FILLPATH: p.FillPath(); break;
    case EMR_STROKEPATH: p.StrokePath(); break;
    case EMR_STROKEANDFILLPATH: p.StrokeAndFillPath(); break;
    case EMR_ABORTPATH: p.AbortPath(); break;
    case EMR_SELECTCLIPPATH: p.SelectClipPath(r.I32()); break;
    case EMR_EXTSELECTCLIPRGN: SelectClipRegion(r, p); break;
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: TextOut(record, r, p); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: BitBlt(record, r, p); break;
    case EMR_STRETCHDIBITS: StretchDibits(record, r, p); break;
  }
}

}  // namespace

void PlayEmf(std::span<const uint8_t> Data, const TMetafileHeader& Header, TMetafilePlayer& Player) {
  TRecordWalker walker(Data, Header.FirstRecord, TRecordWalker::TKind::Emf);
  TMetafileRecord record;
  while (walker.Next(record)) {
    try {
      Play(record, Player);
    } catch (const TRecordOverrun&) {
      // A record too short for its fields draws nothing; the next one may.
    }
  }
}
