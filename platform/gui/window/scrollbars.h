#pragma once
// Window scroll bars: the platform's range, page and position over two
// QScrollBar children of a control's widget. The user's actions on a bar
// become WM_HSCROLL / WM_VSCROLL with SB_ codes; the bar itself stays put
// until its owner sets the position, as on the platform.

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gui/window/winapi.h"

class QWidget;
class QScrollBar;

enum : UINT { SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17 };

struct TScrollInfo {
  UINT cbSize = sizeof(TScrollInfo);
  UINT fMask = 0;
  int nMin = 0, nMax = 0;
  UINT nPage = 0;
  int nPos = 0, nTrackPos = 0;
};

// The position of a WM_HSCROLL / WM_VSCROLL message. The high word of WParam
// holds only its low 16 bits, so the whole position travels in LParam (which
// names the bar control on the platform, and is 0 for window scroll bars).
inline int32_t ScrollMessagePos(const TMessage& Message) { return static_cast<int32_t>(Message.LParam); }

class TWindowScrollBars {
public:
  using TSend = std::function<void(UINT Msg, WPARAM WParam, LPARAM LParam)>;
  // The bars are children of Host (they move with its children should Host
  // be replaced). Send delivers their messages; Resized runs after a bar
  // appeared or went.
  TWindowScrollBars(QWidget& Host, TSend Send, std::function<void()> Resized);
  ~TWindowScrollBars();
  TWindowScrollBars(const TWindowScrollBars&) = delete;
  TWindowScrollBars& operator=(const TWindowScrollBars&) = delete;

  // Bar is SB_HORZ or SB_VERT; Show also takes SB_BOTH.
  bool Visible(int Bar) const;
  void Show(int Bar, bool Visible);
  // Sets the fields that Info.fMask names and returns the position. A new
  // range or page hides a bar that has nothing to scroll and shows one that
  // has (with SIF_DISABLENOSCROLL it is disabled and enabled instead).
  int SetInfo(int Bar, const TScrollInfo& Info);
  TScrollInfo Info(int Bar) const;

  // The room a visible bar takes from the client area.
  int Thickness() const;
  // Lays the visible bars along the right and bottom of Inside.
  void Place(const QRect& Inside);

private:
  struct TBar;
  void Apply(TBar& Bar);
  void Action(TBar& Bar, int SliderAction);
  void Released(TBar& Bar);
  TBar& BarOf(int Bar) const;

  TSend send_;
  std::function<void()> resized_;
  std::unique_ptr<TBar> horz_, vert_;
};
