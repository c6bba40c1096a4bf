// The host-folder dialog under a real X server with a window manager (Xvfb
// and openbox), which offscreen tests cannot show: opened from the modal
// upload dialog, it comes in front of it with the focus, and real clicks
// reach it. The test runs itself again on that display with Qt's X11
// platform; the child drives the dialogs with real input (xdotool) and asks
// the window manager (xprop) what it did.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "ftp/ftpdirform.h"
#include "ftp/ftpuploadform.h"
#include "ftp/profile.h"
#include "ftp/tests/ftptestserver.h"
#include "ftp/vqftpupload.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "testsupport/gui/userscript.h"
#include "testsupport/gui/x11session.h"

namespace {

using testsupport::CommandOutput;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::TScript;
using testsupport::WaitForX;
using testsupport::WriteFile;

// A real click at a point of a control. The X server places the point in
// the control's window: Qt learns where the window manager put a window
// only some time after it is there.
void ClickAt(TControl& Control, QPoint Local) {
  QWidget* window = Control.Widget()->window();
  const QPoint at = Control.Widget()->mapTo(window, Local);
  CommandOutput("/usr/bin/xdotool mousemove --sync --window " + std::to_string(window->winId()) + " " +
         std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
}

void ClickButton(TButton& Button) { ClickAt(Button, QPoint(Button.Width() / 2, Button.Height() / 2)); }

unsigned long ActiveWindow() {
  return std::strtoul(CommandOutput("/usr/bin/xdotool getactivewindow").c_str(), nullptr, 10);
}

// The client windows from the bottom of the stack to its top.
std::vector<unsigned long> Stacking() {
  std::string list = CommandOutput("/usr/bin/xprop -root _NET_CLIENT_LIST_STACKING");
  std::vector<unsigned long> ids;
  for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
    ids.push_back(std::strtoul(list.c_str() + at, nullptr, 16));
  return ids;
}

int StackIndex(unsigned long Window) {
  const std::vector<unsigned long> ids = Stacking();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == Window) return static_cast<int>(i);
  return -1;
}

TfrmFTPUpload& Dialog() { return *TVQFTPUpload::Running(); }

bool Shown(TForm& Form) {
  return Form.Window()->windowHandle() && Form.Window()->windowHandle()->isExposed() && Form.Active();
}

TEST(UploadDialogOnX11, DISABLED_Child) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TempDir pictures, root;
  ::mkdir(root.File("sub").c_str(), 0755);
  WriteFile(pictures.File("one.png"), std::string(70001, 'p'));
  TFtpServer server({"pyftpd", root.Path()});
  SaveLoopbackProfile(server, "/gone");

  TVQFTPUpload upload(nullptr);
  upload.Files.Add(pictures.File("one.png"));
  unsigned long uploadWindow = 0, folderWindow = 0;
  TScript user;
  user.Then([] { return TVQFTPUpload::Running() && Shown(Dialog()); },
            [&] {
              uploadWindow = Dialog().Window()->winId();
              ClickButton(*Dialog().btnPublishNow);
            });
  user.Then([] { return Dialog().FolderDialog() && Dialog().FolderDialog()->Visible(); },
            [&] {
              TFTPDirFrm& folders = *Dialog().FolderDialog();
              folderWindow = folders.Window()->winId();
              EXPECT_TRUE(WaitForX([&] { return ActiveWindow() == folderWindow; })) << "the folder dialog has the focus";
              EXPECT_TRUE(WaitForX([&] { return StackIndex(folderWindow) > StackIndex(uploadWindow); }))
                  << "in front of the upload dialog";
              EXPECT_EQ(CommandOutput("/usr/bin/xprop -id " + std::to_string(folderWindow) + " WM_TRANSIENT_FOR"),
                        "WM_TRANSIENT_FOR(WINDOW): window id # 0x" + QString::number(uploadWindow, 16).toStdString() + "\n");
              TListItem* sub = nullptr;
              for (int i = 0; i < folders.lvFolders->Items().Count(); ++i)
                if (folders.lvFolders->Items()[i]->Caption() == "sub") sub = folders.lvFolders->Items()[i];
              ASSERT_NE(sub, nullptr);
              const TRect r = sub->DisplayRect(drLabel);
              ClickAt(*folders.lvFolders, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
              ASSERT_TRUE(WaitForX([&] { return sub->Selected(); })) << "a click on a folder reaches the list";
              folders.lvFoldersDblClick(folders.lvFolders);
            });
  user.Then([] { return Dialog().FolderDialog() && Dialog().FolderDialog()->HostPath() == "/sub/" &&
                        Shown(*Dialog().FolderDialog()); },
            [] { ClickButton(*Dialog().FolderDialog()->btnOpen); });
  user.Then([] { return Dialog().lblProgress->Caption() == "Publish to 127.0.0.1 successful!"; },
            [] { Dialog().btnClose->Click(); });
  user.Start();
  // Whatever step waits in vain, the child ends and says where.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "the dialogs never got where the steps wait for";
    if (TVQFTPUpload::Running()) Dialog().SetModalResult(mrCancel);
  });
  watchdog.start(120000);
  upload.Execute();
  ASSERT_TRUE(user.Done());
  EXPECT_EQ(ReadFile(root.File("sub/one.png")), ReadFile(pictures.File("one.png")));
}

TEST(UploadDialogOnX11, TheFolderDialogComesInFrontWithTheFocusAndTakesClicks) {
  testsupport::RunOnOwnDisplay("UploadDialogOnX11.DISABLED_Child");
}

}  // namespace
