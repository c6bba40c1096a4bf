/*
 * Paints eight 32 by 32 cursors from vector paths and stores them under consecutive numbers. Draw
 * hands each paint function a transparent canvas, and the shapes go through Outline or Shape to
 * get their halo. The order of the array in LoadViewCursors decides the numbers, and its length
 * must agree with the loop's count.
 */
#include "platform/gui/window/viewcursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "platform/gui/window/screen.h"

namespace {

constexpr int kFirstViewCursor = 1778;

// Black strokes over a white halo, so the cursor shows on any picture.
void Outline(QPainter& p, const QPainterPath& path, qreal width) {
  // Two units wider than the black stroke, which leaves one of white on either side; it has to be
  // painted first.
  p.strokePath(path, QPen(Qt::white, width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.strokePath(path, QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void Shape(QPainter& p, const QPainterPath& path, const QColor& fill) {
  Outline(p, path, 1.5);
  // The fill covers the inner half of the outline, so the black edge is stroked again after it.
  p.fillPath(path, fill);
  p.strokePath(path, QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

QPainterPath Line(QPointF a, QPointF b) {
  QPainterPath path(a);
  path.lineTo(b);
  return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

void Magnifier(QPainter& p, bool plus) {
  Outline(p, Line({19, 19}, {28, 28}), 4);
  QPainterPath lens;
  lens.addEllipse(QPointF(12, 12), 8, 8);
  // Painted after the handle, so that the white lens covers the handle's rounded end.
  Shape(p, lens, Qt::white);
  QPainterPath sign = Line({8, 12}, {16, 12});
  if (plus) sign.addPath(Line({12, 8}, {12, 16}));
  p.strokePath(sign, QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
}

void Cross(QPainter& p, qreal reach, qreal gap) {
  QPainterPath arms;
  // The centre of pixel 15: a stroke one unit wide fills exactly that row and column, in line with
  // the hot spot (15, 15).
  const QPointF c(15.5, 15.5);
  for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
    arms.addPath(Line(c + d * gap, c + d * reach));
  Outline(p, arms, 1);
}

void Eraser(QPainter& p) {
  const QPointF a(2, 21), b(14, 9), c(24, 19), d(12, 31);
  Shape(p, Polygon({a, b, c, d}), Qt::white);
  // The rubber end, darker.
  const QPointF e = a + (b - a) * 0.4, f = d + (c - d) * 0.4;
  // The split lies 40% along the two long sides, with e at (6.8, 16.2) and f at (16.8, 26.2). The
  // hot spot (7, 26) is the middle of the edge from a to d.
  Shape(p, Polygon({a, e, f, d}), QColor(160, 160, 160));
}

void Hand(QPainter& p) {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(9, 14, 15, 14), 4, 4);
  const qreal tops[] = {6, 4, 5, 8};
  for (int i = 0; i < 4; ++i) hand.addRoundedRect(QRectF(9 + i * 3.75, tops[i], 3.5, 18 - tops[i]), 1.7, 1.7);
  QPainterPath thumb;
  thumb.addRoundedRect(QRectF(-2, -1.75, 9, 3.5), 1.7, 1.7);
  // The rotation applies first, about the thumb's own origin, and then the move to (6, 16).
  hand.addPath(QTransform().translate(6, 16).rotate(40).map(thumb));
  // Merges the overlapping palm, fingers and thumb; otherwise their inner edges would be stroked
  // too.
  Shape(p, hand.simplified(), Qt::white);
}

void Pen(QPainter& p) {
  Shape(p, Polygon({{2, 29}, {5, 21}, {23, 3}, {28, 8}, {10, 26}}), Qt::white);
  p.fillPath(Polygon({{2, 29}, {3.5, 25}, {6, 27.5}}), Qt::black);
}

QCursor Draw(void (*paint)(QPainter&), int hotX, int hotY) {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is converted.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
  }
  return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

}  // namespace

void LoadViewCursors() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  const QCursor cursors[] = {
      Draw([](QPainter& p) { Magnifier(p, false); }, 12, 12),  // ZOOMMENO
      Draw([](QPainter& p) { Magnifier(p, true); }, 12, 12),   // ZOOMPIU
      Draw([](QPainter& p) { Cross(p, 14, 0); }, 15, 15),      // CROCE
      Draw(Eraser, 7, 26),                                      // GOMMA
      Draw(Hand, 16, 16),                                       // MANO
      Draw(Pen, 2, 29),                                         // PENNA
      Draw([](QPainter& p) { Cross(p, 14, 4); }, 15, 15),      // CROCE1
      Draw([](QPainter& p) {                                    // CROCE2
        Cross(p, 10, 3);
        p.fillRect(QRectF(14, 14, 3, 3), Qt::white);
        p.fillRect(QRectF(15, 15, 1, 1), Qt::black);
      }, 15, 15),
  };
  for (int i = 0; i < 8; ++i) Screen->SetCursors(kFirstViewCursor + i, cursors[i]);
}
