// TfrmViewer: creation, showing, the one-shot start and closing.

#include "viewer/viewerform.h"

#include "platform/core/inihelpers.h"
#include "appcore/instancemanager.h"
#include "platform/core/pathhelpers.h"
#include "imaging/views/raster.h"
#include "platform/core/paramstr.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "platform/gui/system/dropfiles.h"
#include "platform/gui/window/timer.h"
#include "viewer/viewerpaths.h"

namespace {
constexpr int kMinWidth = 430;
}  // namespace

TfrmViewer::TfrmViewer(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmViewer");
  CreateComponents();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  DoCreate();
}

TfrmViewer::~TfrmViewer() {
  DoDestroy();
  InstanceManagerViewer.InstanceNotify = nullptr;
  // The window still reports while the base form takes it down.
  OnResize = nullptr;
  OnCloseQuery = nullptr;
  OnShow = nullptr;
  OnKeyDown = nullptr;
}

std::string TfrmViewer::AppPath() { return AppFolder(); }
std::string TfrmViewer::SettingsFile() { return AppPath() + "settings.ini"; }
std::string TfrmViewer::SampleFile() { return AppPath() + "samples/viewer.dat"; }

void TfrmViewer::FormCreate(TObject*) {
  SetCaption(kViewerTitle);
  InstanceManagerViewer.InstanceNotify = [this] { HandleInstanceMessage(InstanceManagerViewer.InstanceText); };
  TSizeConstraints limits = Constraints();
  limits.MinWidth = kMinWidth;
  SetConstraints(limits);
  const std::string samples = AppPath() + "samples";
  dlgOpen->SetInitialDir(FolderExists(samples) ? samples : AppPath());
  Raster1->SetBackground(clBlack);
  Raster1->SetBounds(0, ToolBar1->Height() + pnlBannerHost->Height(), Raster1->Width(), Raster1->Height());
  ToolBar1->SetWidth(ClientWidth());
  pnlBannerHost->SetWidth(ClientWidth());
  if (FileExists(ParamStr(1))) startFile_ = ParamStr(1);
  timerImg->SetEnabled(true);
}

void TfrmViewer::FormShow(TObject*) {
  RestoreFormPosition();
  UpdateMenus();
  DragAcceptFiles(Handle(), true);
}

void TfrmViewer::timerImgTimer(TObject*) {
  timerImg->SetEnabled(false);
  // A file handed over or dropped while the window was starting is newer
  // than anything the start would show.
  if (currentFile_.empty()) OpenAtStart();
  UpdateMenus();
}

// The command line's file; else, after the first run, the last folder for
// the open dialog; else, on the first run, the sample.
void TfrmViewer::OpenAtStart() {
  if (FileExists(startFile_)) {
    OpenImageFile(startFile_);
  } else if (IniReadInteger(SettingsFile(), "General", "First", 0) != 0) {
    const std::string last = IniReadString(SettingsFile(), "Dirs", "Last", AppPath() + "samples");
    if (FolderExists(last)) dlgOpen->SetInitialDir(last);
  } else {
    IniWriteInteger(SettingsFile(), "General", "First", 1);
    if (FileExists(SampleFile())) OpenImageFile(SampleFile());
  }
}

void TfrmViewer::FormCloseQuery(TObject*, bool& CanClose) {
  SaveFormPosition();
  // A window closed before it showed anything keeps the folder of the last one.
  if (!currentFolder_.empty()) IniWriteString(SettingsFile(), "Dirs", "Last", currentFolder_);
  CanClose = true;
}

void TfrmViewer::FormResize(TObject*) {
  ToolBar1->SetWidth(ClientWidth());
  pnlBannerHost->SetWidth(ClientWidth());
  UpdateScrollBars();
}
