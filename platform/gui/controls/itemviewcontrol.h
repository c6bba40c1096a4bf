#pragma once
// What the tree and list views share: Qt item views inside a window control
// that behave as the platform's common controls.
//
// Mouse input on a view reaches the window procedure as the platform's
// messages, after Qt has moved the selection; a left press is first
// announced as NM_CLICK. A right click sends NM_RCLICK, then, unless that
// was answered with nonzero, WM_CONTEXTMENU at the cursor, then
// WM_RBUTTONUP; both notifications are NMMOUSE records with the client
// point. The context-menu key and Shift+F10, when KeyDown leaves them, send
// WM_CONTEXTMENU with the position -1. WM_CONTEXTMENU runs DoContextPopup
// (OnContextPopup) and, unless that handled it, pops up
// PopupMenu (at the client origin from the keyboard).
//
// Notifications go to the control itself as CN_NOTIFY. Painting goes
// through one device context over the whole viewport, which the custom-draw
// notifications (NM_CUSTOMDRAW) hand to their handlers at the control's pre-
// and post-paint and at each item.

#include <QPersistentModelIndex>
#include <functional>

#include "platform/gui/controls/commctrl.h"
#include "platform/gui/drawing/gdiobjects.h"
#include "platform/gui/window/widgetcontrol.h"

class QAbstractItemView;
class QPainter;
class QRegion;
class TPopupMenu;

using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// The item states of the custom-draw events (the CDIS_ bits).
using TCustomDrawState = uint32_t;
inline constexpr TCustomDrawState cdsSelected = CDIS_SELECTED, cdsGrayed = CDIS_GRAYED, cdsDisabled = CDIS_DISABLED,
                                  cdsChecked = CDIS_CHECKED, cdsFocused = CDIS_FOCUS, cdsDefault = CDIS_DEFAULT,
                                  cdsHot = CDIS_HOT, cdsMarked = CDIS_MARKED;

class TItemViewControl : public TWidgetControl {
public:
  ~TItemViewControl() override;

  TFont& Font() { return font_; }
  // The device context of the painting under way; outside painting, drawing
  // on it goes nowhere.
  TCanvas& Canvas() { return dc_.Canvas(); }

  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* Value);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // A selection shows only while the view has the focus; otherwise it stays
  // visible in button face when the view has not.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool Value);
  // The item under the mouse is drawn underlined in the hot colour.
  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool Value);
  // Items cut off at the right show their whole text in a tool tip.
  bool ToolTips() const { return toolTips_; }
  void SetToolTips(bool Value) { toolTips_ = Value; }
  // Whether a label editor is open.
  bool IsEditing() const { return editors_ > 0; }

  void Invalidate() override;
  // Paints what is due now (Update, Repaint), while updates are on.
  void FlushPaint() override;
  // The view's own scroll bars (WM_HSCROLL and WM_VSCROLL line steps move them).
  bool GetScrollInfo(int Bar, TScrollInfo& Info) override;

  TContextPopupEvent OnContextPopup;

protected:
  TItemViewControl(TComponent* AOwner, QWidget* Native);

  // Sets a Qt view up: its palette, policies and the label-editing delegate.
  void AttachView(QAbstractItemView& View);
  // The view shown now (the list switches views with its style).
  virtual QAbstractItemView& CurrentView() const = 0;

  // Called by the Qt views for their viewport's events; Default runs Qt's handling.
  bool ViewportEvent(QAbstractItemView& View, QEvent* Event, const std::function<bool()>& Default);
  // Paints Region of a view's viewport: the background in Color, the
  // control's pre-paint notification, DrawItems, the post-paint notification.
  void PaintViewport(QAbstractItemView& View, const QRegion& Region, const std::function<void(QPainter&)>& DrawItems);
  // Whether the painting under way notifies each item (the pre-paint answer
  // asked for it).
  bool ItemDrawNotified() const { return (controlAnswer_ & CDRF_NOTIFYITEMDRAW) != 0; }
  // The control stages of custom draw, with the view's own record.
  virtual LRESULT NotifyControlDraw(uint32_t Stage, const TRect& Rect) = 0;

  // Sends a notification to the control itself (CN_NOTIFY); the answer.
  LRESULT Notify(NMHDR& Header, int Code);
  // The client point of a point of View's viewport, and back.
  TPoint ViewportToClient(const QAbstractItemView& View, QPoint Point) const;
  QPoint ClientToViewport(const QAbstractItemView& View, TPoint Point) const;
  // The default colours of an item: the selection's while selected (and
  // the view focused or showing its selection always) or a drop target.
  struct TItemColors {
    TColor Text, Back;
  };
  TItemColors ItemColors(bool Selected, bool DropTarget) const;
  TCustomDrawState ItemState(const QModelIndex& Index, bool Selected) const;
  bool IsHot(const QModelIndex& Index) const { return hotTrack_ && Index.isValid() && Index == hot_; }

  // Label editing, as the delegate asks: the size of an item, where the
  // editor goes (viewport coordinates), whether editing may start, and the
  // text an edit ended with (not called when it was cancelled).
  virtual QSize ItemSizeHint(const QModelIndex& Index) const = 0;
  virtual QRect EditorRect(const QModelIndex& Index) const = 0;
  virtual bool EditAllowed(const QModelIndex& Index) = 0;
  virtual void EditDone(const QModelIndex& Index, const std::string& Text) = 0;
  // Starts editing Index's label; false when refused. EndEdit closes its
  // editor, keeping the text unless Cancel.
  bool StartEdit(const QModelIndex& Index);
  void EndEdit(const QModelIndex& Index, bool Cancel);

  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  // A press on Index moved past the drag distance: the tree and list send
  // their begin-drag notification (At: where the button went down).
  virtual void NotifyBeginDrag(const QModelIndex& Index, bool RightButton, TPoint At) {}
  // Whether a right press moves the selection, as a left press does.
  virtual bool RightClickSelects() const { return true; }
  // The read-only flag or the font changed: the views follow.
  virtual void ViewSettingsChanged();
  // Fills the device context's font and brush for an item's notification.
  void PrepareDC(TColor Text, TColor Back);

  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TItemDelegate;
  template <class>
  friend class TControlView;

  void WMContextMenu(TMessage& Message);
  void MouseMessage(QAbstractItemView& View, QEvent* Event);
  void RightClicked(QAbstractItemView& View, QPoint At);
  void TrackHot(QAbstractItemView& View, QEvent* Event);
  // A press that may become a drag; true when the move started one.
  void ArmDrag(QAbstractItemView& View, const QMouseEvent& Press);
  bool DragMoved(QAbstractItemView& View, const QMouseEvent& Move);
  void LineScroll(int Bar, WPARAM Code);

  TFont font_;
  TImageDC dc_;
  TPopupMenu* popupMenu_ = nullptr;
  bool readOnly_ = false, hideSelection_ = true, hotTrack_ = false, toolTips_ = true;
  LRESULT controlAnswer_ = 0;
  int editors_ = 0;
  QPersistentModelIndex hot_;
  // The press a drag may start from, and whether one started from it.
  QPersistentModelIndex dragIndex_;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  QPoint dragStart_;
  bool dragStarted_ = false;
};
