// TfrmMain: the file search of the search row, its results shown as
// thumbnails, and the button that picks the folder to search in.

#include "browser/mainform.h"
#include "platform/core/pathhelpers.h"
#include "platform/core/filesearch.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "shellctl/browsedirectorydlg.h"
#include "widgets/findfile.h"
#include "widgets/headlabel.h"

namespace {

// Only these are collected, though the grid shows more kinds when browsing.
constexpr const char* kSearchedTypes = "*.gif;*.jpg;*.jpeg;*.bmp";

}  // namespace

void TfrmMain::SearchFiles() {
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
  FindFile1->Execute();
  if (foundCount_ > 0) {
    RunThumbnailBuild();
  } else {
    lvThumbs->Items().Clear();
    ShowMessage("No files found.");
  }
}

void TfrmMain::FindFile1NewFolder(TObject*, const std::string& Folder, bool&) {
  lblFileName->SetCaption("Searching: " + Folder);
  lblFileName->Update();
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
