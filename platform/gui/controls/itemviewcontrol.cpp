/*
 * Joins Qt item views to a window control: Qt's viewport events become platform messages and
 * notifications, and painting and label editing are routed through the control's virtual methods.
 * ViewportEvent is the entry for input; it decides whether Qt's own handling runs, and in what
 * order with the notifications, the hot item and the drag state. PaintViewport collects a whole
 * repaint in an off-screen image that handlers reach through dc_. TItemDelegate carries Qt's
 * editing calls to the control and counts open editors. A derived class supplies CurrentView,
 * which must work whenever a setting changes.
 */
#include "platform/gui/controls/itemviewcontrol.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/gui/controls/menus.h"
#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/controlview.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/qtinput.h"
#include "platform/gui/window/qtstring.h"

namespace {

// The editor keeps every key it gets; none goes on to the view.
class TLabelEditor : public QLineEdit {
public:
  using QLineEdit::QLineEdit;
  std::string Original;  // the label's exact bytes

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    QLineEdit::keyPressEvent(Event);
    // QLineEdit ignores keys it has no use for, and Qt passes ignored key events to the parent
    // widget. Accepting after the base call stops that.
    Event->accept();
  }
};

// The model is asked for a label's bytes under this role, so they need not survive a trip through
// QString.
constexpr int kRawTextRole = Qt::UserRole;

}  // namespace

// Sizes items and runs label editing for the control.
class TItemDelegate : public QStyledItemDelegate {
public:
  TItemDelegate(TItemViewControl& Control, QObject* Parent) : QStyledItemDelegate(Parent), control_(Control) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    return control_.ItemSizeHint(Index);
  }

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    // Stays false unless EditAllowed gives an answer, so a call that ends early refuses the edit.
    // Returning nullptr tells Qt to open no editor.
    bool allowed = false;
    GuardedCall([&] { allowed = control_.EditAllowed(Index); });
    if (!allowed) return nullptr;
    auto* editor = new TLabelEditor(Parent);
    editor->setFont(QtFont(control_.Font().Data()));
    // Paired with the decrement in destroyEditor; IsEditing, and through it dragging and the Enter
    // and Escape handling, depends on the two staying balanced.
    ++control_.editors_;
    return editor;
  }

  void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override {
    // Counted down here rather than when the widget dies, because Qt's default destroyEditor only
    // schedules the deletion.
    --control_.editors_;
    QStyledItemDelegate::destroyEditor(Editor, Index);
  }

  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    auto* editor = static_cast<TLabelEditor*>(Editor);
    editor->Original = Index.data(kRawTextRole).toByteArray().toStdString();
    editor->setText(ToQString(editor->Original));
    editor->selectAll();
  }

  // A label left as shown keeps its exact bytes, even where they are no UTF-8.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
    auto* editor = static_cast<TLabelEditor*>(Editor);
    // Both sides of the comparison went through the same conversion, so equality means the user
    // left the label as shown; only a changed text is converted back.
    const std::string text = editor->text() == ToQString(editor->Original) ? editor->Original : FromQString(editor->text());
    const QPersistentModelIndex index(Index);
    GuardedCall([&] { control_.EditDone(index, text); });
  }

  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
    Editor->setGeometry(control_.EditorRect(Index));
  }

private:
  TItemViewControl& control_;
};

TItemViewControl::TItemViewControl(TComponent* AOwner, QWidget* Native) : TWidgetControl(AOwner, Native) {
  // The handler ends in CurrentView, which is pure virtual here, so the font must not change
  // before the derived class is constructed.
  font_.OnChange = [this](TObject*) { ViewSettingsChanged(); };
}

TItemViewControl::~TItemViewControl() {
  // The derived part is already gone at this point; a font change reaching ViewSettingsChanged
  // would call a pure virtual method. Dropping the menu afterwards also withdraws the free
  // notification, so the menu does not call back into a destroyed control.
  font_.OnChange = nullptr;
  SetPopupMenu(nullptr);
}

