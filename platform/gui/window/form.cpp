#include "platform/gui/window/form.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QAction>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/gui/controls/menus.h"
#include "platform/gui/drawing/bitmapimage.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/cmmessages.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/formwindow.h"
#include "platform/gui/window/keymessages.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "platform/gui/window/qtinput.h"
#include "platform/gui/window/qtstring.h"
#include "platform/gui/window/screen.h"

// Sees every key event of the application first and hands those meant for a
// form's window to the form, before the focused widget has them. One for all
// forms, installed while any form exists.
class TFormKeyRouter : public QObject {
public:
  static void AddForm() {
    if (forms_++ == 0 && QCoreApplication::instance()) {
      router_ = new TFormKeyRouter;
      QCoreApplication::instance()->installEventFilter(router_);
    }
  }
  static void RemoveForm() {
    if (--forms_ == 0 && router_) {
      delete router_;  // leaves the application's filters by itself
      router_ = nullptr;
    }
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(Watched);
    auto* window = widget ? dynamic_cast<TFormWindow*>(widget->window()) : nullptr;
    if (!window) return false;
    // The first delivery only: the focused widget, or the window when none
    // is focused. What a widget passes on to its parents was routed already.
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus ? focus : window)) return false;
    TCustomForm& form = window->Form();
    const bool toForm = widget == window || widget == form.Widget();
    bool used = false;
    GuardedCall([&] { used = form.RouteKey(*static_cast<QKeyEvent*>(Event), toForm); });
    return used;
  }

private:
  static inline int forms_ = 0;
  static inline TFormKeyRouter* router_ = nullptr;
};

namespace {

// The forms whose modal loops run, the innermost last.
std::vector<TCustomForm*> modalForms;

// Whether Window is Ancestor or belongs to it through transient parents.
bool BelongsTo(QWindow* Window, QWindow* Ancestor) {
  for (QWindow* w = Window; w; w = w->transientParent())
    if (w == Ancestor) return true;
  return false;
}

// Every window control on Parent, depth first.
void ForEachWinControl(TWinControl& Parent, const std::function<bool(TWinControl&)>& Visit, bool& Stop) {
  for (int i = 0; i < Parent.ControlCount() && !Stop; ++i)
    if (auto* child = dynamic_cast<TWinControl*>(Parent.Controls(i))) {
      if (Visit(*child)) Stop = true;
      else ForEachWinControl(*child, Visit, Stop);
    }
}

// Every showing control on Parent, windowless ones included, depth first.
bool AnyShowingControl(TWinControl& Parent, const std::function<bool(TControl&)>& Visit) {
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl* child = Parent.Controls(i);
    if (!child->Visible()) continue;
    if (Visit(*child)) return true;
    if (auto* box = dynamic_cast<TWinControl*>(child); box && AnyShowingControl(*box, Visit)) return true;
  }
  return false;
}

// The character an Alt+key press stands for, as an accelerator; 0 for none.
char AcceleratorChar(uint16_t VirtualKey, TShiftState Shift) {
  if (!Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return 0;
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') return static_cast<char>(VirtualKey - 'A' + 'a');
  if (VirtualKey >= '0' && VirtualKey <= '9') return static_cast<char>(VirtualKey);
  return 0;
}

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), window_(std::make_unique<TFormWindow>(*this)) {
  TFormKeyRouter::AddForm();
  SetParentWidget(window_.get());
  icon_.OnChange = [this](TObject*) { ApplyIcon(); };
  font_.OnChange = [this](TObject*) {
    window_->setFont(QtFont(font_.Data()));
    NotifyFontChildren(*this);
  };
  ApplyWindowFlags();
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  DoDestroy();
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
  if (modalLoop_) modalLoop_->quit();
  std::erase(modalForms, this);
  window_->hide();
  SetMenu(nullptr);
  icon_.OnChange = nullptr;
  font_.OnChange = nullptr;
  // The client widget leaves the window first, so deleting the window does not take it along.
  SetParentWidget(nullptr);
  window_.reset();
  TFormKeyRouter::RemoveForm();
}

