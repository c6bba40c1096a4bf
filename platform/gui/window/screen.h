#pragma once
// The class library's screen object: the cursor table by number, the
// application's cursor, the screen's size, work area and resolution.

#include <QCursor>
#include <optional>

#include "platform/graphics/geometry.h"
#include "platform/gui/window/controltypes.h"

class TScreen {
public:
  // The cursor stored under Index; the arrow for a number with none.
  QCursor Cursors(int Index) const;
  void SetCursors(int Index, const QCursor& Cursor);

  // The cursor shown over every window of the application; crDefault lets
  // each control show its own.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);

  // The primary screen; 0 without one.
  int Width() const;
  int Height() const;
  // The screen less the desktop's panels (the platform's work area).
  TRect WorkAreaRect() const;
  int PixelsPerInch() const;

  // Tests pin the work area; nullopt reads the screen again.
  static void SetWorkAreaOverride(std::optional<TRect> Area);

private:
  TCursor cursor_ = crDefault;
  bool overridden_ = false;  // our override cursor is on Qt's stack
};

extern TScreen* const Screen;

// The screen cursor for as long as it lives (the hourglass while a control
// works), then the one from before, also when an exception passes.
class TScreenCursor {
public:
  explicit TScreenCursor(TCursor Cursor = crHourGlass) : before_(Screen->Cursor()) { Screen->SetCursor(Cursor); }
  ~TScreenCursor() { Screen->SetCursor(before_); }
  TScreenCursor(const TScreenCursor&) = delete;
  TScreenCursor& operator=(const TScreenCursor&) = delete;

private:
  TCursor before_;
};
