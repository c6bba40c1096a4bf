/*
 * Gives tree nodes their context menus and routes custom drawing to the shell handlers. A right
 * click on a node goes through RightClicked, one on empty space arrives as WM_CONTEXTMENU and is
 * passed on without a node, and the keys use the selected node. A node's menu and position pass
 * through DoNodeContextMenu before PopupAt shows the menu. menuShown_ keeps a click already
 * answered from opening a second one.
 */
#include "shellctl/sctreelisttree.h"

#include "platform/gui/window/keys.h"
#include "shellctl/shellversion.h"

TScCustomTreeView::TScCustomTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}

TScCustomTreeView::~TScCustomTreeView() = default;

// Tool tips of older common controls misbehave on NT; never with ours.
void TScCustomTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
  // 0x00040048 is version 4.72, since the low word 0x48 is 72.
  if (IsWinNT() && ComCtlVersion.MS < 0x00040048) Params.Style |= TVS_NOTOOLTIPS;
}

std::unique_ptr<TScCustomDraw> TScCustomTreeView::CreateCustomDraw(NMCUSTOMDRAW* Record, LRESULT* Answer) {
  return std::make_unique<TScTvCustomDraw>(Font(), Record, Answer);
}

std::unique_ptr<TScCustomDraw> TScCustomTreeView::DoCustomDraw(NMCUSTOMDRAW& Record, LRESULT& Answer) {
  std::unique_ptr<TScCustomDraw> draw = RunShellCustomDraw<TTreeNode>(
      this, Record, OnScCustomDrawEx, OnScCustomDraw, [&] { return CreateCustomDraw(&Record, &Answer); });
  const int stage = TScCustomDraw::DrawStageOf(Record);
  // With only OnScCustomDraw set, no wrapper is made at control prepaint, so Apply does not run
  // there; without this flag the item stages would not be asked for and the handler would not be
  // called.
  if ((stage == 1 || stage == 4) && (OnScCustomDraw || OnScCustomDrawEx)) Answer |= CDRF_NOTIFYITEMDRAW;
  return draw;
}

void TScCustomTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(Message.LParam);
      // The class library's own custom-draw events take precedence.
      if (header.code == NM_CUSTOMDRAW && !OnCustomDraw && !OnCustomDrawItem) {
        customDraw_.reset();
        LRESULT answer = CDRF_DODEFAULT;
        customDraw_ = DoCustomDraw(reinterpret_cast<NMCUSTOMDRAW&>(header), answer);
        Message.Result = answer;
        return;
      }
      if (header.code == NM_RCLICK) RightClicked(reinterpret_cast<NMMOUSE&>(header));
      break;
    }
    case WM_RBUTTONUP:
      // The flag is cleared only after the base class has run, because default handling sends the
      // WM_CONTEXTMENU that must still see it.
      TCustomTreeView::WndProc(Message);
      menuShown_ = false;
      return;
    case WM_CONTEXTMENU: {
      // A node's menu was shown for the click already.
      if (menuShown_) return;
      const TPoint at = LParamToPoint(Message.LParam);
      if (at == TPoint{-1, -1}) KeyboardContextMenu();
      else ContextMenuAt(nullptr, ScreenToClient(at));
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TCustomTreeView::WndProc(Message);
}

void TScCustomTreeView::RightClicked(const NMMOUSE& Click) {
  TTreeNode* node = GetNodeAt(Click.pt.X, Click.pt.Y);
  // A click on empty space does not set menuShown_, so the WM_CONTEXTMENU that follows can show
  // the menu with a null node.
  if (!node) return;
  TPoint at = Click.pt;
  TPopupMenu* menu = PopupMenu();
  DoNodeContextMenu(node, at, menu);
  if (menu) PopupAt(*menu, at);
  menuShown_ = true;
}

void TScCustomTreeView::KeyDown(uint16_t& Key, TShiftState Shift) {
  if ((Key == VK_APPS && Shift.Empty()) || (Key == VK_F10 && Shift == TShiftState(ssShift))) {
    Key = 0;
    KeyboardContextMenu();
    // No button comes up after a key: the next right click starts afresh.
    menuShown_ = false;
  }
  TCustomTreeView::KeyDown(Key, Shift);
}

void TScCustomTreeView::KeyboardContextMenu() {
  if (TTreeNode* node = Selected()) {
    // The rectangle covers the label alone: for one from (20, 40) to (80, 56) the menu opens at
    // (50, 48).
    const TRect label = node->DisplayRect(true);
    ContextMenuAt(node, TPoint{(label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2});
  } else if (PopupMenu()) {
    PopupAt(*PopupMenu(), TPoint{0, 0});
  }
}

void TScCustomTreeView::ContextMenuAt(TTreeNode* Node, TPoint At) {
  TPopupMenu* menu = PopupMenu();
  TPopupMenu* const offered = menu;
  DoNodeContextMenu(Node, At, menu);
  // Set when the handler replaced or withheld PopupMenu; otherwise the flag keeps its value.
  if (menu != offered) menuShown_ = true;
  if (menu) PopupAt(*menu, At);
}

void TScCustomTreeView::DoNodeContextMenu(TTreeNode* Node, TPoint& At, TPopupMenu*& Menu) {
  if (OnNodeContextMenu) OnNodeContextMenu(this, Node, At, Menu);
}

void TScCustomTreeView::PopupAt(TPopupMenu& Menu, TPoint At) {
  // Popup takes screen coordinates, while the handlers work in client ones.
  const TPoint screen = ClientToScreen(At);
  Menu.SetPopupComponent(this);
  Menu.Popup(screen.X, screen.Y);
}
