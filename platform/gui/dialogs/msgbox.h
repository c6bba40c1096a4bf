#pragma once
// Message boxes. Tests install a hook that records each box and scripts the
// answer, so nothing modal ever waits for a user under test.

#include <functional>
#include <string>

#include "platform/gui/window/winapi.h"

enum : UINT {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  // Ours: Yes, Yes to All, No and Cancel, as file managers ask before replacing.
  MB_YESALLNOCANCEL = 0x7, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100, MB_APPLMODAL = 0x0, MB_TASKMODAL = 0x2000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDYESTOALL = 20 };

struct TMessageBoxCall {
  std::string Text, Caption;
  UINT Type = MB_OK;
};

// Returns the button pressed (IDOK ...).
int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Type);

// The hook answers instead of a real box; an empty hook restores real boxes.
void SetMessageBoxHook(std::function<int(const TMessageBoxCall&)> hook);
