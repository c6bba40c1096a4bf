/*
 * Routes the list's messages through WndProc to three jobs: custom drawing, context menus and the
 * owner-drawn report header. Custom-draw notifications go to DoCustomDraw, whose answer becomes
 * the message result. Right clicks, keys and WM_CONTEXTMENU lead to ContextMenuAt or
 * ContextMenuForSelection, and menuShown_ keeps one click from opening two menus.
 * UpdateHeaderFormats marks the header items as owner-drawn, after which WM_DRAWITEM reaches
 * DrawHeaderItem; it runs again after changes to the window, the display mode or the header items,
 * and on entering the report style.
 */
#include "shellctl/sctreelistlist.h"

#include <optional>

#include "platform/gui/controls/drawtext.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/messageloop.h"
#include "shellctl/sctreelistarrows.h"
#include "shellctl/shellversion.h"

namespace {

// Runs UpdateHeaderFormats once the window is up.
constexpr UINT kUpdateHeaderFormats = WM_USER + 100;

TPoint Centre(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

UINT TextAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// The device context as it was, put back after drawing.
struct TSavedDC {
  explicit TSavedDC(TCanvas& Canvas) : canvas(Canvas), clip(Canvas.ClipRegion()) {
    font.Assign(Canvas.Font());
    brush.Assign(Canvas.Brush());
    pen.Assign(Canvas.Pen());
  }
  // Runs on the early return of DrawHeaderItem as well; the arrow functions change pen and brush
  // without putting them back.
  ~TSavedDC() {
    canvas.Font().Assign(font);
    canvas.Brush().Assign(brush);
    canvas.Pen().Assign(pen);
    canvas.SetClipRegion(clip);
  }
  TCanvas& canvas;
  std::optional<TRegion> clip;
  TFont font;
  TBrush brush;
  TPen pen;
};

}  // namespace

TScCustomListView::TScCustomListView(TComponent* AOwner) : TCustomListView(AOwner) {}

TScCustomListView::~TScCustomListView() = default;

void TScCustomListView::CreateWnd() {
  TCustomListView::CreateWnd();
  UpdateHeaderFormats();
  // Posted, so the update runs a second time from the message queue and covers columns added in
  // the meantime.
  PostMessage(Handle(), kUpdateHeaderFormats, 0, 0);
}

// ------------------------------------------------------------ custom draw

std::unique_ptr<TScCustomDraw> TScCustomListView::CreateCustomDraw(NMCUSTOMDRAW* Record, LRESULT* Answer) {
  return std::make_unique<TScLvCustomDraw>(Font(), Record, Answer);
}

std::unique_ptr<TScCustomDraw> TScCustomListView::DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) {
  std::unique_ptr<TScCustomDraw> draw = RunShellCustomDraw<TListItem>(
      this, Record, OnScCustomDrawEx, OnScCustomDraw, [&] { return CreateCustomDraw(&Record, &Answer); });
  const int stage = TScCustomDraw::DrawStageOf(Record);
  // Added after the handlers have run, because Apply resets the answer. It does not depend on a
  // handler being set, so item notifications are asked for in any case.
  if (stage == 1 || stage == 4) Answer |= CDRF_NOTIFYITEMDRAW;
  return draw;
}

// ---------------------------------------------------------- context menus

void TScCustomListView::KeyDown(uint16_t& Key, TShiftState Shift) {
  if ((Key == VK_APPS && Shift.Empty()) || (Key == VK_F10 && Shift == TShiftState(ssShift))) {
    // The base class is still called below but sees key 0, so it does not act on the menu key
    // itself.
    Key = 0;
    ContextMenuForSelection(TPoint{0, 0});
    // No button comes up after a key: the next right click starts afresh.
    menuShown_ = false;
  }
  TCustomListView::KeyDown(Key, Shift);
}

void TScCustomListView::ContextMenuForSelection(TPoint At) {
  TListItem* focused = ItemFocused();
  if (!focused) {
    if (PopupMenu()) PopupAt(*PopupMenu(), At);
  } else if (focused->Selected()) {
    ContextMenuAt(Centre(focused->DisplayRect(drIcon)));
  } else if (TListItem* first = Selected()) {
    // The focus can rest on an unselected item; the menu then opens at the first selected one,
    // while the handler still gets the focused item.
    ContextMenuAt(Centre(first->DisplayRect(drIcon)));
  } else if (PopupMenu()) {
    PopupAt(*PopupMenu(), At);
  }
}

void TScCustomListView::ContextMenuAt(TPoint At) {
  TPopupMenu* menu = PopupMenu();
  DoItemContextMenu(ItemFocused(), At, menu);
  // Set before the popup, and even when the handler withheld the menu, so that the WM_CONTEXTMENU
  // belonging to the same click does nothing.
  menuShown_ = true;
  if (menu) PopupAt(*menu, At);
}

