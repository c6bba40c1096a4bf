/*
 * Carries an OLE drag between the controls and the shell. TControlDropTarget hands calls to its
 * control, and AskTargetOver and DropOnTarget replay the enter, over and drop sequence on the
 * target of a single place. SplitPidl turns an absolute list into a parent folder and a child
 * item, and GetUIObjectOfPidl builds on it to reach an item's interfaces. DragTicks is the one
 * clock behind the auto-scroll pauses, so a clock set by SetDragClock governs both Begin and
 * DragAutoScroll.
 */
#include "shellctl/shelldragdrop.h"

#include "platform/core/comobject.h"
#include "platform/core/sysutils.h"
#include "platform/gui/system/transferformats.h"
#include "platform/gui/window/control.h"
#include "platform/shell/idlist.h"
#include "platform/shell/idlistarray.h"
#include "platform/shell/shellapi.h"
#include "shellctl/pidlutils.h"
#include "shellctl/scidlistarray.h"
#include "shellctl/shellnaming.h"

namespace {

// The left, right and middle button bits together: 1, 2 and 0x10.
constexpr uint32_t kAnyButton = 0x13;
// Auto-scroll: steps at most this often, within these distances of an edge.
constexpr uint32_t kScrollInterval = 100;
constexpr int kScrollMarginX = 26, kScrollMarginY = 20;

class TShellDropSource final : public TComObject<IDropSource, IID_IDropSource> {
public:
  explicit TShellDropSource(uint32_t Button) : button_(Button) {}
  HRESULT QueryContinueDrag(bool EscapePressed, uint32_t KeyState) override {
    // The XOR leaves the other two buttons: for a left drag 1 ^ 0x13 is 0x12, so pressing right or
    // middle cancels. This test comes first, so a cancel wins over a drop.
    if (EscapePressed || (KeyState & (button_ ^ kAnyButton))) return DRAGDROP_S_CANCEL;
    return (KeyState & button_) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(uint32_t) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
  uint32_t button_;
};

class TControlDropTarget final : public TComObject<IDropTarget, IID_IDropTarget> {
public:
  explicit TControlDropTarget(TScOleDropControl& Control) : control_(Control) {}
  HRESULT DragEnter(IDataObject* Data, uint32_t Keys, TPoint Pt, uint32_t* Effect) override {
    return control_.DragEnter(Data, Keys, Pt, Effect);
  }
  HRESULT DragOver(uint32_t Keys, TPoint Pt, uint32_t* Effect) override { return control_.DragOver(Keys, Pt, Effect); }
  HRESULT DragLeave() override { return control_.DragLeave(); }
  HRESULT Drop(IDataObject* Data, uint32_t Keys, TPoint Pt, uint32_t* Effect) override {
    return control_.Drop(Data, Keys, Pt, Effect);
  }

private:
  TScOleDropControl& control_;
};

bool HasRange(TWinControl& Control, int Bar) {
  TScrollInfo info;
  info.fMask = SIF_ALL;
  // A range of 0 to 99 with a page of 20 leaves 79 to scroll; with a page of 100 it leaves -1, and
  // there is nothing to do.
  return Control.GetScrollInfo(Bar, info) && info.nMax - info.nMin - static_cast<int>(info.nPage) > 0;
}

}  // namespace

IDropSource* NewShellDropSource(int Button) {
  const uint32_t bits[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  // A number outside 0 to 2 gets the mask 0: a held button then cancels the drag, and none held
  // drops.
  return new TShellDropSource(Button >= 0 && Button <= 2 ? bits[Button] : 0);
}

IDropTarget* NewControlDropTarget(TScOleDropControl& Control) { return new TControlDropTarget(Control); }

void TScDropRegistration::Update(HWND Wnd, TScOleDropControl* Control) {
  const bool wanted = Wnd && Control;
  // Nothing happens unless the wanted state differs from the present one. While registered,
  // another window or control is not taken up until a call has revoked the old one.
  if (wanted == (target_ != nullptr)) return;
  if (!wanted) {
    // The window remembered at registration is used, since the caller may pass 0 here.
    RevokeDragDrop(wnd_);
    target_->Release();
    target_ = nullptr;
    return;
  }
  target_ = NewControlDropTarget(*Control);
  wnd_ = Wnd;
  if (FAILED(RegisterDragDrop(Wnd, target_))) {
    // With target_ null again, the next Update that wants a target tries to register once more.
    target_->Release();
    target_ = nullptr;
  }
}

namespace {

std::function<uint32_t()>& DragClock() {
  static std::function<uint32_t()> clock;
  return clock;
}

uint32_t DragTicks() { return DragClock() ? DragClock()() : GetTickCount(); }

}  // namespace

void SetDragClock(std::function<uint32_t()> Clock) { DragClock() = std::move(Clock); }

void TScDragOverState::Begin(IDataObject* Data, uint32_t Keys) {
  // The reference is taken before Forget, because Data may be the object already held and Forget
  // could release its last reference.
  if (Data) Data->AddRef();
  Forget();
  data_ = Data;
  keys_ = Keys;
  // Starting from the tick of entry makes the first scroll step wait out the interval too.
  tick_ = DragTicks();
}

void TScDragOverState::Forget() {
  if (data_) data_->Release();
  data_ = nullptr;
}

HRESULT AskTargetOver(IDropTarget& Target, IDataObject* Data, uint32_t KeyState, TPoint Pt, uint32_t* Effect) {
  // DragEnter writes its answer into the copy, so DragOver still starts from the effects the
  // caller allows.
  uint32_t scratch = *Effect;
  Target.DragEnter(Data, KeyState, Pt, &scratch);
  const HRESULT hr = Target.DragOver(KeyState, Pt, Effect);
  Target.DragLeave();
  return hr;
}

HRESULT DropOnTarget(IDropTarget& Target, IDataObject* Data, uint32_t KeyState, uint32_t StartKeys, TPoint Pt,
                     uint32_t* Effect) {
  KeyState |= StartKeys & (MK_RBUTTON | MK_LBUTTON);
  uint32_t scratch = *Effect;
  Target.DragEnter(Data, KeyState, Pt, &scratch);
  // The copy is refilled because DragEnter may have narrowed it. Effect itself is untouched up to
  // this point and is then limited by the items, not by what the target answered on the way.
  scratch = *Effect;
  Target.DragOver(KeyState, Pt, &scratch);
  *Effect &= DataObjectEffects(Data);
  return Target.Drop(Data, KeyState, Pt, Effect);
}

HRESULT SplitPidl(PCIDL Absolute, IShellFolder** Parent, PIDL* ParentPidl, PIDL* Item) {
  *Parent = nullptr;
  *ParentPidl = nullptr;
  *Item = nullptr;
  // For a list of three items the first two become ParentPidl and the third becomes Item; the
  // caller frees both copies.
  TScIdListArray array(Absolute);
  const int count = array.GetCount();
  // An empty list has no last item to split off, so the path of the desktop's folder is split
  // instead. The check for an empty result below keeps this from recursing without end.
  if (count == 0) {
    PIDL desktop = nullptr;
    const HRESULT hr = PathToPidl(GetSpecialFolderPath(0, CSIDL_DESKTOPDIRECTORY), &desktop);
    if (FAILED(hr)) return hr;
    TOwnedPidl held(desktop);
    // The desktop's folder lies below it: never the empty list again.
    if (ILIsEmpty(desktop)) return E_FAIL;
    return SplitPidl(desktop, Parent, ParentPidl, Item);
  }
  *Item = ILClone(array.GetItem(count - 1));
  // A single item lies directly under the desktop, so ParentPidl stays null.
  if (count == 1) return SHGetDesktopFolder(Parent);
  *ParentPidl = ILClone(array.GetAncestor(1));
  const HRESULT hr = BindToShellFolder(*ParentPidl, Parent);
  if (FAILED(hr)) {
    // Both copies go and the pointers are cleared, so the caller is not left with lists to free
    // after a failed bind.
    ILFree(*ParentPidl);
    ILFree(*Item);
    *ParentPidl = *Item = nullptr;
  }
  return hr;
}

HRESULT GetUIObjectOfPidl(PCIDL Absolute, REFIID Riid, void** Object) {
  *Object = nullptr;
  IShellFolder* parent = nullptr;
  PIDL parentPidl = nullptr, item = nullptr;
  HRESULT hr = SplitPidl(Absolute, &parent, &parentPidl, &item);
  if (FAILED(hr)) return hr;
  PCIDL items[] = {item};
  hr = parent->GetUIObjectOf(0, 1, items, Riid, nullptr, Object);
  // Parent and both lists are given back whether or not the interface was obtained.
  parent->Release();
  ILFree(parentPidl);
  ILFree(item);
  return hr;
}

HRESULT GetDesktopDropTarget(IDropTarget** Target) {
  PIDL desktop = nullptr;
  const HRESULT hr = PathToPidl(GetSpecialFolderPath(0, CSIDL_DESKTOPDIRECTORY), &desktop);
  if (FAILED(hr)) return hr;
  TOwnedPidl held(desktop);
  return GetUIObjectOfPidl(desktop, IID_IDropTarget, reinterpret_cast<void**>(Target));
}

HRESULT SplitDesktopPidl(PIDL* ParentPidl, PIDL* Item) {
  PIDL desktop = nullptr;
  HRESULT hr = PathToPidl(GetSpecialFolderPath(0, CSIDL_DESKTOPDIRECTORY), &desktop);
  if (FAILED(hr)) return hr;
  TOwnedPidl held(desktop);
  IShellFolder* parent = nullptr;
  hr = SplitPidl(desktop, &parent, ParentPidl, Item);
  // SplitPidl also binds the parent folder, which is not wanted here; the two lists pass to the
  // caller.
  if (parent) parent->Release();
  return hr;
}

uint32_t DataObjectEffects(IDataObject* Data) {
  auto block = DataObjectBlock(Data, ShellIdListClipboardFormat());
  if (!block) return kAllEffects;
  // Another program's block is checked before any list in it is used.
  auto array = ParseShellIdListArray(block->data(), block->size());
  if (!array || array->items.empty()) return DROPEFFECT_NONE;
  IShellFolder* parent = nullptr;
  OleCheck(BindToShellFolder(reinterpret_cast<PCIDL>(array->parent.data()), &parent));
  // These pointers lead into the bytes of array, which has to stay alive until GetAttributesOf has
  // returned.
  std::vector<PCIDL> items;
  for (const std::vector<uint8_t>& item : array->items) items.push_back(reinterpret_cast<PCIDL>(item.data()));
  // The mask goes in as the question and comes back as what the items have in common: an item that
  // can be copied but not moved or linked leaves 1 of the 7 for the whole selection.
  uint32_t attributes = kAllEffects;
  const HRESULT hr = parent->GetAttributesOf(static_cast<uint32_t>(items.size()), items.data(), &attributes);
  // Released before OleCheck, which raises on failure and would skip the release.
  parent->Release();
  OleCheck(hr);
  return attributes & kAllEffects;
}

void DragAutoScroll(TWinControl& Control, TPoint Point, uint32_t& LastTick) {
  const uint32_t now = DragTicks();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  if (now - LastTick <= kScrollInterval) return;
  const TRect client = Control.ClientRect();
  // In a client area 200 wide, X below 26 scrolls left and X from 174 on scrolls right. The
  // vertical test is separate, so a point in a corner scrolls both ways.
  if (Point.X < kScrollMarginX) {
    if (HasRange(Control, SB_HORZ)) Control.Perform(WM_HSCROLL, SB_LINEUP, 0);
  } else if (Point.X >= client.Right - kScrollMarginX) {
    if (HasRange(Control, SB_HORZ)) Control.Perform(WM_HSCROLL, SB_LINEDOWN, 0);
  }
  if (Point.Y < kScrollMarginY) {
    if (HasRange(Control, SB_VERT)) Control.Perform(WM_VSCROLL, SB_LINEUP, 0);
  } else if (Point.Y >= client.Bottom - kScrollMarginY) {
    if (HasRange(Control, SB_VERT)) Control.Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  }
  // Renewed even if the point was near no edge, so the pause runs from the last check that got
  // past the interval, not from the last scroll.
  LastTick = now;
}
