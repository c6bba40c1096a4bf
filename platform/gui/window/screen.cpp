/*
 * Backs the Screen object with Qt: a cursor table filled with standard shapes on first use, the
 * application-wide cursor and the primary screen's measures. SetCursor looks its number up in the
 * table and keeps at most one override cursor on Qt's stack, with overridden_ recording whether it
 * is there.
 */
#include "platform/gui/window/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <map>

#include "platform/graphics/screendpi.h"

namespace {

std::map<int, QCursor> StandardCursors() {
  return {
      {crDefault, Qt::ArrowCursor},     {crNone, Qt::BlankCursor},          {crArrow, Qt::ArrowCursor},
      {crCross, Qt::CrossCursor},       {crIBeam, Qt::IBeamCursor},         {crSizeNESW, Qt::SizeBDiagCursor},
      {crSizeNS, Qt::SizeVerCursor},    {crSizeNWSE, Qt::SizeFDiagCursor},  {crSizeWE, Qt::SizeHorCursor},
      {crUpArrow, Qt::UpArrowCursor},   {crHourGlass, Qt::WaitCursor},      {crDrag, Qt::DragCopyCursor},
      {crNoDrop, Qt::ForbiddenCursor},  {crHSplit, Qt::SplitHCursor},       {crVSplit, Qt::SplitVCursor},
      {crMultiDrag, Qt::DragCopyCursor}, {crSQLWait, Qt::WaitCursor},       {crNo, Qt::ForbiddenCursor},
      {crAppStart, Qt::BusyCursor},     {crHelp, Qt::WhatsThisCursor},      {crHandPoint, Qt::PointingHandCursor},
      {crSizeAll, Qt::SizeAllCursor},
  };
}

// Never destroyed: cursors made from pixmaps must not outlive the GUI
// application in a static destructor.
std::map<int, QCursor>& Table() {
  static auto* table = new std::map<int, QCursor>(StandardCursors());
  return *table;
}

std::optional<TRect>& WorkAreaOverride() {
  static std::optional<TRect> area;
  return area;
}

QScreen* PrimaryScreen() { return QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr; }

TScreen theScreen;

}  // namespace

TScreen* const Screen = &theScreen;

QCursor TScreen::Cursors(int Index) const {
  auto it = Table().find(Index);
  return it == Table().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

// The table is read when a cursor is set, so replacing the entry in use shows only after the next
// SetCursor.
void TScreen::SetCursors(int Index, const QCursor& Cursor) { Table()[Index] = Cursor; }

void TScreen::SetCursor(TCursor Value) {
  cursor_ = Value;
  // The number is stored even without a GUI application, so Cursor() still returns what was set.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (Value == crDefault) {
    if (overridden_) QGuiApplication::restoreOverrideCursor();
    overridden_ = false;
  } else if (overridden_) {
    // Replaces the top of Qt's stack instead of pushing again, so one restore undoes any run of
    // changes: crHourGlass, crDrag, crDefault makes one set, one change and one restore.
    QGuiApplication::changeOverrideCursor(Cursors(Value));
  } else {
    QGuiApplication::setOverrideCursor(Cursors(Value));
    overridden_ = true;
  }
}

int TScreen::Width() const {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  QScreen* s = PrimaryScreen();
  return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
  // Checked before the screen, so a pinned area also works where there is none.
  if (WorkAreaOverride()) return *WorkAreaOverride();
  QScreen* s = PrimaryScreen();
  if (!s) return TRect{};
  QRect r = s->availableGeometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

int TScreen::PixelsPerInch() const { return ScreenLogPixels().y; }

void TScreen::SetWorkAreaOverride(std::optional<TRect> Area) { WorkAreaOverride() = Area; }
