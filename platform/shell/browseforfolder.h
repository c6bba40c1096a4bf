#pragma once
// The shell's folder chooser, SHBrowseForFolder: a modal window with a text
// above a tree of the namespace below a root, an optional status line (the
// child window kBrowseStatusId) and name box, OK and Cancel. The caller's
// callback hears BFFM_INITIALIZED, BFFM_SELCHANGED (LParam the absolute
// list) and, with BIF_VALIDATE, BFFM_VALIDATEFAILED (LParam the typed text;
// an answer of 0 closes the chooser without a choice, anything else keeps it
// open); it may send the window BFFM_SETSTATUSTEXT (LParam text),
// BFFM_ENABLEOK (LParam on or off) and BFFM_SETSELECTION (WParam true: LParam
// a path, false: an absolute list).
//
// Tests install a hook that works the open chooser instead of a user.

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/window/winapi.h"
#include "platform/shell/shelltypes.h"

class TCustomForm;
class TFolderChooserForm;

enum : UINT {
  BIF_RETURNONLYFSDIRS = 0x1, BIF_DONTGOBELOWDOMAIN = 0x2, BIF_STATUSTEXT = 0x4, BIF_RETURNFSANCESTORS = 0x8,
  BIF_EDITBOX = 0x10, BIF_VALIDATE = 0x20, BIF_BROWSEFORCOMPUTER = 0x1000, BIF_BROWSEFORPRINTER = 0x2000,
  BIF_BROWSEINCLUDEFILES = 0x4000,
};
enum : UINT { BFFM_INITIALIZED = 1, BFFM_SELCHANGED = 2, BFFM_VALIDATEFAILED = 3 };
enum : UINT { BFFM_SETSTATUSTEXT = WM_USER + 100, BFFM_ENABLEOK = WM_USER + 101, BFFM_SETSELECTION = WM_USER + 102 };
inline constexpr int kBrowseStatusId = 14147;

using BFFCALLBACK = std::function<int(HWND Wnd, UINT Msg, LPARAM LParam, LPARAM Data)>;

struct BROWSEINFO {
  HWND hwndOwner = 0;
  PCIDL pidlRoot = nullptr;  // nullptr: the Desktop
  std::string* pszDisplayName = nullptr;  // receives the chosen item's name; may be nullptr
  std::string lpszTitle;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn;
  LPARAM lParam = 0;
  int iImage = -1;  // the chosen item's system image index
};

// The chosen item's absolute list (the caller frees it with ILFree), or
// nullptr when the user cancelled.
PIDL SHBrowseForFolder(BROWSEINFO& Info);

// A child window of a dialog by its id; 0 when there is none.
HWND GetDlgItem(HWND Dialog, int Id);

// The open chooser as a test hook works it.
class TFolderChooser {
public:
  virtual ~TFolderChooser() = default;
  virtual TCustomForm& Form() = 0;
  // Selects the item of Path (an absolute path), opening the tree on the
  // way; false when it is not below the root.
  virtual bool SelectPath(const std::string& Path) = 0;
  virtual std::string SelectedPath() = 0;
  virtual void SetEditText(const std::string& Text) = 0;
  virtual std::string StatusText() = 0;
  virtual bool OKEnabled() = 0;
  // As the buttons do; a disabled OK does nothing.
  virtual void PressOK() = 0;
  virtual void PressCancel() = 0;
};

// The hook works the chooser in place of the user; a chooser it leaves open
// counts as cancelled. An empty hook shows the window again.
using TBrowseForFolderHook = std::function<void(TFolderChooser& Chooser)>;
void SetBrowseForFolderHook(TBrowseForFolderHook Hook);
