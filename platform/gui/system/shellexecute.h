#pragma once
// The shell's "open" verb: a program starts detached with its parameters
// split by the platform's command-line rules, never through a shell; a
// document, a folder or a web address goes to the desktop's opener
// (xdg-open on PATH, or the program LUMORA_OPENER names).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/window/winapi.h"

// Show commands. There is no way to pass one to a program here; they are accepted and ignored.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5 };

// The platform's results at or below 32; anything above 32 is success.
enum : intptr_t {
  SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8, ERROR_BAD_FORMAT = 11,
  SE_ERR_SHARE = 26, SE_ERR_ASSOCINCOMPLETE = 27, SE_ERR_DDETIMEOUT = 28, SE_ERR_DDEFAIL = 29,
  SE_ERR_DDEBUSY = 30, SE_ERR_NOASSOC = 31, SE_ERR_DLLNOTFOUND = 32,
};

// Told on the GUI thread that the opener failed after ShellExecute had
// answered, with the failure's code.
using TLateOpenFailure = std::function<void(intptr_t Code)>;

// Operation "open" (or empty); File a program, document, folder or web
// address (a name without '/' is looked up on PATH first); Directory the
// working folder, empty for the current one. The opener is given a moment to
// say that it cannot open the target. One that takes longer (a search for a
// web browser on a slow machine) counts as started; when it then fails,
// LateFailure is told, provided an application object is still there.
intptr_t ShellExecute(HWND Wnd, const std::string& Operation, const std::string& File, const std::string& Parameters,
                      const std::string& Directory, int ShowCmd, TLateOpenFailure LateFailure = {});