// Sets up the view it is given instead of calling ViewSettingsChanged, which acts on CurrentView
// and could reach a different view.
void TItemViewControl::AttachView(QAbstractItemView& View) {
  View.setFrameShape(QFrame::NoFrame);
  // Keeps Qt from handling context menus on the view or passing them to a parent; they come from
  // RightClicked and from the key handling in WndProc instead.
  View.setContextMenuPolicy(Qt::PreventContextMenu);
  View.viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
  // Without tracking, Qt reports moves only while a button is down, and neither the hot item nor
  // WM_MOUSEMOVE would follow a free mouse.
  View.viewport()->setMouseTracking(true);
  // Qt's own dragging is off because ArmDrag and DragMoved detect drags and report them through
  // NotifyBeginDrag.
  View.setDragEnabled(false);
  // A view does not own its delegate; making the view its parent ties their lifetimes.
  View.setItemDelegate(new TItemDelegate(*this, &View));
  View.setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers : QAbstractItemView::SelectedClicked);
  View.setFont(QtFont(font_.Data()));
  QPalette palette = View.palette();
  palette.setColor(QPalette::Base, QtColor(clWindow));
  palette.setColor(QPalette::Text, QtColor(clWindowText));
  palette.setColor(QPalette::Window, QtColor(clBtnFace));
  palette.setColor(QPalette::WindowText, QtColor(clBtnText));
  palette.setColor(QPalette::Button, QtColor(clBtnFace));
  palette.setColor(QPalette::ButtonText, QtColor(clBtnText));
  palette.setColor(QPalette::Highlight, QtColor(clHighlight));
  palette.setColor(QPalette::HighlightedText, QtColor(clHighlightText));
  View.setPalette(palette);
}

void TItemViewControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == popupMenu_) return;
  // The control does not own the menu. It registers for the menu's destruction, and Notification
  // then clears the pointer; the old menu is released first so that it no longer reports here.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = Value;
  if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TItemViewControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWidgetControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TItemViewControl::SetReadOnly(bool Value) {
  readOnly_ = Value;
  ViewSettingsChanged();
}

void TItemViewControl::SetHideSelection(bool Value) {
  hideSelection_ = Value;
  Invalidate();
}

void TItemViewControl::SetHotTrack(bool Value) {
  hotTrack_ = Value;
  Invalidate();
}

void TItemViewControl::Invalidate() {
  TWidgetControl::Invalidate();
  // The viewport is a widget of its own, so it needs its own update besides the control's.
  CurrentView().viewport()->update();
}

void TItemViewControl::ViewSettingsChanged() {
  QAbstractItemView& view = CurrentView();
  view.setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers : QAbstractItemView::SelectedClicked);
  view.setFont(QtFont(font_.Data()));
  // Item sizes come from the control through sizeHint and may depend on the font, so the layout is
  // redone before repainting.
  view.doItemsLayout();
  view.viewport()->update();
}

bool TItemViewControl::StartEdit(const QModelIndex& Index) {
  // The cast crosses from the Qt view to the control's interface; a view without that interface,
  // or an invalid index, makes the result false.
  auto* view = dynamic_cast<IControlView*>(&CurrentView());
  return Index.isValid() && view && view->BeginEdit(Index);
}

void TItemViewControl::EndEdit(const QModelIndex& Index, bool Cancel) {
  QAbstractItemView& view = CurrentView();
  // Qt returns an open label editor as the index's widget; without one there is nothing to end.
  QWidget* editor = Index.isValid() ? view.indexWidget(Index) : nullptr;
  if (!editor) return;
  QAbstractItemDelegate* delegate = view.itemDelegate();
  // commitData makes the view call setModelData, which leads to EditDone. It must precede
  // closeEditor, which gives the editor up.
  if (!Cancel) emit delegate->commitData(editor);
  emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ------------------------------------------------------------ messages

LRESULT TItemViewControl::Notify(NMHDR& Header, int Code) {
  // Header must be the first member of its notification record, since receivers cast the address
  // in LParam to the full record. The result stays 0, meaning unanswered, if the handler does not
  // complete.
  Header.hwndFrom = Handle();
  Header.code = Code;
  LRESULT result = 0;
  GuardedCall([&] { result = Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&Header)); });
  return result;
}

void TItemViewControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case WM_HSCROLL: LineScroll(SB_HORZ, Message.WParam); break;
    case WM_VSCROLL: LineScroll(SB_VERT, Message.WParam); break;
    // An open label editor keeps Enter and Escape from the form's buttons.
    case CM_WANTSPECIALKEY: Message.Result = IsEditing() ? 1 : 0; break;
    case WM_KEYDOWN: {
      // The inherited handling goes first so that key handlers can act on the key; the tests below
      // then read whatever WParam they left.
      TWidgetControl::WndProc(Message);
      const TShiftState all = InputShiftState();
      const bool shift = all.Contains(ssShift), other = all.Contains(ssCtrl) || all.Contains(ssAlt);
      const bool appsKey = Message.WParam == VK_APPS && !shift && !other;
      const bool shiftF10 = Message.WParam == VK_F10 && shift && !other;
      if (appsKey || shiftF10) {
        // Zeroing the key marks it as used. The LParam of -1 unpacks to the point (-1, -1), which
        // WMContextMenu takes as coming from the keyboard.
        Message.WParam = 0;
        Perform(WM_CONTEXTMENU, Handle(), -1);
      }
      break;
    }
    default: TWidgetControl::WndProc(Message); break;
  }
}

