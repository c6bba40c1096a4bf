// Text of TCanvas: Qt shapes and rasterises the glyphs into a coverage image
// of the visible part of the text cell; our raster code puts them on the
// surface, so clipping and every surface format behave as for the other
// drawing.

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/drawing/raster.h"

namespace {

// Larger heights are no text anyone reads and would make huge glyph images.
constexpr int kMaxPixelHeight = 4096;

// Qt fonts need a QGuiApplication; the cast also yields null for a plain QCoreApplication, so both
// cases raise instead of reaching QFont.
QFont ScreenFont(const TFontData& data) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    throw EInvalidGraphicOperation("Text needs the GUI application");
  QFont font(QString::fromUtf8(data.Name.data(), static_cast<qsizetype>(data.Name.size())));
  int64_t height = data.Height != 0 ? data.Height : TFontData::DefaultHeight();
  // The sign of the height is dropped, so -13 and 13 both give 13 pixels. The lower limit of 1
  // matters because Qt does not accept a pixel size of 0.
  font.setPixelSize(static_cast<int>(std::clamp<int64_t>(std::llabs(height), 1, kMaxPixelHeight)));
  font.setBold(data.Style.Contains(fsBold));
  font.setItalic(data.Style.Contains(fsItalic));
  font.setUnderline(data.Style.Contains(fsUnderline));
  font.setStrikeOut(data.Style.Contains(fsStrikeOut));
  return font;
}

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int TCanvas::TextWidth(const std::string& Text) {
  return QFontMetrics(ScreenFont(font_.Data())).horizontalAdvance(Utf8(Text));
}

// Depends on the font alone, so an empty Text still has a full line's height.
int TCanvas::TextHeight(const std::string& Text) { return QFontMetrics(ScreenFont(font_.Data())).height(); }

int TCanvas::TextAscent() { return QFontMetrics(ScreenFont(font_.Data())).ascent(); }

// The background goes down first, then the glyphs are blended over it one coverage value at a
// time.
void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  const QFont font = ScreenFont(font_.Data());
  const QFontMetrics metrics(font);
  const QString text = Utf8(Text);
  const int width = metrics.horizontalAdvance(text);
  // The far edges are added in 64 bits and held at INT32_MAX, so text placed near the limit does
  // not wrap to a negative edge.
  const TRect cell{X, Y, static_cast<int32_t>(std::min<int64_t>(int64_t{X} + width, INT32_MAX)),
                   static_cast<int32_t>(std::min<int64_t>(int64_t{Y} + metrics.height(), INT32_MAX))};
  TRaster raster = TCanvasAccess::Open(*this);
  // With any other brush style the surface stays visible between the glyphs.
  if (brush_.Style() == bsSolid) raster.FillRegion(TRegion(cell), TInk{ColorToRGB(brush_.Color()), pmCopy});
  // The image covers just the visible part of the cell, so a very long string does not need an
  // image of its full width.
  const TRect area = IntersectRect(cell, raster.Bounds());
  if (!area.IsEmpty() && !text.isEmpty()) {
    QImage coverage(area.Width(), area.Height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the alpha left here is read back as coverage.
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // drawText wants the baseline while Y is the top of the cell, hence the ascent. With X = -20
    // and area.Left = 0 the text starts 20 pixels left of the image, which cuts it off.
    painter.drawText(QPointF(double(X) - area.Left, double(Y) - area.Top + metrics.ascent()), text);
    painter.end();
    const uint32_t colour = ColorToRGB(font_.Color());
    for (int y = 0; y < area.Height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
      // The area is only a bounding box; Blend still rejects pixels that a non-rectangular clip
      // hides.
      for (int x = 0; x < area.Width(); ++x)
        raster.Blend(area.Left + x, area.Top + y, colour, static_cast<uint8_t>(qAlpha(line[x])));
    }
  }
  // The pen moves past the full text even when part or all of it was clipped.
  penPos_ = TPoint{cell.Right, Y};
  TCanvasAccess::Finish(*this, raster);
}
