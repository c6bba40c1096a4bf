#pragma once
// The pieces of OLE drag and drop both shell controls use: the format list
// and its enumerator (the platform's), the drop source, the drop target that
// hands every call to its control, the shell-item helpers that split an
// absolute list and reach an item's interfaces, the effects the items of a
// data object allow, and scrolling a control while a drag hovers at its edge.

#include <cstdint>
#include <functional>

#include "platform/core/memorydataobject.h"
#include "platform/gui/system/dragdrop.h"
#include "platform/shell/shellfolder.h"

class TWinControl;

using TScFormatEtcList = TFormatEtcList;
using TScFormatEtcList_IEnumFormatEtc = TFormatEtcEnumerator;

// The drop source of a drag started with a button: 0 left, 1 right, 2 middle.
// Escape or another button cancels, the drag button held goes on, its
// release drops.
IDropSource* NewShellDropSource(int Button);

// A control that takes drops: the drop target passes each call on unchanged.
class TScOleDropControl {
public:
  virtual HRESULT DragEnter(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) = 0;
  virtual HRESULT DragOver(uint32_t KeyState, TPoint Pt, uint32_t* Effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* DataObj, uint32_t KeyState, TPoint Pt, uint32_t* Effect) = 0;

protected:
  ~TScOleDropControl() = default;
};
// One reference for the caller; Control outlives it (the control revokes it).
IDropTarget* NewControlDropTarget(TScOleDropControl& Control);

// Holds one reference of an interface for the scope.
template <class T>
class TScReleasing {
public:
  explicit TScReleasing(T* Object) : object_(Object) {}
  ~TScReleasing() {
    if (object_) object_->Release();
  }
  TScReleasing(const TScReleasing&) = delete;
  TScReleasing& operator=(const TScReleasing&) = delete;
  T* get() const { return object_; }
  T* operator->() const { return object_; }

private:
  T* object_;
};

// A control's drop target, registered on its window while wanted.
class TScDropRegistration {
public:
  ~TScDropRegistration() { Update(0, nullptr); }
  // Wnd 0 or no control: revoked.
  void Update(HWND Wnd, TScOleDropControl* Control);

private:
  IDropTarget* target_ = nullptr;
  HWND wnd_ = 0;
};

// What a control keeps of a drag over it: the data object (held from
// DragEnter to DragLeave or Drop), the keys at DragEnter and the tick of the
// last auto-scroll step.
class TScDragOverState {
public:
  ~TScDragOverState() { Forget(); }
  TScDragOverState() = default;
  TScDragOverState(const TScDragOverState&) = delete;
  TScDragOverState& operator=(const TScDragOverState&) = delete;
  void Begin(IDataObject* Data, uint32_t Keys);
  void Forget();
  IDataObject* Data() const { return data_; }
  uint32_t Keys() const { return keys_; }
  uint32_t& Tick() { return tick_; }

private:
  IDataObject* data_ = nullptr;
  uint32_t keys_ = 0, tick_ = 0;
};

// A move over a place: its target is asked DragEnter (with a scratch
// effect), DragOver (the answer) and DragLeave.
HRESULT AskTargetOver(IDropTarget& Target, IDataObject* Data, uint32_t KeyState, TPoint Pt, uint32_t* Effect);
// The drop on a place: the buttons held at DragEnter added back (so that a
// drag with the right button reaches the shell as one, which then asks),
// DragEnter and DragOver first, the effect limited to what the items allow.
HRESULT DropOnTarget(IDropTarget& Target, IDataObject* Data, uint32_t KeyState, uint32_t StartKeys, TPoint Pt,
                     uint32_t* Effect);

// The parent folder, a copy of the parent's list (nil at the desktop) and a
// copy of the last item of an absolute list; the desktop itself is split as
// the desktop's folder on disk.
HRESULT SplitPidl(PCIDL Absolute, IShellFolder** Parent, PIDL* ParentPidl, PIDL* Item);
// An interface of the item an absolute list names, from its parent folder.
HRESULT GetUIObjectOfPidl(PCIDL Absolute, REFIID Riid, void** Object);
// The drop target of the desktop's folder on disk.
HRESULT GetDesktopDropTarget(IDropTarget** Target);
// The parent list and last item of the desktop's folder on disk.
HRESULT SplitDesktopPidl(PIDL* ParentPidl, PIDL* Item);
// Copy, move and link: every effect a drag of shell items may offer.
inline constexpr uint32_t kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// What the items of the data object's "Shell IDList Array" allow (copy, move,
// link): 7 without such a block, none for a block that lies. A folder that
// does not bind or answer raises the OLE error.
uint32_t DataObjectEffects(IDataObject* Data);

// One line of scrolling towards an edge the point (client coordinates) is
// near, at most every 100 ms since LastTick, which it renews.
void DragAutoScroll(TWinControl& Control, TPoint Point, uint32_t& LastTick);

// The milliseconds drags measure their pauses in: GetTickCount, or the
// clock a test puts in its place (empty: GetTickCount again).
void SetDragClock(std::function<uint32_t()> Clock);
