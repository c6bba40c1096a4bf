// TfrmViewer: opening a file and walking through the image files of its folder.

#include <unistd.h>

#include "platform/core/pathhelpers.h"
#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/filelistbox.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "viewer/folderwalk.h"
#include "viewer/viewerform.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "viewer/viewerpaths.h"

namespace {
// The name the sample picture is shown under.
constexpr const char* kSampleCaptionName = "corvane.gif";
}  // namespace

void TfrmViewer::OpenImageFile(const std::string& Path) {
  const std::string path = CanonicalShellPath(Path);
  if (!FileExists(path)) {
    ErrorMessageDlg("The following file could not be found:\n\n" + path);
    UpdateMenus();
    return;
  }
  currentFile_ = path;
  ScanCurrentFolder();
  const bool sample = path == CanonicalShellPath(SampleFile());
  SetCaption(std::string(sample ? kSampleCaptionName : ExtractFileName(path)) + " - " + kViewerTitle);
  LoadImage(path);
  FitFormToImage();
  Raster1->SetAnimatedSel(true);
  dlgOpen->SetInitialDir(ExtractFilePath(path));
  UpdateMenus();
}

// A failed load shows no picture: the one before must not pass for the new
// file, and nothing may save it under the new name. The file stays current,
// so the walk goes on past it. The undo copy belongs to the picture before:
// an Undo or a save after it would put that picture under this file's name.
void TfrmViewer::LoadImage(const std::string& Path) {
  imageLoaded_ = false;
  Raster1->ClearUndo();
  TScopeExit failed{[this] { ShowNoImage(); }};
  if (Path == CanonicalShellPath(SampleFile())) {
    // The sample is GIF data whatever its name.
    Raster1->LoadGIFFile(Path);
  } else {
    Raster1->LoadFromFile(Path);
    if (Raster1->Params().FileType == FileKind::None)
      throw EInvalidGraphic("Unknown picture file extension (" + LowerCaseFileExt(Path) + ")");
  }
  failed.Dismiss();
  imageLoaded_ = true;
  ShowLoadedImage(Path);
  pictureChanged_ = false;
}

void TfrmViewer::ShowNoImage() {
  imageLoaded_ = false;
  HideAnimation();
  Raster1->Hide();
  Raster1->ResetImage();
  UpdateMenus();
}

void TfrmViewer::ScanCurrentFolder() {
  if (!FileExists(currentFile_)) {
    const std::string missing = currentFile_;
    currentFolder_.clear();
    folderFiles_.Clear();
    currentFile_.clear();
    fileIndex_ = -1;
    ShowMessage("[SetCurrentDirectory] file does not exist:\n\n" + missing);
    return;
  }
  currentFolder_ = ExtractFilePath(currentFile_);
  // Setting the folder lists it afresh, even when it is the one listed before.
  flbCurrentDir->SetDirectory(currentFolder_);
  folderFiles_.Clear();
  for (int i = 0; i < flbCurrentDir->Items().Count(); ++i) folderFiles_.Add(flbCurrentDir->Items()[i]);
  fileIndex_ = FindFileIndex(folderFiles_, ExtractFileName(currentFile_));
  dlgOpen->SetInitialDir(currentFolder_);
}

std::string TfrmViewer::ListedPath(int32_t Index) const {
  return IncludeTrailingSlash(flbCurrentDir->Directory()) + folderFiles_[Index];
}

void TfrmViewer::StepFile(bool Forward) {
  if (folderFiles_.Count() == 0) return;
  fileIndex_ = SteppedIndex(fileIndex_, folderFiles_.Count(), Forward);
  OpenImageFile(ListedPath(fileIndex_));
}

void TfrmViewer::GotoFileIndex(int32_t Index) {
  if (Index < 0 || Index >= folderFiles_.Count()) return;
  fileIndex_ = Index;
  OpenImageFile(ListedPath(Index));
}

void TfrmViewer::DeleteCurrentFile() {
  if (!FileExists(currentFile_)) return;
  if (!ConfirmMessageDlg("Do you wish to delete the following file?\n\n" + currentFile_)) return;
  // A file that stays must not look deleted.
  if (unlink(currentFile_.c_str()) != 0) RaiseLastOSError();
  if (folderFiles_.Count() < 2) {
    folderFiles_.Clear();
    fileIndex_ = -1;
    Raster1->Clear();
    SetCaption(kViewerTitle);
    currentFile_.clear();
    currentFolder_.clear();
    imageLoaded_ = false;
  } else {
    StepFile(true);
  }
  UpdateMenus();
}
