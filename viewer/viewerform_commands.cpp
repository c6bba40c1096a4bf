// TfrmViewer: the commands' states, the handlers the command table calls and
// the keys the window handles itself.

#include <algorithm>

#include "appcore/shellhelpers.h"
#include "formats/imageformats.h"
#include "imaging/views/raster.h"
#include "platform/core/paths.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/printer.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/keys.h"
#include "platform/gui/window/screen.h"
#include "viewer/viewerform.h"
#include "platform/gui/dialogs/messagedlg.h"
#include "viewer/viewerpaths.h"
#include "viewer/viewerprint.h"

namespace {

constexpr int32_t kZoomStep = 10;

}  // namespace

// No animation is shown here, so a still picture is any loaded one.
bool TfrmViewer::Still() const { return !currentFile_.empty() && imageLoaded_ && !AnimationShown(); }

void TfrmViewer::UpdateMenus() { ActionList1->UpdateActions(); }

void TfrmViewer::OpenFromDialog() {
  dlgOpen->SetFileName("");
  if (dlgOpen->Execute()) OpenImageFile(dlgOpen->FileName());
}

// A file is never saved over with less than it holds: not in a format the
// system does not write (an icon, a metafile), nor without its transparency,
// its deeper samples or its further frames or pages. The user picks a name
// instead. A picture unchanged since it was loaded or saved is in the file
// already: writing it again would only lose detail to a lossy coding.
void TfrmViewer::SaveImage() {
  if (!pictureChanged_) return;
  if (!SaveKeepsFile(currentFile_)) {
    SaveAsFromDialog();
    return;
  }
  Raster1->SaveToFile(currentFile_);
  // A save stopped through its progress left the file as it was.
  if (!Raster1->IO().Aborting()) pictureChanged_ = false;
}

void TfrmViewer::SaveAsFromDialog() {
  dlgSave->SetInitialDir(currentFolder_);
  const std::string name = ExtractFileName(currentFile_);
  const bool writable = TRasterIO::WritesFormatOf(currentFile_);
  const int bmpFilter = dlgSave->FilterIndexOf(ImageFormatOfKind(FileKind::BMP));
  dlgSave->SetFileName(writable ? name : ChangeFileExt(name, dlgSave->FilterExtension(bmpFilter)));
  if (!writable) dlgSave->SetFilterIndex(bmpFilter);
  if (const int index = dlgSave->FilterIndexOf(ImageFormatOfFile(currentFile_))) dlgSave->SetFilterIndex(index);
  if (!dlgSave->Execute()) return;
  // A name in a format the system does not write gets the chosen filter's
  // extension added, so the bytes written match the name; the dialog asked
  // about the name without it.
  std::string chosen = dlgSave->FileName();
  if (!TRasterIO::WritesFormatOf(chosen)) {
    // A filter for all files adds BMP's, the format written then.
    std::string extension = dlgSave->FilterExtension(dlgSave->FilterIndex());
    if (extension.empty()) extension = ImageFormatOfKind(FileKind::BMP)->Extensions[0];
    chosen += extension;
    if (!ConfirmReplace(chosen, "Save As")) return;
  }
  if (AnimationShown())
    SaveAnimation(chosen);
  else
    Raster1->SaveToFile(chosen);
  OpenImageFile(chosen);
}

// The view's own size follows the image again, the window around it.
void TfrmViewer::FitViewAfterEdit(const std::function<void()>& Edit) {
  SetAutoSize(true);
  Edit();
  FitViewToImage();
  SetAutoSize(false);
}

void TfrmViewer::ZoomStep(bool In) {
  if (!Still()) return;
  Raster1->SetZoom(std::max(kZoomStep, Raster1->Zoom() + (In ? kZoomStep : -kZoomStep)));
}

void TfrmViewer::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  const bool back = Key == VK_LEFT || Key == VK_UP, forward = Key == VK_RIGHT || Key == VK_DOWN;
  if (Shift.Contains(ssShift)) {
    if (back || forward) {
      ZoomStep(back);
      Key = 0;
    }
    return;
  }
  if (Key == VK_ESCAPE) {
    if (Raster1->HasSelection()) Raster1->Deselect();
    else Close();
  } else if (back || forward) {
    StepFile(forward);
  } else if (Key == 'U') {
    Raster1->Repaint();
  } else {
    return;
  }
  Key = 0;
}

void TfrmViewer::LaunchBrowser() {
  // The program folder as it is: a lower-cased path names another folder here.
  const std::string browser = AppPath() + "lumora";
  if (!FileExists(browser)) {
    ErrorMessageDlg("Could not launch the Tavrin Lumora Application!\n\nThe following file was not found: \n\n" +
                    browser + "\n\nYou may need to reinstall in order to restore this file.");
    return;
  }
  ShowShellExecuteError(static_cast<uintptr_t>(ShellOpen(browser, "", "", SW_SHOWNORMAL)), Handle(), kViewerTitle);
}

void TfrmViewer::OpenInQuadrin() { StartQuadrin(currentFile_); }

void TfrmViewer::PrintImage() {
  TScreenCursor hourglass;
  PrintPicture(*Printer(), Raster1->Bitmap());
}

void TfrmViewer::ShowImageInfo() {
  InformationMessageDlg(ImageInfoText(Raster1->Params(), Raster1->Bitmap().Width(), Raster1->Bitmap().Height(),
                                      Raster1->Proc().CountColors()));
}