QWidget* TCustomForm::Window() const { return window_.get(); }

void TCustomForm::DoCreate() {
  if (created_) return;
  created_ = true;
  if (OnCreate) GuardedCall([this] { OnCreate(this); });
}

void TCustomForm::DoDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (OnDestroy) GuardedCall([this] { OnDestroy(this); });
}

void TCustomForm::SetCaption(const std::string& Value) {
  caption_ = Value;
  window_->setWindowTitle(ToQString(Value));
}

// ------------------------------------------------------------------ bounds

QSize TCustomForm::FrameMargins() const {
  if (!window_->isVisible()) return QSize(0, 0);
  return window_->frameGeometry().size() - window_->size();
}

// A menu without a visible entry shows no bar.
int TCustomForm::MenuHeight() const {
  if (!menu_ || !window_->HasMenuBar()) return 0;
  const QList<QAction*> entries = window_->MenuBar()->actions();
  if (std::none_of(entries.begin(), entries.end(), [](QAction* a) { return a->isVisible(); })) return 0;
  return window_->MenuBar()->sizeHint().height();
}

void TCustomForm::MenuBarChanged() {
  PlaceClient();
  TWinControl::BoundsChanged();
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!syncing_) {
    if (constraints_.MaxWidth > 0) AWidth = std::min(AWidth, constraints_.MaxWidth);
    if (constraints_.MaxHeight > 0) AHeight = std::min(AHeight, constraints_.MaxHeight);
    AWidth = std::max(AWidth, constraints_.MinWidth);
    AHeight = std::max(AHeight, constraints_.MinHeight);
  }
  // A size the program gives for the whole window is kept as such.
  if (!syncing_) {
    if (AWidth != Width()) clientSizedWidth_ = false;
    if (AHeight != Height()) clientSizedHeight_ = false;
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TRect TCustomForm::ClientRect() {
  HandleNeeded();
  const QSize margins = FrameMargins();
  return TRect{0, 0, std::max(0, Width() - margins.width()),
               std::max(0, Height() - margins.height() - MenuHeight())};
}

void TCustomForm::SetClientWidth(int Value) {
  SetBounds(Left(), Top(), Value + FrameMargins().width(), Height());
  clientSizedWidth_ = true;
}

void TCustomForm::SetClientHeight(int Value) {
  SetBounds(Left(), Top(), Width(), Value + FrameMargins().height() + MenuHeight());
  clientSizedHeight_ = true;
}

TPoint TCustomForm::ClientOrigin() const {
  const QPoint p = Widget()->mapToGlobal(QPoint(0, 0));
  return TPoint{p.x(), p.y()};
}

// Qt puts on the screen only what a repaint painted of the widget itself,
// not what its opaque children cover, so every widget shown is repainted.
void TCustomForm::FlushPaint() {
  if (!window_->isVisible()) return;
  window_->repaint();
  for (QWidget* child : window_->findChildren<QWidget*>())
    if (child->isVisible()) child->repaint();
}

void TCustomForm::BoundsChanged() {
  if (windowState_ == wsNormal) normalBounds_ = BoundsRect();
  if (!syncing_) ApplyBoundsToWindow();
  PlaceClient();
  TWinControl::BoundsChanged();
}

void TCustomForm::ApplyBoundsToWindow() {
  // What the window reports back while it takes the new bounds is no news.
  syncing_ = true;
  appliedMargins_ = FrameMargins();
  // A default position is the window manager's to choose until the window shows.
  const bool placeByDesktop = !shownOnce_ && (position_ == poDefault || position_ == poDefaultPosOnly);
  const QRect outer(Left(), Top(), Width(), Height());
  if (!placeByDesktop) window_->move(outer.topLeft());
  window_->resize(std::max(1, outer.width() - appliedMargins_.width()),
                  std::max(1, outer.height() - appliedMargins_.height()));
  ApplySizeLimits();
  syncing_ = false;
}

void TCustomForm::PlaceClient() {
  const int menu = MenuHeight();
  const TRect client = ClientRect();
  if (window_->HasMenuBar()) {
    window_->MenuBar()->setVisible(menu > 0);
    window_->MenuBar()->setGeometry(0, 0, client.Right, menu);
  }
  Widget()->setGeometry(0, menu, client.Right, client.Bottom);
}

void TCustomForm::WindowGeometryChanged() {
  if (syncing_) return;
  // The window's frame became known (it shows, a window manager decorated
  // it): a size the program gave as a client size stays the client size,
  // any other stays the outer size.
  const QSize margins = FrameMargins();
  if (margins != appliedMargins_ && windowState_ == wsNormal) {
    const bool byClientWidth = clientSizedWidth_, byClientHeight = clientSizedHeight_;
    const int width = Width() + (byClientWidth ? margins.width() - appliedMargins_.width() : 0);
    const int height = Height() + (byClientHeight ? margins.height() - appliedMargins_.height() : 0);
    if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
    else ApplyBoundsToWindow();
    clientSizedWidth_ = byClientWidth;
    clientSizedHeight_ = byClientHeight;
  } else {
    syncing_ = true;
    const QRect outer = window_->frameGeometry();
    GuardedCall([&] { SetBounds(outer.x(), outer.y(), outer.width(), outer.height()); });
    syncing_ = false;
  }
  // The frame alone may have changed.
  PlaceClient();
  TWinControl::BoundsChanged();
}

bool TCustomForm::WidgetEvent(QEvent* Event) {
  // The client widget follows the window; the form's size is the window's.
  if (Event->type() == QEvent::Resize) return false;
  return TWinControl::WidgetEvent(Event);
}

void TCustomForm::SetConstraints(const TSizeConstraints& Value) {
  constraints_ = Value;
  SetBounds(Left(), Top(), Width(), Height());
  ApplySizeLimits();
}

void TCustomForm::ApplySizeLimits() {
  const QSize margins = FrameMargins();
  if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin || borderStyle_ == bsNone) {
    window_->setMinimumSize(std::max(0, constraints_.MinWidth - margins.width()),
                            std::max(0, constraints_.MinHeight - margins.height()));
    window_->setMaximumSize(constraints_.MaxWidth > 0 ? constraints_.MaxWidth - margins.width() : QWIDGETSIZE_MAX,
                            constraints_.MaxHeight > 0 ? constraints_.MaxHeight - margins.height() : QWIDGETSIZE_MAX);
  } else {
    // A fixed border: the user cannot resize, the program still can.
    window_->setFixedSize(std::max(1, Width() - margins.width()), std::max(1, Height() - margins.height()));
  }
}

