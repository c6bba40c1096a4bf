#pragma once
// Starting programs and opening documents through the shell, and telling the
// user why that failed.

#include <cstdint>
#include <string>

#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/winapi.h"

// The shell's "Open" of FileName with Parameters in Folder: above 32 on
// success, else the shell's error code. A FileName of 256 characters or more
// is refused with a message and 2, without calling the shell.
// LateFailure hears of an opener that fails only after this has answered.
intptr_t ShellOpen(const std::string& FileName, const std::string& Parameters, const std::string& Folder,
                   int ShowCmd, TLateOpenFailure LateFailure = {});
// A warning box with the text for a Code of 32 or less; nothing above 32.
// The browser's box has no caption, the viewer's its title.
void ShowShellExecuteError(uintptr_t Code, HWND OwnerWindow, const std::string& Caption = "");
// Opens a document, folder or web address with its program, reporting a
// failure, also one the opener finds only after a while, in a box that names
// Target and carries the application's title.
void OpenDocument(const std::string& Target, HWND OwnerWindow);
// Starts the Quadrin program of the program folder on Path, in that folder,
// without waiting: Path as one argument, none when it is empty. A missing
// program is reported.
void StartQuadrin(const std::string& Path);