void TScCustomListView::DoItemContextMenu(TListItem* Item, TPoint& At, TPopupMenu*& Menu) {
  if (OnItemContextMenu) OnItemContextMenu(this, Item, At, Menu);
}

void TScCustomListView::PopupAt(TPopupMenu& Menu, TPoint At) {
  const TPoint screen = ClientToScreen(At);
  Menu.SetPopupComponent(this);
  Menu.Popup(screen.X, screen.Y);
}

// ------------------------------------------------------------------ header

void TScCustomListView::SetHeaderSortDisplayMode(TScLvHeaderSortDisplayMode Value) {
  // The version holds the major number in its high word and the minor in its low word: 0x0046 is
  // 70, hence 4.70.
  headerSortDisplayMode_ = ComCtlVersion.MS >= 0x00040046 ? Value : ptlvNone;
  UpdateHeaderFormats();
  InvalidateHeader(nullptr);
}

void TScCustomListView::SetSortColumn(int Value) {
  if (Value == sortColumn_) return;
  const int before = sortColumn_;
  sortColumn_ = Value;
  // Both columns are repainted, the old one to lose its arrow; -1 is filtered out by
  // InvalidateHeaderItem.
  InvalidateHeaderItem(before);
  InvalidateHeaderItem(sortColumn_);
}

void TScCustomListView::SetSortAscending(bool Value) {
  if (Value == sortAscending_) return;
  sortAscending_ = Value;
  InvalidateHeaderItem(sortColumn_);
}

void TScCustomListView::InvalidateHeaderItem(int Column) {
  if (Column < 0 || Column >= Columns().Count()) return;
  const TRect rect = HeaderItemRect(Column);
  InvalidateHeader(&rect);
}

void TScCustomListView::SetViewStyle(TViewStyle Value) {
  TCustomListView::SetViewStyle(Value);
  if (Value == vsReport) UpdateHeaderFormats();
}

void TScCustomListView::UpdateHeaderFormats() {
  // Changing a format can make the header send HDN_ITEMCHANGED, which HeaderNotify answers by
  // calling this method; the counter stops that recursion. Before the window exists there is
  // nothing to set, and CreateWnd calls again.
  if (!HandleAllocated() || headerUpdates_ > 0) return;
  ++headerUpdates_;
  for (int i = Columns().Count() - 1; i >= 0; --i) {
    // Only the alignment bits survive; the rest of the format is rebuilt, so HDF_RIGHT becomes
    // HDF_RIGHT | HDF_OWNERDRAW, for example.
    const int kept = HeaderItemFormat(i) & HDF_JUSTIFYMASK;
    SetHeaderItemFormat(i, kept | (headerSortDisplayMode_ != ptlvNone ? HDF_OWNERDRAW : HDF_STRING));
  }
  --headerUpdates_;
  InvalidateHeader(nullptr);
}

// A click repaints the header first; a divider drag ends within the
// column's limits; any change of an item draws the formats anew.
void TScCustomListView::HeaderNotify(TMessage& Message) {
  const auto& header = *reinterpret_cast<NMHEADER*>(Message.LParam);
  if (header.hdr.code == HDN_ITEMCLICK) InvalidateHeader(nullptr);
  TCustomListView::WndProc(Message);
  switch (header.hdr.code) {
    case HDN_ENDTRACK:
      if (header.iItem >= 0 && header.iItem < Columns().Count()) Columns()[header.iItem]->SetWidth(header.cxy);
      UpdateHeaderFormats();
      break;
    case HDN_BEGINTRACK:
    case HDN_ITEMCHANGED: UpdateHeaderFormats(); break;
    default: break;
  }
}

