/*
 * Builds the shell's context menus, runs commands from them and creates new folders. A command is
 * known by its offset from the first id given to QueryContextMenu, so each id is turned into an
 * offset before the shell sees it. A verb name is first looked up in a scratch menu and then run
 * by its offset, and the default command is found in the same way.
 */
#include "shellctl/shellmenus.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/control.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/screen.h"
#include "platform/shell/shellerrors.h"
#include "shellctl/shconsts.h"
#include "shellctl/shelltext.h"

namespace {

// The buffer the shell's command strings are read into.
constexpr uint32_t kCommandStringSize = 261;
// The most numbers tried for a new folder's name, in each series.
constexpr int kNewFolderTries = 50;

// A scratch menu for asking about commands without showing them. It is destroyed on every way out,
// also when OleCheck raises.
struct TMenuHolder {
  TMenuHolder() : menu(CreatePopupMenu()) {}
  ~TMenuHolder() { DestroyMenu(menu); }
  TMenuHolder(const TMenuHolder&) = delete;
  TMenuHolder& operator=(const TMenuHolder&) = delete;
  HMENU menu;
};

void ShowCreateFolderFailed(HWND Owner, int Error, const std::string& Name) {
  MessageBox(Owner, FormatStrPos(ShConstText(ShConsts::SCreateFolderFailed), {SysErrorMessage(Error), Name}),
             Application ? Application->Title() : std::string(), MB_OK | MB_ICONWARNING);
}

// One series of names: Base, then Base and a number made by Numbered. A
// failure other than "exists" is shown and ends the series.
bool CreateFolderSeries(HWND Owner, const std::string& Folder, const std::string& Base,
                        std::string (*Numbered)(const std::string&, int), std::string& Name) {
  // The plain name is the first try, so numbers start at 2: for base "X" the names are X, X (2)
  // and so on to X (50).
  for (int n = 1; n <= kNewFolderTries; ++n) {
    const std::string candidate = n == 1 ? Base : Numbered(Base, n);
    // Creating the folder is itself the test whether the name is free. A separate check beforehand
    // could be out of date by the time of the call.
    if (mkdir((Folder + candidate).c_str(), 0777) == 0) {
      Name = candidate;
      return true;
    }
    if (errno != EEXIST) {
      ShowCreateFolderFailed(Owner, errno, candidate);
      return false;
    }
  }
  return false;
}

}  // namespace

// On success the caller owns both the menu object and the popup. A folder that gives no menu
// object is reported by the result, while a failing QueryContextMenu raises an exception after
// both have been freed.
HRESULT BuildContextMenu(HWND Owner, IShellFolder* Folder, uint32_t Count, PCIDL* Items, IContextMenu** Menu,
                         HMENU* Popup, uint32_t Flags, UINT FirstId) {
  *Menu = nullptr;
  *Popup = 0;
  if (!Folder) return E_INVALIDARG;
  const HRESULT hr = Folder->GetUIObjectOf(Owner, Count, Items, IID_IContextMenu, nullptr, reinterpret_cast<void**>(Menu));
  if (FAILED(hr)) return hr;
  *Popup = CreatePopupMenu();
  try {
    OleCheck((*Menu)->QueryContextMenu(*Popup, 0, FirstId, kLastShellCommand, Flags));
  } catch (...) {
    (*Menu)->Release();
    *Menu = nullptr;
    DestroyMenu(*Popup);
    *Popup = 0;
    throw;
  }
  return S_OK;
}

// Fills a scratch menu and asks each command for its verb, ignoring case. Only the top level is
// searched, not submenus.
std::optional<UINT> FindVerbOffset(IContextMenu& Menu, const char* Verb) {
  TMenuHolder holder;
  OleCheck(Menu.QueryContextMenu(holder.menu, 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE));
  for (int i = 0; i < GetMenuItemCount(holder.menu); ++i) {
    const auto id = static_cast<int>(GetMenuItemID(holder.menu, i));
    // Separators have id 0 and submenus give -1, which the signed cast makes visible. Neither has
    // an offset to ask about.
    if (id <= 0 || static_cast<UINT>(id) < kFirstShellCommand) continue;
    char name[kCommandStringSize] = {};
    const UINT offset = static_cast<UINT>(id) - kFirstShellCommand;
    // A command without a verb of its own may fail this call. It is passed over and the search
    // goes on.
    if (SUCCEEDED(Menu.GetCommandString(offset, GCS_VERBA, nullptr, name, sizeof name)) && strcasecmp(name, Verb) == 0)
      return offset;
  }
  return std::nullopt;
}

