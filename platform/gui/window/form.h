#pragma once
// Forms: top-level windows of the class library. A form is a TWinControl
// whose client area is a widget inside a window of its own, under the menu
// bar when it has a Menu. Left, Top, Width and Height are the window's outer
// bounds; ClientWidth and ClientHeight the area below the menu.
//
// A derived form builds its controls in its constructor and calls DoCreate
// at its end, and calls DoDestroy first thing in its destructor, so that
// OnCreate and OnDestroy see the whole form; a form that never called
// DoCreate runs OnCreate before it is first shown.
//
// Keys reach the form first: menu shortcuts click their item and end there;
// with KeyPreview the form's OnKeyDown, OnKeyPress and OnKeyUp run next and
// a key set to 0 goes no further; then Alt+letter presses the control whose
// accelerator it is (CM_DIALOGCHAR), Enter and Escape press the Default and
// Cancel buttons; then the focused control has the key.

#include <cstdint>
#include <memory>
#include <string>

#include <QSize>

#include "platform/graphics/bitmap.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/parentfont.h"

class TMainMenu;
class TFormWindow;
class QEventLoop;
class QKeyEvent;

// Messages among the controls of a form. CM_DIALOGKEY offers Enter or
// Escape (WParam) to each control, LParam the focused control; a control
// that takes it answers 1. Before that CM_WANTSPECIALKEY asks the focused
// control, which answers 1 to keep the key for itself.
enum : UINT { CM_DIALOGKEY = 0xB000 + 5, CM_WANTSPECIALKEY = 0xB000 + 30, CM_RELEASE = 0xB000 + 33 };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TBorderIcon : uint8_t { biSystemMenu = 0x01, biMinimize = 0x02, biMaximize = 0x04, biHelp = 0x08 };
using TBorderIcons = uint8_t;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Limits of a form's outer size; 0 is no limit.
struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

// A form holds the font its controls take while their ParentFont is on.
class TCustomForm : public TWinControl, public TFontHolder {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Value);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect ClientRect() override;
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The client area in screen coordinates.
  TPoint ClientOrigin() const;

  TPosition Position() const { return position_; }
  void SetPosition(TPosition Value) { position_ = Value; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  // The outer bounds of the normal state, also while maximised or minimised.
  TRect NormalBounds() const { return normalBounds_; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons Value);
  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& Value);
  // While on, the client area takes the extent of the visible controls; it
  // fits when switched on and again when switched off, so changes made in
  // between are taken in.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool Value) { keyPreview_ = Value; }

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* Value);
  // The window's icon; changes to the bitmap show at once.
  TBitmap& Icon() { return icon_; }
  // The font of the controls Qt draws (buttons, edits, lists...) and of
  // those whose ParentFont is on; the window's own until changed.
  TFont& Font() override { return font_; }

  // Shown: the window is on screen (not merely Visible of the client area).
  bool Visible() const;
  void SetVisible(bool Value);
  void Show();
  void Hide();
  // Shows the form modally and returns when ModalResult is set (a button
  // with a ModalResult, Close) and the close query agreed.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult Value);
  // OnCloseQuery, then OnClose with caHide (caFree for the ones that ask);
  // closing the application's main form ends the application.
  void Close();
  bool CloseQuery();
  // Frees the form once the messages being handled are done.
  void Release();

  bool Active() const;
  void BringToFront();
  TWinControl* ActiveControl() const;
  void SetActiveControl(TWinControl* Control);

  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // The window widget (menu bar and client area).
  QWidget* Window() const;

protected:
  void DoCreate();
  void DoDestroy();
  virtual void DoClose(TCloseAction& Action);
  virtual void DoShow();
  virtual void DoHide();

  void WndProc(TMessage& Message) override;
  bool WidgetEvent(QEvent* Event) override;
  void BoundsChanged() override;
  // The whole window, menu bar included: a dialog closed over it leaves
  // no trace once this returns.
  void FlushPaint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TFormWindow;
  friend class TFormKeyRouter;

  // From the window.
  void WindowGeometryChanged();
  void WindowCloseRequested();
  void WindowStateChanged();
  void WindowActivated(bool Active);
  // Entries of the menu bar came, went or changed: its height may have too.
  void MenuBarChanged();
  // The key routing described above; true when the key was used up.
  bool RouteKey(QKeyEvent& Event, bool ToForm);
  bool DialogKey(uint16_t Key);
  // Alt+letter: the first showing control whose accelerator it is takes it.
  bool DialogChar(char Key);

  QSize FrameMargins() const;
  void ApplyBoundsToWindow();
  int MenuHeight() const;
  void PlaceClient();
  void ApplyWindowFlags();
  void ApplySizeLimits();
  void ApplyIcon();
  void PlaceOnFirstShow();
  void FitToControls();
  // The form whose window this one's belongs to while shown; nullptr for none.
  TCustomForm* WindowOwner() const;
  void ApplyWindowOwner();

  std::unique_ptr<TFormWindow> window_;
  std::string caption_;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TSizeConstraints constraints_;
  TMainMenu* menu_ = nullptr;
  TBitmap icon_;
  TFont font_;
  TWinControl* activeControl_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  QSize appliedMargins_;
  TRect normalBounds_;
  TModalResult modalResult_ = mrNone;
  bool autoSize_ = false, keyPreview_ = false;
  bool clientSizedWidth_ = false, clientSizedHeight_ = false;
  bool created_ = false, destroyed_ = false, shownOnce_ = false, modal_ = false, syncing_ = false;
};

class TForm : public TCustomForm {
public:
  using TCustomForm::TCustomForm;
};

// The form a control lies on; nullptr when it lies on none.
TCustomForm* GetParentForm(TControl* Control);