void TItemViewControl::WMContextMenu(TMessage& Message) {
  const TPoint screen = LParamToPoint(Message.LParam);
  const bool fromKeyboard = screen == TPoint{-1, -1};
  bool handled = false;
  // A handler gets client coordinates for a mouse click, but the unconverted (-1, -1) for the
  // keyboard, so it can choose its own place.
  DoContextPopup(fromKeyboard ? screen : ScreenToClient(screen), handled);
  Message.Result = handled ? 1 : 0;
  if (handled || !popupMenu_) return;
  const TPoint at = fromKeyboard ? ClientToScreen(TPoint{0, 0}) : screen;
  // Set before Popup so that the menu already knows its control while it is up.
  popupMenu_->SetPopupComponent(this);
  popupMenu_->Popup(at.X, at.Y);
  Message.Result = 1;
}

void TItemViewControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// --------------------------------------------------------------- input

TPoint TItemViewControl::ViewportToClient(const QAbstractItemView& View, QPoint Point) const {
  // The view must lie inside Native. If the viewport sits 20 pixels below the control's top, its
  // point (5, 5) becomes (5, 25).
  const QPoint p = View.viewport()->mapTo(Native(), Point);
  return TPoint{p.x(), p.y()};
}

QPoint TItemViewControl::ClientToViewport(const QAbstractItemView& View, TPoint Point) const {
  return View.viewport()->mapFrom(Native(), QPoint(Point.X, Point.Y));
}

bool TItemViewControl::ViewportEvent(QAbstractItemView& View, QEvent* Event, const std::function<bool()>& Default) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto& mouse = *static_cast<QMouseEvent*>(Event);
      // The drag is armed before Default runs, so it remembers the item under the press even if
      // Qt's handling scrolls or changes the view. A double click arms nothing.
      if (Event->type() == QEvent::MouseButtonPress) ArmDrag(View, mouse);
      if (mouse.button() == Qt::LeftButton && Event->type() == QEvent::MouseButtonPress) {
        NMMOUSE click;
        click.pt = ViewportToClient(View, mouse.position().toPoint());
        Notify(click.hdr, NM_CLICK);
      }
      // Returning true without Default swallows the right press, which leaves the selection alone;
      // the control still gets its mouse message below.
      const bool result = mouse.button() == Qt::RightButton && !RightClickSelects() ? true : Default();
      MouseMessage(View, Event);
      return result;
    }
    case QEvent::MouseButtonRelease: {
      const auto& mouse = *static_cast<QMouseEvent*>(Event);
      const bool right = mouse.button() == Qt::RightButton;
      const bool result = right && !RightClickSelects() ? true : Default();
      // The button that ended a drag opens no menu.
      const bool dragged = dragStarted_ && mouse.button() == dragButton_;
      if (mouse.button() == dragButton_) {
        dragButton_ = Qt::NoButton;
        dragStarted_ = false;
      }
      if (right && !dragged) RightClicked(View, mouse.position().toPoint());
      MouseMessage(View, Event);
      return result;
    }
    case QEvent::MouseMove: {
      // The move that starts a drag goes neither to Qt nor to the window procedure; DragMoved
      // returns false for later ones, which take the normal path.
      if (DragMoved(View, *static_cast<QMouseEvent*>(Event))) return true;
      const bool result = Default();
      TrackHot(View, Event);
      MouseMessage(View, Event);
      return result;
    }
    case QEvent::Leave:
      TrackHot(View, Event);
      return Default();
    default: return Default();
  }
}

