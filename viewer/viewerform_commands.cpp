// TfrmViewer: the commands' states, the handlers the command table calls and
// the keys the window handles itself.

#include <algorithm>

#include "browser/shared/shellhelpers.h"
#include "imaging/raster.h"
#include "platform/core/commandline.h"
#include "platform/core/paths.h"
#include "platform/gui/controls/actions.h"
#include "imaging/rasterdialogs.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/keys.h"
#include "viewer/viewerform.h"
#include "viewer/viewermessages.h"
#include "viewer/viewerpaths.h"

namespace {

constexpr int32_t kZoomStep = 10;

// The save dialog's filters by index, with the extensions that choose them.
struct TSaveFilter {
  int Index;
  const char* Extension;
};
constexpr TSaveFilter kSaveFilters[] = {{1, ".jpg"}, {1, ".jpeg"}, {2, ".gif"}, {3, ".bmp"}, {4, ".png"}, {5, ".pcx"}};
constexpr int kBmpFilter = 3;

const char* FilterExtension(int Index) {
  for (const TSaveFilter& filter : kSaveFilters)
    if (filter.Index == Index) return filter.Extension;
  return ".bmp";
}

}  // namespace

// No animation is shown here, so a still picture is any loaded one.
bool TfrmViewer::Still() const { return !currentFile_.empty() && imageLoaded_ && !AnimationShown(); }

void TfrmViewer::UpdateMenus() { ActionList1->UpdateActions(); }

void TfrmViewer::OpenFromDialog() {
  dlgOpen->SetFileName("");
  if (dlgOpen->Execute()) OpenImageFile(dlgOpen->FileName());
}

// A picture whose format the system does not write (an icon, a metafile) is
// never saved over: the user picks a new name instead.
void TfrmViewer::SaveImage() {
  if (TRasterIO::WritesFormatOf(currentFile_)) Raster1->SaveToFile(currentFile_);
  else SaveAsFromDialog();
}

void TfrmViewer::SaveAsFromDialog() {
  dlgSave->SetInitialDir(currentFolder_);
  const std::string name = ExtractFileName(currentFile_);
  const bool writable = TRasterIO::WritesFormatOf(currentFile_);
  dlgSave->SetFileName(writable ? name : ChangeFileExt(name, ".bmp"));
  if (!writable) dlgSave->SetFilterIndex(kBmpFilter);
  const std::string ext = LowerCaseFileExt(currentFile_);
  for (const TSaveFilter& filter : kSaveFilters)
    if (ext == filter.Extension) dlgSave->SetFilterIndex(filter.Index);
  if (!dlgSave->Execute()) return;
  // A name in a format the system does not write gets the chosen filter's
  // extension added, so the bytes written match the name.
  std::string chosen = dlgSave->FileName();
  if (!TRasterIO::WritesFormatOf(chosen)) chosen += FilterExtension(dlgSave->FilterIndex());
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

void TfrmViewer::OpenInQuadrin() {
  const std::string quadrin = AppPath() + "quadrin";
  if (!FileExists(quadrin)) {
    ShowMessage("File not found: \n\n" + quadrin);
    return;
  }
  // The program's answer does not matter: nothing depends on it.
  ShellOpen(quadrin, QuoteArgument(currentFile_), AppPath(), SW_SHOW);
}
