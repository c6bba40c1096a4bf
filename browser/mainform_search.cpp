// TfrmMain: the file search of the search row, its results shown as
// thumbnails, and the button that picks the folder to search in. A search
// pumps messages as it goes, so that the window stays alive; its Search
// button reads Stop meanwhile, and that button, Enter in a search field or
// Esc stops it.

#include "browser/mainform.h"
#include "platform/core/pathhelpers.h"
#include "platform/core/filesearch.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/keys.h"
#include "shellctl/shelltree.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "shellctl/browsedirectorydlg.h"
#include "widgets/findfile.h"
#include "widgets/headlabel.h"

namespace {

// Only these are collected, though the grid shows more kinds when browsing.
constexpr const char* kSearchedTypes = "*.gif;*.jpg;*.jpeg;*.bmp";
// A search of a whole disk enters folders by the thousand: the folder shown
// and the window's input are brought up to date this often, not per folder.
constexpr uint32_t kSearchPumpMs = 40;

}  // namespace

void TfrmMain::SearchFiles() {
  if (findRunning_) {
    StopSearch();
    return;
  }
  // The grid belongs to the running build: it stops at its next file, and
  // the search runs then.
  if (Building()) {
    build_.StopRequested = true;
    searchAfterBuild_ = true;
    return;
  }
  TScopeExit last{[this] { UpdateCommandStates(); }};
  foundCount_ = 0;
  const std::string folder = editSearchIn->Text();
  if (!FolderExists(folder)) {
    ShowMessage("The directory \"" + folder + "\" could not be found.");
    return;
  }
  // A name the search cannot take raises here, before the view changes.
  FindFile1->SetLocation(folder);
  FindFile1->SetFilename(editSearchFor->Text() + "*.*");
  searching_ = true;
  TScopeExit done{[this] {
    searching_ = false;
    lblFileName->SetCaption("");
  }};
  fileList_.Clear();
  // The running search keeps the view from loading the folder.
  SetViewType(vtThumbnail);
  kzhContents->SetCaption(kSearchHeading);
  FindFile1->SetSubfolders(chkSearchSubFolders->Checked());
  lblFileName->SetCaption("");
  RunFind();
  // The window was closed meanwhile: it closes now, without the results.
  if (build_.ClosePending) {
    build_.ClosePending = false;
    Close();
    return;
  }
  // What a stopped search found is shown, as what a finished one found.
  if (foundCount_ > 0) {
    RunThumbnailBuild();
  } else {
    lvThumbs->Items().Clear();
    ShowMessage("No files found.");
  }
}

void TfrmMain::RunFind() {
  // The tree stays as it is while the search pumps messages: a folder chosen
  // meanwhile would take the grid from under the results.
  const bool treeFocused = ScShellTree1->Focused();
  ScShellTree1->SetEnabled(false);
  TWinControl* const focusedInstead = ActiveControl();
  findRunning_ = true;
  btnSearch->SetCaption("Stop");
  TScopeExit restore{[this, treeFocused, focusedInstead] {
    findRunning_ = false;
    btnSearch->SetCaption("Search");
    ScShellTree1->SetEnabled(true);
    if (treeFocused && ActiveControl() == focusedInstead) ScShellTree1->SetFocus();
  }};
  searchPumpedAt_ = GetTickCount() - kSearchPumpMs;
  FindFile1->Execute();
}

void TfrmMain::StopSearch() {
  if (findRunning_) FindFile1->Abort();
}

void TfrmMain::SearchKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key != VK_ESCAPE || !findRunning_) return;
  Key = 0;
  StopSearch();
}

void TfrmMain::FindFile1NewFolder(TObject*, const std::string& Folder, bool&) {
  const uint32_t now = GetTickCount();
  if (now - searchPumpedAt_ < kSearchPumpMs) return;
  searchPumpedAt_ = now;
  lblFileName->SetCaption("Searching: " + Folder);
  lblFileName->Update();
  Application->ProcessMessages();
}

void TfrmMain::FindFile1Found(TObject*, const std::string& Folder, TSearchRec& FileInfo) {
  const std::string path = IncludeTrailingSlash(Folder) + FileInfo.Name;
  if (!ExtInList(path, kSearchedTypes)) return;
  fileList_.Add(path);
  ++foundCount_;
}

void TfrmMain::btnSearchBrowseDirClick(TObject*) {
  if (FolderExists(editSearchIn->Text())) dfsBrowseDirectoryDlg1->SetSelection(editSearchIn->Text());
  if (dfsBrowseDirectoryDlg1->Execute()) editSearchIn->SetText(dfsBrowseDirectoryDlg1->Selection());
}
