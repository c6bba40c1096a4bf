// TfrmMain: the command table's handlers and the rules that enable them.

#include "browser/mainform.h"
#include "browser/shared/pathhelpers.h"
#include "browser/shared/shellhelpers.h"
#include "platform/core/commandline.h"
#include "platform/gui/application.h"
#include "platform/gui/listview.h"
#include "platform/gui/menus.h"
#include "platform/gui/msgbox.h"
#include "platform/gui/shellexecute.h"
#include "platform/gui/toolbar.h"
#include "shellctl/shelllist.h"
#include "widgets/headlabel.h"

namespace {

constexpr const char* kSearchHeading = "Search Results:";
// The pop-up menus of the tool bar open this far below the window's top.
constexpr int kPopupDrop = 80;

intptr_t TagOf(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  return component ? component->Tag() : 0;
}

}  // namespace

void TfrmMain::NotAvailableYet() {
  MessageBox(0, "This command is not available yet.", Application ? Application->Title() : "", MB_OK);
}

void TfrmMain::UpdateCommandStates() {
  const int items = ItemCount();
  miSelectAll->SetEnabled(items > 0);
  const bool table = kzhContents->Caption() != kSearchHeading && items > 0;
  miHTMLTable->SetEnabled(table);
  tbHtmlTable->SetEnabled(table);
  const bool send = !GetSelectedFile().empty();
  for (TMenuItem* item : {miEmail, miFTP, miZip}) item->SetEnabled(send);
  for (TToolButton* button : {tbEmail, tbFTP, tbZip}) button->SetEnabled(send);
  EnableWallpaper(SelectedCount() == 1);
}

void TfrmMain::EnableWallpaper(bool Value) {
  tbWallpaper->SetEnabled(Value);
  for (TMenuItem* item : {miCenteredWallpaper, miTiledWallpaper, miStretchedWallpaper, pmCenteredWallpaper,
                          pmTiledWallpaper, pmStretchedWallpaper})
    item->SetEnabled(Value);
}

void TfrmMain::pumRightClickPopup(TObject*) {
  const int selected = SelectedCount();
  miRightOpen->SetEnabled(selected == 1);
  miRightQuadrin->SetEnabled(selected == 1);
  for (TMenuItem* item : {miRightEmail, miRightFTP, miRightZip}) item->SetEnabled(selected >= 1);
  miRightSelectAll->SetEnabled(ItemCount() > 0);
}

void TfrmMain::ToolsClick(TObject* Sender) {
  // The Tools menu itself comes here as it opens, with no command's Tag.
  switch (TagOf(Sender)) {
    case 5001:
    case 5002:
    case 5003:
    case 5004: NotAvailableYet(); break;
    default: break;
  }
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
