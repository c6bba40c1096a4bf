#pragma once
// OLE drag and drop over Qt's. A window registers a drop target; Qt's drag
// events over it become the target's DragEnter, DragOver, DragLeave and Drop
// with screen points, MK_ key states (buttons and Shift, Ctrl, Alt) and
// DROPEFFECT masks (copy, move, link as Qt's copy, move and link actions).
// A drag from this process hands the target the source's own data object;
// one from another program arrives as a data object offering CF_HDROP (the
// local files of its text/uri-list) and "Shell IDList Array" (our private
// type, as received: readers check it).
//
// DoDragDrop runs Qt's drag with text/uri-list and text/plain for CF_HDROP
// and the private type for the item lists, asks the drop source every 50 ms
// whether to go on, and remembers the button that started the drag, so a
// drag with the right button reaches targets in this process with
// MK_RBUTTON. Without a real display it cannot run: a hook takes its place,
// and PlayDragOnto plays a drag onto a target for such hooks.

#include <cstdint>
#include <functional>

#include "platform/core/dataobject.h"
#include "platform/graphics/geometry.h"
#include "platform/gui/window/controltypes.h"
#include "platform/gui/window/winapi.h"

enum : uint32_t {
  DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
  DROPEFFECT_SCROLL = 0x80000000,
};

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);

inline constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IDropSource : IUnknown {
  // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to give up.
  virtual HRESULT QueryContinueDrag(bool fEscapePressed, uint32_t grfKeyState) = 0;
  virtual HRESULT GiveFeedback(uint32_t dwEffect) = 0;
};

struct IDropTarget : IUnknown {
  // *pdwEffect comes in as what the source allows and goes out as what a
  // drop would do here.
  virtual HRESULT DragEnter(IDataObject* pDataObj, uint32_t grfKeyState, TPoint pt, uint32_t* pdwEffect) = 0;
  virtual HRESULT DragOver(uint32_t grfKeyState, TPoint pt, uint32_t* pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* pDataObj, uint32_t grfKeyState, TPoint pt, uint32_t* pdwEffect) = 0;
};

// The registration holds a reference until RevokeDragDrop or the window goes.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
// The target registered for the window (no reference added); null for none.
IDropTarget* RegisteredDropTarget(HWND hwnd);

// DRAGDROP_S_DROP with the effect performed, or DRAGDROP_S_CANCEL.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, uint32_t dwOKEffects, uint32_t* pdwEffect);

using TDoDragDropHook =
    std::function<HRESULT(IDataObject* Data, IDropSource* Source, uint32_t OkEffects, uint32_t* Effect)>;
// An empty hook restores real drags.
void SetDoDragDropHook(TDoDragDropHook Hook);

// A drag of Data onto Target at the screen point, as a user makes it:
// DragEnter and DragOver with KeyState, then Drop with the buttons released
// (or DragLeave when the target would take nothing).
HRESULT PlayDragOnto(IDropTarget* Target, IDataObject* Data, uint32_t KeyState, TPoint At, uint32_t OkEffects,
                     uint32_t* Effect);
