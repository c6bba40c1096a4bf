// TfrmViewer: files handed over by a second start and files dropped on the window.

#include "platform/gui/system/dropfiles.h"
#include "viewer/viewerform.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "viewer/viewerpaths.h"

void TfrmViewer::HandleInstanceMessage(const std::string& Text) {
  // A start without a file asks only for this window.
  if (Text.empty()) {
    RestoreAndRaise();
    return;
  }
  if (FileExists(Text)) {
    OpenAndRaise(Text);
    return;
  }
  // A text with more after the file name (a whole command line, say): every
  // shorter start that names a file is opened, longest first, so the
  // shortest one stays shown.
  bool opened = false;
  for (size_t length = Text.size(); length-- > 0;) {
    const std::string prefix = Text.substr(0, length);
    if (!FileExists(prefix)) continue;
    OpenAndRaise(prefix);
    opened = true;
  }
  if (!opened)
    ShowMessage(std::to_string(Text.size()) + " Instance Notification file not found: \"" + Text + "\"");
}

void TfrmViewer::OpenAndRaise(const std::string& Path) {
  const std::string stored = ResolveDiskFileName(Path);
  OpenImageFile(stored.empty() ? Path : stored);
  RestoreAndRaise();
}

void TfrmViewer::RestoreAndRaise() {
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  BringToFront();
}

void TfrmViewer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) WMDropFiles(Message);
  else TForm::WndProc(Message);
}

// The first file of a drop, its whole name however long.
void TfrmViewer::WMDropFiles(TMessage& Message) {
  const auto drop = static_cast<HDROP>(Message.WParam);
  const std::string name = DragQueryFileName(drop, 0);
  DragFinish(drop);
  Message.Result = 0;
  RestoreAndRaise();
  if (!name.empty()) OpenImageFile(name);
}
