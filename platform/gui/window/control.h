#pragma once
// The class library's controls over Qt widgets.
//
// TControl: a component shown by a widget, with bounds, visibility, colour,
// cursor, alignment in its parent and mouse input. TWinControl: a window with
// a handle whose procedure is the virtual WndProc, child controls, keyboard
// input and focus, a border chosen by CreateParams, and window scroll bars
// that take their room from the client area.
//
// Input and size changes arrive as the platform's messages through WndProc,
// so subclasses override message handlers the class library's way. A subclass
// may use a virtual named Update for its own layout: nothing here calls it.
// A parent never frees its child controls; their owner does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"
#include "platform/gui/window/controltypes.h"
#include "platform/gui/window/scrollbars.h"
#include "platform/gui/window/winapi.h"

class QEvent;
class QMouseEvent;
class QPainter;
class QRegion;
class QWidget;
class TControlWidget;
class TWinControl;

// Window-class styles of CreateParams.
enum : uint32_t { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008 };

struct TCreateParams {
  uint32_t Style = 0, ExStyle = 0;
  struct {
    uint32_t style = 0;
  } WindowClass;
};

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  QWidget* Widget() const;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* AParent);
  // Places the control in a widget that belongs to no control (a dialog's
  // panel); nullptr takes it out again.
  void SetParentWidget(QWidget* AParent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int Value) { SetBounds(Value, top_, width_, height_); }
  void SetTop(int Value) { SetBounds(left_, Value, width_, height_); }
  void SetWidth(int Value) { SetBounds(left_, top_, Value, height_); }
  void SetHeight(int Value) { SetBounds(left_, top_, width_, Value); }
  // Negative sizes count as 0.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }

  // The client area at (0, 0): the control less its border and visible scroll bars.
  virtual TRect ClientRect();
  int ClientWidth() { return ClientRect().Right; }
  int ClientHeight() { return ClientRect().Bottom; }
  TPoint ScreenToClient(const TPoint& Point) const;
  TPoint ClientToScreen(const TPoint& Point) const;

  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  // Placed in a parent control or in a widget of its own.
  bool Placed() const { return parent_ || parentWidget_; }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  // A number of Screen->Cursors; crDefault shows the parent's cursor.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor Value);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign Value);
  // The tool tip; it shows while ShowHint is on, which follows the parent's
  // while ParentShowHint is (the default).
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& Value);
  bool ShowHint() const;
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool Value);

  // The width that shows the whole caption in the control's font; 0 for a
  // control without one. Forms translated into longer texts size by it.
  virtual int CaptionWidth() const { return 0; }

  // Asks for a repaint; Repaint does it at once.
  virtual void Invalidate();
  void Repaint();
  // The class library's Update: paints what is invalid now. Subclasses may
  // give it another meaning, so the platform only ever calls UpdateWindow.
  virtual void Update();
  void UpdateWindow() { FlushPaint(); }

  // Runs the window procedure directly.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage& Message);

  // True while the left button, pressed on the control, is held.
  bool MouseCapture() const { return mouseCapture_; }
  // Whether the mouse is over the control; CM_MOUSEENTER and CM_MOUSELEAVE
  // tell each change, also while the button is held.
  bool MouseInside() const { return mouseInside_; }

  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnClick, OnDblClick, OnResize;

protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Click();
  virtual void DblClick();
  virtual void Resize();

  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  // Calls DblClick, then MouseDown once more with ssDouble.
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);

  void Loaded() override;

  // The border's width: where the client area starts inside the widget.
  virtual int ClientEdge() const { return 0; }
  // Whether a second click makes a double-click message (CS_DBLCLKS).
  virtual bool WantsDoubleClicks() const { return true; }
  // Paints the widget's region that Qt asks for; the base fills it with Color.
  virtual void PaintWidget(QPainter& Painter, const QRegion& Region);
  // Every Qt event of the widget, first; true when handled.
  virtual bool WidgetEvent(QEvent* Event);
  // The bounds changed (the widget already has them).
  virtual void BoundsChanged() {}
  // Qt replaced the widget: the old one's children move to the new one.
  virtual void WidgetReplaced(QWidget& Old) {}
  // Paints the control and its children now, as Qt paints them.
  virtual void FlushPaint();
  // A message from the platform itself: exceptions stop at the dispatch boundary.
  void Dispatch(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  friend class TControlWidget;
  friend class TWinControl;

  void WidgetDestroyed(TControlWidget* Old);
  void ApplyGeometry();
  void ApplyVisibility();
  void ApplyCursor();
  void ApplyHint();
  void RequestAlign();
  bool MouseEvent(QMouseEvent& Event);
  void DoMouseDown(const TMessage& Message, TMouseButton Button, TShiftState Extra);
  void DoMouseUp(const TMessage& Message, TMouseButton Button);
  // CM_MOUSEENTER or CM_MOUSELEAVE when the mouse came or went.
  void SetMouseInside(bool Inside);

  TControlWidget* widget_ = nullptr;
  TWinControl* parent_ = nullptr;
  QWidget* parentWidget_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  std::string hint_;
  bool showHint_ = false, parentShowHint_ = true;
  bool mouseCapture_ = false, clicked_ = false, mouseInside_ = false;
  int pressedButtons_ = 0;  // Qt buttons whose press went to the client area
};

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The window exists from the first call that needs it (the handle, the
  // client area, a parent); CreateParams is read then and by RecreateWnd.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != 0; }
  void HandleNeeded();
  // Reads CreateParams again and lays the window out anew; the handle stays.
  void RecreateWnd();

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  // Raises EListError outside 0..ControlCount()-1.
  TControl* Controls(int Index) const;

  bool Ctl3D() const;
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return parentCtl3D_; }
  void SetParentCtl3D(bool Value);

  void SetFocus();
  bool Focused() const;
  // Tab brings the focus to the control too; a click does either way.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool Value);

  // Window scroll bars (SB_HORZ, SB_VERT; ShowScrollBar also SB_BOTH).
  void ShowScrollBar(int Bar, bool Show);
  int SetScrollInfo(int Bar, const TScrollInfo& Info, bool Redraw);
  // Controls whose bars are their view's own report those.
  virtual bool GetScrollInfo(int Bar, TScrollInfo& Info);
  // The previous position.
  int SetScrollPos(int Bar, int Pos, bool Redraw);
  int GetScrollPos(int Bar);
  bool SetScrollRange(int Bar, int MinPos, int MaxPos, bool Redraw);

  TRect ClientRect() override;
  // Lays out the children by their Align, in the client area.
  void Realign();

  void WndProc(TMessage& Message) override;

  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  // The focus came to the control, or left it for another of the window.
  TNotifyEvent OnEnter, OnExit;

protected:
  // The base: no border, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS.
  virtual void CreateParams(TCreateParams& Params);
  // The window was just made (the handle exists, CreateParams was read).
  virtual void CreateWnd() {}
  const TCreateParams& Params() const { return params_; }

  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // A focus event of the widget that has the control's focus: WM_SETFOCUS or
  // WM_KILLFOCUS, then OnEnter or OnExit unless the whole window gained or lost it.
  bool FocusEvent(QEvent* Event);

  // Realigns the children, then Resize (OnResize).
  virtual void WMSize(TMessage& Message);
  virtual void WMHScroll(TMessage& Message) {}
  virtual void WMVScroll(TMessage& Message) {}
  virtual void WMTimer(TMessage& Message) {}
  // The client area changed size; runs before WM_SIZE is sent.
  virtual void ClientResized(int OldWidth, int OldHeight) {}
  // Paints the client part of the widget; the base fills it with Color.
  virtual void PaintClient(QPainter& Painter, const QRegion& Region);
  // The part of the client area that aligned children share (inside a
  // panel's bevels, below a group box's caption); the base keeps it whole.
  virtual void AdjustClientRect(TRect& Rect) {}
  // The widget the children are placed in, at client co-ordinates, so that
  // they are clipped to the client area; nullptr: the control's own widget,
  // inside its border.
  virtual QWidget* ChildHost() const { return nullptr; }
  // A child was placed, moved, resized, shown, hidden or taken out.
  virtual void ControlsChanged() {}

  void Loaded() override;
  int ClientEdge() const override;
  bool WantsDoubleClicks() const override { return (params_.WindowClass.style & CS_DBLCLKS) != 0; }
  void PaintWidget(QPainter& Painter, const QRegion& Region) override;
  bool WidgetEvent(QEvent* Event) override;
  void BoundsChanged() override { ClientAreaChanged(); }
  void WidgetReplaced(QWidget& Old) override;

private:
  friend class TControl;

  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  // Places the bars and sends WM_SIZE when the client size changed.
  void ClientAreaChanged();
  // The frame, the corner between the bars, and PaintClient.
  void PaintWindow(QPainter& Painter, const QRegion& Region);
  TWindowScrollBars& ScrollBars();
  bool KeyEvent(QEvent* Event);
  void PaintFrame(QPainter& Painter);

  HWND handle_ = 0;
  TCreateParams params_;
  std::vector<TControl*> controls_;
  std::unique_ptr<TWindowScrollBars> scrollBars_;
  int clientWidth_ = -1, clientHeight_ = -1;  // as last reported by WM_SIZE
  bool ctl3D_ = true, parentCtl3D_ = true;
  bool aligning_ = false, tabStop_ = false;
};

// A new control of class T owned by Owner, on Parent (nullptr: none yet) at
// the given bounds: how a form makes the controls of its design.
template <class T>
T* PlaceControl(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  T* control = new T(Owner);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}