void TCustomForm::SetAutoSize(bool Value) {
  const bool wasOn = autoSize_;
  autoSize_ = Value;
  if (Value || wasOn) FitToControls();
}

// Controls count along the axes they are free in: a control aligned to the
// top or bottom by its height, one aligned left or right by its width.
void TCustomForm::FitToControls() {
  int right = -1, bottom = -1;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() == alClient) continue;
    if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight)
      right = std::max(right, c->Left() + c->Width());
    if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom)
      bottom = std::max(bottom, c->Top() + c->Height());
  }
  if (right >= 0) SetClientWidth(right);
  if (bottom >= 0) SetClientHeight(bottom);
}

// ------------------------------------------------------------------ window

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  borderStyle_ = Value;
  ApplyWindowFlags();
  ApplySizeLimits();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  borderIcons_ = Value;
  ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    default: flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
  }
  if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
      if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    }
    if (borderIcons_ & biHelp) flags |= Qt::WindowContextHelpButtonHint;
  }
  const bool shown = window_->isVisible();
  window_->setWindowFlags(flags);
  if (shown) window_->show();
}

void TCustomForm::ApplyIcon() {
  const QImage image = BitmapToImage(icon_);
  window_->setWindowIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

TWindowState TCustomForm::WindowState() const {
  if (!window_->isVisible()) return windowState_;
  const Qt::WindowStates s = window_->windowState();
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
  return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  const TWindowState before = WindowState();
  windowState_ = Value;
  if (!window_->isVisible()) return;
  switch (Value) {
    case wsMaximized: window_->showMaximized(); break;
    case wsMinimized: window_->showMinimized(); break;
    default:
      window_->showNormal();
      // Qt knows no normal geometry of a window first shown maximised.
      if (before != wsNormal)
        SetBounds(normalBounds_.Left, normalBounds_.Top, normalBounds_.Width(), normalBounds_.Height());
      break;
  }
}

// Back in the normal state the window takes the normal bounds it had.
void TCustomForm::WindowStateChanged() {
  const TWindowState before = windowState_;
  windowState_ = WindowState();
  if (windowState_ == wsNormal && before != wsNormal)
    SetBounds(normalBounds_.Left, normalBounds_.Top, normalBounds_.Width(), normalBounds_.Height());
}

void TCustomForm::WindowActivated(bool IsActive) {
  const TNotifyEvent& handler = IsActive ? OnActivate : OnDeactivate;
  if (handler) GuardedCall([&] { handler(this); });
}

// A form shown while a modal form runs belongs to that form's window (is
// transient for it), as the platform's owned windows are: the window manager
// keeps it in front of that window, and the modal loop lets it have input.
// It belongs to its own owner's form when that one is shown and not shut
// out by the modal form, else to the innermost modal form. A modal form
// with no modal form beneath belongs to its owner's form or the active one.
TCustomForm* TCustomForm::WindowOwner() const {
  TCustomForm* owner = nullptr;
  for (TComponent* c = Owner(); c && !owner; c = c->Owner()) owner = dynamic_cast<TCustomForm*>(c);
  if (owner && !owner->Visible()) owner = nullptr;
  TCustomForm* modal = nullptr;
  for (TCustomForm* f : modalForms)
    if (f != this) modal = f;
  TCustomForm* over = nullptr;
  if (modal) {
    const bool ownerReachable = owner && BelongsTo(owner->window_->windowHandle(), modal->window_->windowHandle());
    over = ownerReachable ? owner : modal;
  } else if (modal_) {
    over = owner;
    if (!over)
      if (auto* active = dynamic_cast<TFormWindow*>(QApplication::activeWindow())) over = &active->Form();
  }
  // Never a window that belongs to this one: that would make a loop.
  if (over && (over == this || BelongsTo(over->window_->windowHandle(), window_->windowHandle()))) return nullptr;
  return over;
}

void TCustomForm::ApplyWindowOwner() {
  TCustomForm* over = WindowOwner();
  window_->winId();  // the window exists from here on
  window_->windowHandle()->setTransientParent(over ? over->window_->windowHandle() : nullptr);
}

bool TCustomForm::Active() const { return window_->isActiveWindow(); }

void TCustomForm::BringToFront() {
  if (!window_->isVisible()) return;
  window_->raise();
  window_->activateWindow();
}

// ---------------------------------------------------------------- showing

bool TCustomForm::Visible() const { return window_->isVisible(); }

void TCustomForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  if (!Value) {
    window_->hide();
    DoHide();
    return;
  }
  DoCreate();
  DoShow();
  ApplyWindowOwner();
  PlaceOnFirstShow();
  ApplySizeLimits();
  // What the window reports while it appears is read once it is there.
  syncing_ = true;
  switch (windowState_) {
    case wsMaximized: window_->showMaximized(); break;
    case wsMinimized: window_->showMinimized(); break;
    default: window_->show(); break;
  }
  syncing_ = false;
  shownOnce_ = true;
  WindowGeometryChanged();
  if (activeControl_) activeControl_->SetFocus();
}

