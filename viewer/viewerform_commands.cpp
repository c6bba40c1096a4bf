// TfrmViewer: the commands of the menus, the tool bar and the keys, and
// which of them are enabled.

#include <algorithm>

#include "browser/shared/shellhelpers.h"
#include "imaging/raster.h"
#include "platform/core/commandline.h"
#include "platform/core/paths.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/shellexecute.h"
#include "platform/gui/toolbar.h"
#include "viewer/folderwalk.h"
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

intptr_t TagOf(TObject* Sender) {
  auto* component = dynamic_cast<TComponent*>(Sender);
  return component ? component->Tag() : 0;
}

}  // namespace

// No animation is shown here, so a still picture is any loaded one.
bool TfrmViewer::Still() const { return !currentFile_.empty() && imageLoaded_; }

void TfrmViewer::UpdateMenus() {
  UpdateFileMenu();
  UpdateEditMenu();
  UpdateViewMenu();
  UpdateToolsMenu();
}

void TfrmViewer::UpdateFileMenu() {
  const bool hasFile = !currentFile_.empty();
  miReOpen->SetEnabled(hasFile);
  // Saving under another name needs the file's own picture as much as Save does.
  miSaveAs->SetEnabled(Still());
  tbSaveAs->SetEnabled(Still());
  miSave->SetEnabled(Still());
  miPrint->SetEnabled(Still());
}

void TfrmViewer::UpdateEditMenu() {
  const bool still = Still(), selected = still && Raster1->HasSelection();
  for (TMenuItem* item : {miCopy, miDelete, miResize, miResample, miRotateLeft, miRotateRight, miFilpVertical,
                          miFlipHorizontal, miGreyscale, miNegative, miEnhanceColors, miEffects})
    item->SetEnabled(still);
  miUndo->SetEnabled(still && Raster1->CanUndo());
  miCrop->SetEnabled(selected);
  miCutSel->SetEnabled(selected);
  miDeselect->SetEnabled(selected);
}

void TfrmViewer::UpdateViewMenu() {
  const bool hasFile = !currentFile_.empty();
  for (TMenuItem* item : {miInformation, miNextImage, miPreviousImage, miFirstFile, miLastFile, miRandomFile})
    item->SetEnabled(hasFile);
  tbNext->SetEnabled(hasFile);
  tbPrevious->SetEnabled(hasFile);
  for (TMenuItem* item : {miRefresh, miZoomIn, miZoomOut, miOriginalSize}) item->SetEnabled(Still());
}

void TfrmViewer::UpdateToolsMenu() {
  const bool hasFile = !currentFile_.empty();
  for (TMenuItem* item : {miEmail, miFTPImage, miZip, miQuadrin}) item->SetEnabled(hasFile);
  for (TToolButton* button : {tbEmail, tbFTP, tbZip, tbQuadrin}) button->SetEnabled(hasFile);
}

void TfrmViewer::mnuFileClick(TObject* Sender) {
  UpdateFileMenu();
  switch (TagOf(Sender)) {
    case 1002: OpenFromDialog(); break;
    case 1003:
      if (!currentFile_.empty()) OpenImageFile(currentFile_);
      break;
    case 1005:
      // A picture whose format the system does not write (an icon, a
      // metafile) is never saved over: the user picks a new name instead.
      if (Still()) {
        if (TRasterIO::WritesFormatOf(currentFile_)) Raster1->SaveToFile(currentFile_);
        else SaveAsFromDialog();
      }
      break;
    case 1006:
      if (Still()) SaveAsFromDialog();
      break;
    case 1001: Close(); break;
  }
}

// The view's own size follows the image again, the window around it.
void TfrmViewer::FitViewAfterEdit(const std::function<void()>& Edit) {
  SetAutoSize(true);
  Edit();
  FitViewToImage();
  SetAutoSize(false);
}

void TfrmViewer::mnuEditClick(TObject* Sender) {
  UpdateEditMenu();
  const intptr_t tag = TagOf(Sender);
  if (tag == 2006) {
    DeleteCurrentFile();
    return;
  }
  if (!Still()) return;
  const bool selected = Raster1->HasSelection();
  switch (tag) {
    case 2001:
      if (Raster1->CanUndo()) FitViewAfterEdit([this] { Raster1->Undo(); });
      break;
    case 2002:
      if (selected) FitViewAfterEdit([this] { Raster1->Crop(); });
      break;
    case 2004:
      if (selected) Raster1->Deselect();
      break;
    case 2005:
      if (selected) Raster1->CopySelectionToClipboard();
      else Raster1->CopyToClipboard();
      break;
    case 2003:
      if (selected) Raster1->CutSelectionToClipboard();
      break;
    case 3002:
    case 3003:
      Raster1->Rotate(tag == 3002 ? 90 : -90, false);
      FitFormToImage();
      break;
    case 3004: Raster1->Flip(1); break;
    case 3005: Raster1->Flip(0); break;
    case 3006: Raster1->ConvertToGray(); break;
    case 3007: Raster1->Negative(); break;
    case 2007:
    case 2008:
    case 3008:
    case 3009: ShowNotAvailableYet(); break;
  }
}

void TfrmViewer::mnuViewClick(TObject* Sender) {
  UpdateViewMenu();
  const int32_t count = folderFiles_.Count();
  switch (TagOf(Sender)) {
    case 3001:
      if (!currentFile_.empty()) ShowNotAvailableYet();
      break;
    case 5001: StepFile(true); break;
    case 5002: StepFile(false); break;
    case 5003: GotoFileIndex(0); break;
    case 5004: GotoFileIndex(count - 1); break;
    case 5005: GotoFileIndex(RandomFileIndex(count)); break;
    case 5006: Raster1->Repaint(); break;
    case 5007: ZoomStep(true); break;
    case 5008: ZoomStep(false); break;
    case 5009:
      if (Still()) FitViewAfterEdit([this] { Raster1->SetZoom(100); });
      break;
  }
}

void TfrmViewer::mnuToolsClick(TObject* Sender) {
  UpdateToolsMenu();
  switch (TagOf(Sender)) {
    case 7001:
    case 7002:
    case 7003:
      if (!currentFile_.empty()) ShowNotAvailableYet();
      break;
    case 7004: LaunchBrowser(); break;
    case 7006:
      if (!currentFile_.empty()) OpenInQuadrin();
      break;
    case 7005: ShowNotAvailableYet(); break;
  }
}

void TfrmViewer::mnuHelpClick(TObject* Sender) {
  if (TagOf(Sender) == 6001) ShowNotAvailableYet();
}

void TfrmViewer::OpenFromDialog() {
  dlgOpen->SetFileName("");
  if (dlgOpen->Execute()) OpenImageFile(dlgOpen->FileName());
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
  Raster1->SaveToFile(chosen);
  OpenImageFile(chosen);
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