void TItemViewControl::MouseMessage(QAbstractItemView& View, QEvent* Event) {
  const auto& mouse = *static_cast<QMouseEvent*>(Event);
  const bool dbl = Event->type() == QEvent::MouseButtonDblClick;
  // Kept for moves, the one event type reaching here that is neither press, double click nor
  // release. Buttons other than left, right and middle send no message.
  UINT msg = WM_MOUSEMOVE;
  if (Event->type() == QEvent::MouseButtonPress || dbl) {
    switch (mouse.button()) {
      case Qt::LeftButton: msg = dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN; break;
      case Qt::RightButton: msg = dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN; break;
      case Qt::MiddleButton: msg = dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN; break;
      default: return;
    }
  } else if (Event->type() == QEvent::MouseButtonRelease) {
    switch (mouse.button()) {
      case Qt::LeftButton: msg = WM_LBUTTONUP; break;
      case Qt::RightButton: msg = WM_RBUTTONUP; break;
      case Qt::MiddleButton: msg = WM_MBUTTONUP; break;
      default: return;
    }
  }
  const TPoint p = ViewportToClient(View, mouse.position().toPoint());
  // Set before Dispatch so that handlers asking for the shift state see the one belonging to this
  // event.
  SetInputShiftState(mouse.buttons(), mouse.modifiers());
  Dispatch(msg, MouseKeys(mouse.buttons(), mouse.modifiers()), PointToLParam(p.X, p.Y));
}

// The platform's order: the control is told of the right click; unless it
// answered, the window gets its context menu; the button comes up last.
void TItemViewControl::RightClicked(QAbstractItemView& View, QPoint At) {
  NMMOUSE click;
  click.pt = ViewportToClient(View, At);
  if (Notify(click.hdr, NM_RCLICK) != 0) return;
  // WM_CONTEXTMENU carries a screen point, unlike the client point in the notification above.
  const QPoint screen = View.viewport()->mapToGlobal(At);
  Dispatch(WM_CONTEXTMENU, Handle(), PointToLParam(screen.x(), screen.y()));
}

void TItemViewControl::TrackHot(QAbstractItemView& View, QEvent* Event) {
  // Stays invalid for a Leave event, which clears the hot item.
  QModelIndex now;
  if (Event->type() == QEvent::MouseMove) now = View.indexAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
  if (now == hot_) return;
  const QModelIndex before = hot_;
  // Recorded even while hot tracking is off, so switching it on can show the item under the mouse
  // at once. Only the old and new items are repainted.
  hot_ = now;
  if (!hotTrack_) return;
  if (before.isValid()) View.update(before);
  if (now.isValid()) View.update(now);
}

void TItemViewControl::ArmDrag(QAbstractItemView& View, const QMouseEvent& Press) {
  // Clearing first means a press on empty space, or with another button, cannot continue an
  // earlier drag.
  dragStarted_ = false;
  dragButton_ = Qt::NoButton;
  if (Press.button() != Qt::LeftButton && Press.button() != Qt::RightButton) return;
  dragIndex_ = View.indexAt(Press.position().toPoint());
  if (!dragIndex_.isValid()) return;
  dragButton_ = Press.button();
  dragStart_ = Press.position().toPoint();
}

bool TItemViewControl::DragMoved(QAbstractItemView& View, const QMouseEvent& Move) {
  if (dragButton_ == Qt::NoButton || dragStarted_ || !(Move.buttons() & dragButton_) || IsEditing()) return false;
  // The distance is the sum of both axes: with a start distance of 10, a move of (6, 3) still
  // waits and (6, 4) begins the drag.
  if ((Move.position().toPoint() - dragStart_).manhattanLength() < QApplication::startDragDistance()) return false;
  // The persistent index becomes invalid if its item was removed after the press; the drag is then
  // disarmed.
  if (!dragIndex_.isValid()) {
    dragButton_ = Qt::NoButton;
    return false;
  }
  // Set before the notification so that moves arriving while its handler runs do not start a
  // second drag.
  dragStarted_ = true;
  const QModelIndex index = dragIndex_;
  const TPoint at = ViewportToClient(View, dragStart_);
  GuardedCall([&] { NotifyBeginDrag(index, dragButton_ == Qt::RightButton, at); });
  return true;
}

// ------------------------------------------------------------ scrolling

bool TItemViewControl::GetScrollInfo(int Bar, TScrollInfo& Info) {
  const QScrollBar* bar = Bar == SB_HORZ ? CurrentView().horizontalScrollBar()
                                         : (Bar == SB_VERT ? CurrentView().verticalScrollBar() : nullptr);
  if (!bar) return false;
  // The caller's mask survives the reset, but the fields are filled whatever it asks for. An
  // unknown bar returns false earlier, with Info untouched.
  const UINT mask = Info.fMask;
  Info = TScrollInfo{};
  Info.fMask = mask;
  Info.nMin = bar->minimum();
  // The platform's maximum counts the last page in.
  Info.nPage = static_cast<UINT>(bar->pageStep());
  // With a Qt maximum of 80 and a page of 20, nMax is 99, and the last reachable position is again
  // 99 - 20 + 1 = 80.
  Info.nMax = bar->maximum() + bar->pageStep() - 1;
  Info.nPos = Info.nTrackPos = bar->value();
  return true;
}

