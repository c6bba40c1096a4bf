// TfrmMain: creation, first show, the first activation and closing.

#include "browser/mainform.h"

#include "platform/core/inihelpers.h"
#include "platform/core/pathhelpers.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/window/messageloop.h"
#include "shellctl/shelltree.h"

namespace {
// Posted at the first show: a window manager that never activates the
// window must not keep the folder and the view from being restored.
constexpr UINT WM_FIRSTACTIVATION = WM_USER + 100;
constexpr UINT WM_BUILDGRID = WM_USER + 101;
}  // namespace

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner), build_(BuildSink()) {
  SetName("frmMain");
  CreateComponents();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  DoCreate();
}

TfrmMain::~TfrmMain() {
  DoDestroy();
  ListenForHandOver(false);
  DisconnectControls();
  // The window still reports while the base form takes it down.
  OnResize = nullptr;
  OnKeyDown = nullptr;
  OnActivate = nullptr;
  OnCloseQuery = nullptr;
  OnClose = nullptr;
  OnShow = nullptr;
}

std::string TfrmMain::SettingsFile() { return AppFolder() + "settings.ini"; }

void TfrmMain::FormCreate(TObject*) {
  ListenForHandOver(true);
  lblFileName->SetCaption("");
  ScShellTree1->SetToolTips(false);
  SetCaption(kBrowserTitle);
  starting_ = true;
  UpdateCommandStates();
}

void TfrmMain::FormShow(TObject*) {
  LoadFormPosition(true);
  PlaceStopButton();
  SetTreeHeight(pnlBrowser->Height() / 2);
  starting_ = true;
  PostMessage(Handle(), WM_FIRSTACTIVATION, 0, 0);
}

void TfrmMain::WndProc(TMessage& Message) {
  if (Message.Msg == WM_FIRSTACTIVATION) {
    FormActivate(this);
    return;
  }
  if (Message.Msg == WM_BUILDGRID) {
    if (!Building() && ThumbnailsShown() && !starting_) LoadFolderThumbnails();
    return;
  }
  TForm::WndProc(Message);
}

// A folder change or fill runs inside the tree's and the list's updates,
// which keep both from painting: a build started there would leave them
// blank until it ends.
void TfrmMain::BuildGridLater() { PostMessage(Handle(), WM_BUILDGRID, 0, 0); }

void TfrmMain::FormActivate(TObject*) {
  // Set first: the thumbnail build the first activation may start lets the
  // next activation through.
  if (!activated_) {
    activated_ = true;
    FirstActivation();
  }
  UpdateCommandStates();
}

void TfrmMain::FirstActivation() {
  const std::string file = SettingsFile();
  const std::string last = IniReadString(file, "Folders", "Last", AppFolder() + "samples");
  if (FolderExists(last)) {
    ScShellTree1->SelectedFolder().SetPath(last);
    editSearchIn->SetText(last);
  } else {
    ScShellTree1->SelectedFolder().Assign(&ScShellTree1->BaseFolder());
  }
  starting_ = false;
  SetViewType(ViewTypeOfStoredCode(IniReadInteger(file, "General", "LastViewType", 0)).value_or(viewType_));
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  // The build stops at its next file, a search at its next entry, and
  // either closes the window again.
  if (Building() || findRunning_) {
    CanClose = false;
    build_.ClosePending = true;
    StopSearch();
    return;
  }
  SaveFormPosition();
}

void TfrmMain::FormClose(TObject*, TCloseAction&) {
  const std::string file = SettingsFile();
  IniWriteString(file, "Folders", "Last", SelectedFolderPath());
  IniWriteInteger(file, "General", "LastViewType", StoredViewCode(viewType_));
}

void TfrmMain::FormResize(TObject*) { PlaceStopButton(); }