void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

// The centring positions place the window each time it shows.
void TCustomForm::PlaceOnFirstShow() {
  TRect area{0, 0, Screen->Width(), Screen->Height()};
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter: break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* over = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      if (!over && Application) over = Application->MainForm();
      if (over && over != this && over->Visible()) area = over->BoundsRect();
      break;
    }
    default: return;
  }
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  modal_ = true;
  modalResult_ = mrNone;
  window_->setWindowModality(Qt::ApplicationModal);
  Show();
  modalForms.push_back(this);
  const TScopeExit leave([this] { std::erase(modalForms, this); });
  QEventLoop loop;
  modalLoop_ = &loop;
  for (;;) {
    if (modalResult_ == mrNone) loop.exec();
    if (Application && Application->Terminated()) {
      modalResult_ = mrCancel;
      break;
    }
    if (modalResult_ == mrNone) continue;
    // The close query and OnClose may still keep the form open.
    TCloseAction action = caNone;
    GuardedCall([&] {
      if (CloseQuery()) {
        action = caHide;
        DoClose(action);
      }
    });
    if (action == caNone) {
      modalResult_ = mrNone;
      continue;
    }
    if (action == caFree) Release();
    break;
  }
  modalLoop_ = nullptr;
  Hide();
  window_->setWindowModality(Qt::NonModal);
  modal_ = false;
  return modalResult_;
}

