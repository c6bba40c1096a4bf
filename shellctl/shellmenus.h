#pragma once
// What the shell tree and list share to run the shell's commands: building
// a context menu for items, finding a verb's command, running a verb, a
// command offset or the default command, the menu hints, the owner window,
// the hourglass wait, and new folders with a free name.
//
// Command ids of a shell menu shown by a control: the shell's commands from
// 50 (offset = id - 50) to 0x7FFF, the control's own Send To entries from 1
// to 49.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/com.h"
#include "platform/gui/controls/popupmenu.h"
#include "platform/shell/contextmenu.h"
#include "platform/shell/shellfolder.h"

class TControl;
class TObject;

inline constexpr UINT kFirstShellCommand = 50;
inline constexpr UINT kLastShellCommand = 0x7FFF;
// The shell's rename command as the controls see it (offset 18).
inline constexpr UINT kRenameCommand = kFirstShellCommand + 18;

// The items' context menu and a new popup menu filled by it. GetUIObjectOf
// failing answers its result with neither made; QueryContextMenu failing
// raises the OLE error, after which both are freed.
HRESULT BuildContextMenu(HWND Owner, IShellFolder* Folder, uint32_t Count, PCIDL* Items, IContextMenu** Menu,
                         HMENU* Popup, uint32_t Flags, UINT FirstId);
// The command offset of a verb in the menu; nullopt when it has none.
std::optional<UINT> FindVerbOffset(IContextMenu& Menu, const char* Verb);
// Runs a verb; one the menu lacks runs nothing and answers
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND).
HRESULT InvokeVerb(HWND Owner, IContextMenu& Menu, const char* Verb);
HRESULT InvokeVerb(HWND Owner, IContextMenu& Menu, UINT Offset);
// Runs the menu's default command; a menu without one runs nothing (E_FAIL).
HRESULT InvokeDefaultCommand(HWND Owner, IContextMenu& Menu);

// A shell menu the control shows: it is the control's current menu until
// the scope ends, when the popup menu is destroyed and the interface released.
class TShellMenuScope {
public:
  TShellMenuScope(IContextMenu*& Current, IContextMenu* Menu, HMENU Popup)
      : current_(Current), menu_(Menu), popup_(Popup) {
    current_ = menu_;
  }
  ~TShellMenuScope() {
    current_ = nullptr;
    DestroyMenu(popup_);
    menu_->Release();
  }
  TShellMenuScope(const TShellMenuScope&) = delete;
  TShellMenuScope& operator=(const TShellMenuScope&) = delete;
  // Tracking has ended: menu messages no longer go to the shell menu.
  void EndTracking() { current_ = nullptr; }

private:
  IContextMenu*& current_;
  IContextMenu* menu_;
  HMENU popup_;
};

// The window of the control's form, 0 when it is on none.
HWND OwnerFormHandle(TControl* Control);
// Sleeps with the hourglass shown.
void WaitWithHourglass(int Milliseconds);

// Makes "New Folder", "New Folder (2)"... or else "fldr", "fldr2"... in
// Folder; each failure is shown in a warning box, and one at the end when
// neither series found a name. False without a new folder.
bool CreateNewFolderIn(HWND Owner, const std::string& Folder, std::string& Name);

using TScShPopupHintEvent = std::function<void(TObject* aSender, const std::string& hint)>;
// WM_MENUSELECT of a shell menu: the help text of the highlighted shell
// command (or "" for anything else) to OnPopupHint.
void MenuSelectHint(IContextMenu* Current, TObject* Sender, WPARAM WParam, const TScShPopupHintEvent& OnPopupHint);