void TScCustomListView::DrawHeaderItem(DRAWITEMSTRUCT& Draw) {
  TCanvas& canvas = *Draw.hDC;
  const TSavedDC saved(canvas);
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  TRect r{Draw.rcItem.Left + 2, Draw.rcItem.Top + 2, Draw.rcItem.Right - 2, Draw.rcItem.Bottom - 2};
  canvas.FillRect(r);
  const int column = static_cast<int>(Draw.itemID);
  if (!drawHeader_ || column >= Columns().Count()) return;
  const TListColumn& info = *Columns()[column];
  // The fill keeps a two-pixel margin and the caption is indented four more: an item from 0 to 100
  // gives a caption from 6 to 94.
  TRect caption{r.Left + 4, r.Top, r.Right - 4, r.Bottom};
  const UINT format = TextAlignment(info.Alignment()) | DT_SINGLELINE | DT_END_ELLIPSIS;
  const TRect arrow = ArrowRect(caption);
  TScLvHeaderSortDisplayMode mode = headerSortDisplayMode_;
  // Right-aligned text ends at the caption's right edge and leaves no room after it, so the arrow
  // gets a fixed place there and the text makes way.
  if (mode == ptlvRightOfText && info.Alignment() == taRightJustify) mode = ptlvRightAlign;
  switch (mode) {
    case ptlvNone: DrawText(&canvas, info.Caption(), caption, format); break;
    case ptlvLeftAlign:
      if (column == sortColumn_ && info.Width() > 15) {
        DrawSortArrow(canvas, column, arrow);
        caption.Left = arrow.Right + 5;
      }
      DrawText(&canvas, info.Caption(), caption, format);
      break;
    case ptlvRightOfText: {
      DrawText(&canvas, info.Caption(), caption, format);
      TRect extent = caption;
      DrawText(&canvas, info.Caption(), extent, format | DT_CALCRECT);
      // DT_CALCRECT has only measured the text, without drawing. Text that the ellipsis cuts can
      // measure wider than the caption, so the width is capped.
      const int width = std::min(extent.Width(), caption.Width());
      // For a caption from 6 to 94 and text 30 wide, centred text ends at 6 + (88 + 30) / 2 = 65
      // and left-aligned text at 36; the arrow starts 5 pixels further on.
      const int end = info.Alignment() == taCenter ? caption.Left + (caption.Width() + width) / 2 : caption.Left + width;
      DrawSortArrow(canvas, column, OffsetRect(arrow, end + 5 - arrow.Left, 0));
      break;
    }
    case ptlvRightAlign: {
      // With the caption ending at 94 and an arrow 10 wide, the arrow covers 79 to 89, and the
      // sort column's text stops at 75.
      const TRect placed = OffsetRect(arrow, caption.Right - 5 - arrow.Width() - arrow.Left, 0);
      if (column == sortColumn_) caption.Right = placed.Left - 4;
      DrawText(&canvas, info.Caption(), caption, format);
      DrawSortArrow(canvas, column, placed);
      break;
    }
  }
}

// Only on the sort column, and only where the column is more than twice as wide as the arrow.
void TScCustomListView::DrawSortArrow(TCanvas& Canvas, int Column, const TRect& R) {
  // An arrow 10 wide needs a column of at least 21.
  if (Column != sortColumn_ || 2 * R.Width() >= Columns()[Column]->Width()) return;
  if (sortAscending_) DrawUpArrow(Canvas, R, clBtnFace, clBtnHighlight, clBtnShadow);
  else DrawDownArrow(Canvas, R, clBtnFace, clBtnHighlight, clBtnShadow);
}

// ---------------------------------------------------------------- messages

void TScCustomListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
      // The class library's own custom-draw events take precedence.
      if (header.code == NM_CUSTOMDRAW && !OnCustomDraw && !OnCustomDrawItem) {
        // The previous notification's wrapper goes before the new one is made. The base class does
        // not see a notification handled here.
        customDraw_.reset();
        LRESULT answer = CDRF_DODEFAULT;
        customDraw_ = DoCustomDraw(reinterpret_cast<NMCUSTOMDRAW&>(header), answer);
        Message.Result = answer;
        return;
      }
      if (header.code == NM_RCLICK) {
        // An item clicked gets its menu at the cursor, as from the keyboard at its icon.
        const TPoint at = reinterpret_cast<NMMOUSE&>(header).pt;
        TListItem* focused = ItemFocused();
        if (GetItemAt(at.X, at.Y) && focused && focused->Selected()) ContextMenuAt(at);
        else ContextMenuForSelection(at);
      }
      break;
    }
    case WM_NOTIFY:
      // The header is the child window with id 0; notifications from other children go to the base
      // class.
      if (reinterpret_cast<NMHDR*>(Message.LParam)->idFrom == 0) {
        HeaderNotify(Message);
        return;
      }
      break;
    case WM_DRAWITEM: {
      auto& draw = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (draw.CtlType == ODT_HEADER && draw.hDC) {
        DrawHeaderItem(draw);
        Message.Result = 1;
        return;
      }
      break;
    }
    case kUpdateHeaderFormats: UpdateHeaderFormats(); return;
    case WM_RBUTTONUP:
      // The base class goes first because default handling of the button release is what sends
      // WM_CONTEXTMENU, and the flag must still be set then.
      TCustomListView::WndProc(Message);
      menuShown_ = false;
      return;
    case WM_CONTEXTMENU: {
      if (menuShown_ || !Selected() || !ItemFocused()) return;
      const TPoint at = LParamToPoint(Message.LParam);
      // The point (-1, -1) marks a menu asked for from the keyboard; other points are in screen
      // coordinates.
      if (at == TPoint{-1, -1}) ContextMenuForSelection(TPoint{0, 0});
      else ContextMenuAt(ScreenToClient(at));
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TCustomListView::WndProc(Message);
}
