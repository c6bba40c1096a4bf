/*
 * Wraps MessageBox with fixed buttons, icons and captions and no owner window; the confirmation
 * alone looks at the answer, and whatever is not IDYES counts as No.
 */
#include "platform/gui/dialogs/messagedlg.h"

#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"

namespace {

// Without an Application object the caption is empty.
std::string Title() { return Application ? Application->Title() : std::string(); }

}  // namespace

void ShowMessage(const std::string& Text) { MessageBox(0, Text, Title(), MB_OK); }

void ErrorMessageDlg(const std::string& Text) { MessageBox(0, Text, "Error", MB_OK | MB_ICONERROR); }

void InformationMessageDlg(const std::string& Text) {
  MessageBox(0, Text, "Information", MB_OK | MB_ICONINFORMATION);
}

bool ConfirmMessageDlg(const std::string& Text) {
  return MessageBox(0, Text, "Confirm", MB_YESNO | MB_ICONQUESTION) == IDYES;
}