void TCustomForm::SetModalResult(TModalResult Value) {
  modalResult_ = Value;
  if (Value != mrNone && modalLoop_) modalLoop_->quit();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::WindowCloseRequested() { GuardedCall([this] { Close(); }); }

void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::WndProc(TMessage& Message) {
  if (Message.Msg == CM_RELEASE) {
    Free();
    return;
  }
  TWinControl::WndProc(Message);
}

// --------------------------------------------------------- menu and focus

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value == menu_) return;
  if (menu_) {
    menu_->Attach(nullptr);
    menu_->RemoveFreeNotification(this);
  }
  menu_ = Value;
  if (menu_) {
    menu_->FreeNotification(this);
    menu_->Attach(window_->MenuBar());
  }
  // The window keeps its size; the menu bar takes its room from the client area.
  MenuBarChanged();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == menu_) {
    menu_ = nullptr;
    MenuBarChanged();
  }
  if (AComponent == activeControl_) activeControl_ = nullptr;
}

TWinControl* TCustomForm::ActiveControl() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window_.get()) return activeControl_;
  TWinControl* found = nullptr;
  bool stop = false;
  ForEachWinControl(*const_cast<TCustomForm*>(this), [&](TWinControl& c) {
    if (c.Widget() == focus || c.Widget()->isAncestorOf(focus)) found = &c;
    return c.Widget() == focus;
  }, stop);
  return found;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (activeControl_) activeControl_->RemoveFreeNotification(this);
  activeControl_ = Control;
  if (!Control) return;
  Control->FreeNotification(this);
  if (Visible()) Control->SetFocus();
}

// ------------------------------------------------------------------- keys

bool TCustomForm::RouteKey(QKeyEvent& Event, bool ToForm) {
  if (Event.type() == QEvent::KeyPress) {
    const uint16_t vk = VirtualKeyOf(Event);
    const TShiftState shift = KeysToShiftState(MouseKeys(Qt::NoButton, Event.modifiers()));
    if (vk && menu_ && menu_->IsShortCut(::ShortCut(vk, shift))) return true;
    if (keyPreview_ && !ToForm && SendKeyMessages(*this, Event)) return true;
    if (const char accel = AcceleratorChar(vk, shift)) return DialogChar(accel);
    if ((vk != VK_RETURN && vk != VK_ESCAPE) || !shift.Empty()) return false;
    TWinControl* focused = ActiveControl();
    return !(focused && focused->Perform(CM_WANTSPECIALKEY, vk, 0)) && DialogKey(vk);
  }
  return keyPreview_ && !ToForm && SendKeyMessages(*this, Event);
}

bool TCustomForm::DialogKey(uint16_t Key) {
  TWinControl* focused = ActiveControl();
  bool taken = false;
  ForEachWinControl(*this, [&](TWinControl& c) {
    if (!c.Visible() || !c.Enabled()) return false;
    taken = c.Perform(CM_DIALOGKEY, Key, reinterpret_cast<LPARAM>(focused)) != 0;
    return taken;
  }, taken);
  return taken;
}

bool TCustomForm::DialogChar(char Key) {
  return AnyShowingControl(*this, [Key](TControl& c) { return c.Perform(CM_DIALOGCHAR, static_cast<unsigned char>(Key), 0) != 0; });
}

TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TCustomForm*>(Control);
}