HRESULT InvokeVerb(HWND Owner, IContextMenu& Menu, UINT Offset) {
  CMINVOKECOMMANDINFO info;
  info.hwnd = Owner;
  // The shell takes a pointer value whose high part is zero as a command offset, not as the
  // address of a verb's name.
  info.lpVerb = reinterpret_cast<const char*>(static_cast<uintptr_t>(Offset));
  info.nShow = 1;
  return Menu.InvokeCommand(&info);
}

HRESULT InvokeVerb(HWND Owner, IContextMenu& Menu, const char* Verb) {
  // A verb the menu lacks runs nothing, never the command at offset 0.
  const std::optional<UINT> offset = FindVerbOffset(Menu, Verb);
  return offset ? InvokeVerb(Owner, Menu, *offset) : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT InvokeDefaultCommand(HWND Owner, IContextMenu& Menu) {
  TMenuHolder holder;
  const HRESULT hr = Menu.QueryContextMenu(holder.menu, 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE);
  if (FAILED(hr)) return hr;
  const UINT command = GetMenuDefaultItem(holder.menu, 0, 0);
  // A menu may have no default item, or one outside the shell's range. Subtracting from such an id
  // would give a meaningless offset.
  if (command == kNoMenuItem || command < kFirstShellCommand) return E_FAIL;
  return InvokeVerb(Owner, Menu, command - kFirstShellCommand);
}

HWND OwnerFormHandle(TControl* Control) {
  TCustomForm* form = Control ? GetParentForm(Control) : nullptr;
  return form ? form->Handle() : 0;
}

void WaitWithHourglass(int Milliseconds) {
  TScreenCursor hourglass;
  // This blocks the calling thread, so its windows handle no messages until the time is up.
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

bool CreateNewFolderIn(HWND Owner, const std::string& Folder, std::string& Name) {
  const std::string base = ShConstText(ShConsts::SNewFolder);
  // A virtual folder has no place on disk for a new folder.
  if (Folder.empty()) {
    ShowCreateFolderFailed(Owner, EACCES, base);
    return false;
  }
  // The series append the name directly to the folder, so the separator has to be there: "/a" and
  // "X" must give "/a/X".
  const std::string folder = IncludeTrailingChar(Folder, '/');
  // The second series, fldr, fldr2 and so on to fldr50, is tried only when the first has made no
  // folder. Name is set only on success.
  if (CreateFolderSeries(Owner, folder, base, [](const std::string& b, int n) { return b + " (" + std::to_string(n) + ")"; },
                         Name) ||
      CreateFolderSeries(Owner, folder, "fldr", [](const std::string& b, int n) { return b + std::to_string(n); }, Name))
    return true;
  ShowCreateFolderFailed(Owner, EEXIST, base);
  return false;
}

// Reports the help text of the highlighted command. The low word of WParam is the item's id and
// the high word its flags.
void MenuSelectHint(IContextMenu* Current, TObject* Sender, WPARAM WParam, const TScShPopupHintEvent& OnPopupHint) {
  if (!Current || !OnPopupHint) return;
  const UINT id = LoWord(WParam), flags = HiWord(WParam);
  std::string hint;
  // Submenus, the system menu and ids below the shell's range have no help text to ask for. The
  // event is still raised with an empty hint, so the text of the item before does not stay on
  // show.
  if (id >= kFirstShellCommand && !(flags & (MF_POPUP | MF_SYSMENU))) {
    char text[kCommandStringSize] = {};
    if (SUCCEEDED(Current->GetCommandString(id - kFirstShellCommand, GCS_HELPTEXTA, nullptr, text, sizeof text)))
      hint = text;
  }
  OnPopupHint(Sender, hint);
}
