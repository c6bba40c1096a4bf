// TfrmMain: the commands' states and the handlers the command table and the
// lists call.

#include "browser/mainform.h"
#include "browser/aboutplusform.h"
#include "platform/core/pathhelpers.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "platform/core/commandline.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/application.h"
#include "shellctl/shelllist.h"

namespace {

// The pop-up menus of the tool bar open this far below the window's top.
constexpr int kPopupDrop = 80;

}  // namespace

void TfrmMain::TakeSelection() { selection_ = {ItemCount(), SelectedCount(), !GetSelectedFile().empty()}; }

void TfrmMain::UpdateCommandStates() {
  TakeSelection();
  ActionList1->UpdateActions();
}

void TfrmMain::pumRightClickPopup(TObject*) {
  TakeSelection();
  pumRightClick->Items()->UpdateActions();
}

void TfrmMain::PopupAtButton(TPopupMenu& Menu, TToolButton& Button) {
  Menu.Popup(Button.Left() + Left(), Top() + kPopupDrop);
}

void TfrmMain::ScShellList1DblClickOpen(TObject*, bool& Handled) {
  TScShListData* data = ScShellList1->GetSelectedData();
  // A folder opens in the list itself.
  if (!data || data->IsFolder()) return;
  Handled = true;
  OpenInViewer(data->GetPath());
}

void TfrmMain::lvThumbsDblClick(TObject*) {
  const std::string path = StoredPath(lvThumbs->Selected());
  if (!path.empty()) OpenInViewer(path);
}

void TfrmMain::OpenInViewer(const std::string& Path) {
  // The start is not waited for and its failure not reported.
  ShellOpen(AppFolder() + "viewer", QuoteArgument(Path), "", SW_SHOW);
}

void TfrmMain::OpenInQuadrin() {
  const std::string path = GetSelectedFile();
  StartQuadrin(FileExists(path) ? path : "");
}

void TfrmMain::btnMoreSoftwareClick(TObject*) { OpenDocument(kMakerUrl, Handle()); }

void TfrmMain::ShowAbout() {
  TOwnedPtr<TfrmPlusAbout> about(new TfrmPlusAbout(Application));
  about->MoreSoftware = btnMoreSoftware;
  about->ShowModal();
}
