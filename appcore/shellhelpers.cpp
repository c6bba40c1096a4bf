/*
 * Opens files, addresses and a companion program through ShellExecute and explains failures in
 * message boxes. ShellOpen checks the name's length and returns the result code; the callers
 * decide what to do with it. OpenDocument reports both an immediate failure and one that arrives
 * later, while StartQuadrin ignores the code.
 */
#include "appcore/shellhelpers.h"

#include <utility>

#include "platform/core/pathhelpers.h"
#include "platform/core/commandline.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"

namespace {

constexpr size_t kMaxFileNameLength = 255;

// Gives the length a lead byte announces. Continuation bytes and bytes that can't start a valid
// sequence, such as 0xC0 or 0xF5, give 1, so the caller always moves forward.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Characters, not bytes: a UTF-8 sequence counts once, and a byte that
// starts no complete sequence counts on its own.
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[i]));
    size_t k = 1;
    while (k < length && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) ++k;
    // A broken sequence advances by one byte only, so the bytes after it are examined afresh. The
    // bytes C3 A9 count as 1, but E2 82 41 stops at k = 2 of 3 and counts as 3.
    i += k == length ? length : 1;
  }
  return count;
}

// Only codes up to 32 mean failure, and both callers filter out larger ones first. Codes without a
// case get the general text.
const char* ShellExecuteErrorText(uintptr_t code) {
  switch (code) {
    case 0: return "The operating system is out of memory or resources.";
    case SE_ERR_FNF: return "The specified file was not found.";
    case SE_ERR_PNF: return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED: return "The operating system denied access to the specified file.";
    case SE_ERR_OOM: return "There was not enough memory to complete the operation.";
    case ERROR_BAD_FORMAT: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    case SE_ERR_SHARE: return "A sharing violation occurred.";
    case SE_ERR_ASSOCINCOMPLETE: return "The filename association is incomplete or invalid.";
    case SE_ERR_DDETIMEOUT: return "The DDE transaction could not be completed because the request timed out.";
    case SE_ERR_DDEFAIL: return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
      return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case SE_ERR_NOASSOC: return "There is no application associated with the given filename extension.";
    case SE_ERR_DLLNOTFOUND: return "The specified dynamic-link library was not found.";
    default: return "An unknown error occurred when trying to load file in associated application.";
  }
}

}  // namespace

intptr_t ShellOpen(const std::string& FileName, const std::string& Parameters, const std::string& Folder,
                   int ShowCmd, TLateOpenFailure LateFailure) {
  // A name of exactly 255 characters still passes. A longer one never reaches ShellExecute, and
  // the caller gets an ordinary failure code.
  if (CharacterCount(FileName) > kMaxFileNameLength) {
    MessageBox(0, "The path to the file is too long, please ensure the path is less than 255 characters.",
               "Information", MB_OK | MB_ICONINFORMATION);
    return SE_ERR_FNF;
  }
  // Parameters and Folder travel whole: nothing here limits them.
  return ShellExecute(0, "Open", FileName, Parameters, Folder, ShowCmd, std::move(LateFailure));
}

void ShowShellExecuteError(uintptr_t Code, HWND OwnerWindow, const std::string& Caption) {
  // ShellExecute reports success with a value above 32, so callers can pass its result on without
  // testing it.
  if (Code > 32) return;
  MessageBox(OwnerWindow, std::string("Unable to execute file:\n\n") + ShellExecuteErrorText(Code), Caption,
             MB_ICONWARNING | MB_OK);
}

namespace {

// A web address or a document is what the user asked for: the box names it,
// under the program's title.
void ShowOpenDocumentError(const std::string& Target, uintptr_t Code, HWND OwnerWindow) {
  if (Code > 32) return;
  // The title is empty when there is no application object yet.
  MessageBox(OwnerWindow, "Unable to open:\n\n" + Target + "\n\n" + ShellExecuteErrorText(Code),
             Application ? Application->Title() : std::string(), MB_ICONWARNING | MB_OK);
}

}  // namespace

void OpenDocument(const std::string& Target, HWND OwnerWindow) {
  // Target is captured by value because the callback may run after OpenDocument has returned and
  // the caller's string has gone.
  const TLateOpenFailure late = [Target, OwnerWindow](intptr_t Code) {
    ShowOpenDocumentError(Target, static_cast<uintptr_t>(Code), OwnerWindow);
  };
  ShowOpenDocumentError(Target, static_cast<uintptr_t>(ShellOpen(Target, "", "", SW_SHOWNOACTIVATE, late)),
                        OwnerWindow);
}

void StartQuadrin(const std::string& Path) {
  // The name is appended directly, so this relies on AppFolder ending with a separator.
  const std::string quadrin = AppFolder() + "quadrin";
  if (!FileExists(quadrin)) {
    ShowMessage("File not found: \n\n" + quadrin);
    return;
  }
  // The program's answer does not matter: nothing depends on it.
  ShellOpen(quadrin, Path.empty() ? "" : QuoteArgument(Path), AppFolder(), SW_SHOW);
}