void TItemViewControl::LineScroll(int Bar, WPARAM Code) {
  QScrollBar* bar = Bar == SB_HORZ ? CurrentView().horizontalScrollBar() : CurrentView().verticalScrollBar();
  // The low word holds the scroll code. The horizontal line codes have the same values as these
  // vertical ones, so one test serves both bars; other codes do nothing.
  if (LoWord(Code) == SB_LINEUP) bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (LoWord(Code) == SB_LINEDOWN) bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

// ------------------------------------------------------------ painting

void TItemViewControl::FlushPaint() { CurrentView().viewport()->repaint(); }

void TItemViewControl::PaintViewport(QAbstractItemView& View, const QRegion& Region,
                                     const std::function<void(QPainter&)>& DrawItems) {
  QWidget& viewport = *View.viewport();
  QImage image(viewport.size(), QImage::Format_RGB32);
  // A viewport without area gives a null image; leaving here keeps dc_ from being attached to it.
  if (image.isNull()) return;
  image.fill(QtColor(Color()));
  dc_.SetImage(&image);
  PrepareDC(font_.Color(), Color());
  const TRect all{0, 0, image.width(), image.height()};
  // Kept in a member because ItemDrawNotified reads it while DrawItems runs. It is cleared at the
  // end, so the item flag does not outlast the painting.
  GuardedCall([&] { controlAnswer_ = NotifyControlDraw(CDDS_PREPAINT, all); });
  if (!(controlAnswer_ & CDRF_SKIPDEFAULT)) {
    // Clipping limits the item painter, not handlers drawing through dc_; the clip on the final
    // copy confines their output to Region. The block ends this painter before post-paint handlers
    // draw on the same image.
    QPainter painter(&image);
    painter.setClipRegion(Region);
    GuardedCall([&] { DrawItems(painter); });
  }
  if (controlAnswer_ & CDRF_NOTIFYPOSTPAINT) {
    // Item handlers may have changed the font, brush or clip, so the post-paint stage starts from
    // fresh settings.
    PrepareDC(font_.Color(), Color());
    GuardedCall([&] { NotifyControlDraw(CDDS_POSTPAINT, all); });
  }
  controlAnswer_ = 0;
  // The image is local, so the device context must let go of it before it is destroyed. The copy
  // below paints on a widget and therefore belongs inside its paint event.
  dc_.SetImage(nullptr);
  QPainter out(&viewport);
  out.setClipRegion(Region);
  out.drawImage(0, 0, image);
}

void TItemViewControl::PrepareDC(TColor Text, TColor Back) {
  TCanvas& dc = dc_.Canvas();
  dc.ResetClip();
  dc.Font().Assign(font_);
  // Follows Assign, which would otherwise replace this colour with the control font's own.
  dc.Font().SetColor(Text);
  dc.Brush().SetStyle(bsSolid);
  dc.Brush().SetColor(Back);
}

TItemViewControl::TItemColors TItemViewControl::ItemColors(bool Selected, bool DropTarget) const {
  const QAbstractItemView& view = CurrentView();
  const QWidget* focus = QApplication::focusWidget();
  // Focus in a child counts too, so the selection keeps its highlight while a label editor inside
  // the view has the focus.
  const bool focused = focus && (focus == &view || view.isAncestorOf(focus));
  if (DropTarget || (Selected && focused)) return {clHighlightText, clHighlight};
  // A selected item without focus turns button face only when HideSelection is off; otherwise it
  // falls through to the ordinary colours.
  if (Selected && !hideSelection_) return {clBtnText, clBtnFace};
  return {font_.Color(), Color()};
}

TCustomDrawState TItemViewControl::ItemState(const QModelIndex& Index, bool Selected) const {
  TCustomDrawState state = Selected ? cdsSelected : 0;
  const QAbstractItemView& view = CurrentView();
  // Asks for focus on the view itself, so the current item loses this state while a label editor
  // holds the focus, although ItemColors still highlights it.
  if (Index == view.currentIndex() && view.hasFocus()) state |= cdsFocused;
  if (IsHot(Index)) state |= cdsHot;
  return state;
}
