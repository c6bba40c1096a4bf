/*
 * Runs one zip job as a dialog. The constructor lays out the controls and points the archiver at a
 * temporary file; showing the form starts a timer, whose tick runs Add to its end on the same
 * thread. During Add the archiver reports back through ZipArchiver1Progress, which moves the bars
 * and pumps messages so that a click on Cancel gets through. When Add returns, the tick handler
 * shows the outcome and, if there is an archive, SaveArchive moves it to the place the user picks.
 */
#include "zip/zipfilesform.h"

#include <unistd.h>

#include "platform/core/filemove.h"
#include "platform/core/filesearch.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/registry.h"
#include "platform/core/xdgdirs.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/timer.h"

namespace {

// A closed box tied with a band: the archive.
void DrawArchive(TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(32, 32);
  // Painted back to front: the box, the lid over its top edge, then the band across both. Another
  // order would hide the band or the lid.
  TCanvas& c = Bitmap.Canvas();
  c.Brush().SetColor(clBtnFace);
  c.FillRect(TRect{0, 0, 32, 32});
  c.Pen().SetColor(RGB(90, 60, 20));
  c.Brush().SetColor(RGB(230, 190, 110));
  c.Rectangle(3, 8, 29, 29);
  c.Brush().SetColor(RGB(200, 160, 80));
  c.Rectangle(1, 4, 31, 10);
  c.Brush().SetColor(RGB(60, 90, 170));
  c.Rectangle(14, 4, 18, 29);
}

// The user's desktop as the shell records it; the home folder where there is
// no desktop folder.
std::string DesktopFolder() {
  TRegIniFile shell("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\");
  const std::string desktop = shell.ReadString("Shell Folders", "desktop", "/");
  return FolderExists(desktop) ? desktop : HomeDirectory();
}

}  // namespace

TfrmZipFiles::TfrmZipFiles(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmZipFiles");
  SetCaption("Zip Files");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(376);
  SetClientHeight(206);

  Image1 = PlaceControl<TImage>(this, this, 8, 8, 32, 32);
  DrawArchive(Image1->Picture().Bitmap());
  lblMsg = PlaceControl<TLabel>(this, this, 52, 14, 316, 20);
  lblMsg->Font().SetName("Arial");
  lblMsg->Font().SetHeight(-16);
  lblMsg->SetCaption("Zipping File, Please Wait...");
  Label1 = PlaceControl<TLabel>(this, this, 8, 50, 200, 13);
  Label1->SetCaption("File Progress:");
  pbZippedFile = PlaceControl<TProgressBar>(this, this, 8, 66, 360, 16);
  pbZippedFile->SetStep(1);
  Label2 = PlaceControl<TLabel>(this, this, 8, 92, 200, 13);
  Label2->SetCaption("Total Progress:");
  pbZipOverall = PlaceControl<TProgressBar>(this, this, 8, 108, 360, 16);
  lblZippedFilename = PlaceControl<TStaticText>(this, this, 8, 136, 360, 20);
  lblZippedFilename->SetAutoSize(false);
  lblZippedFilename->SetAlignment(taCenter);
  lblZippedFilename->SetBorderStyle(sbsSunken);
  lblZippedFilename->SetCaption("Preparing File...");
  btnClose = PlaceControl<TButton>(this, this, 148, 173, 80, 25);
  btnClose->SetCaption("Close");
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject* Sender) { btnCloseClick(Sender); };

  ZipArchiver1 = new TZipArchiver(this);
  ZipArchiver1->AddCompLevel = 9;
  ZipArchiver1->OnProgress = [this](TObject* Sender, ProgressType Type, const std::string& Name, int64_t Size) {
    ZipArchiver1Progress(Sender, Type, Name, Size);
  };
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(750);
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  dlgSave = new TSaveDialog(this);
  dlgSave->SetTitle("Save Zip File As...");
  dlgSave->SetFilter("All files (*.*)|*.*|Zip files (*.zip)|*.ZIP");
  dlgSave->SetFilterIndex(2);
  dlgSave->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);

  // Zipping waits for the form to be shown and one 750 ms interval to pass, so the window can
  // appear before Add occupies the thread. The file specs must be in ZipArchiver1 by then.
  OnShow = [this](TObject*) { Timer1->SetEnabled(true); };
  // Messages are pumped during Add, so a request to close can arrive in mid-run. Refusing it keeps
  // the form and its controls in place while progress calls still use them.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !ZipArchiver1->IsBusy(); };

  // A private folder: nobody else can plant or read the archive meanwhile.
  tempArchive_ = PrivateTempFolder() + "~vqtemp.zip";
  ::unlink(tempArchive_.c_str());
  // Set after the unlink above, so that Add does not find an older archive under this name.
  ZipArchiver1->SetZipFilename(tempArchive_);
  DoCreate();
}

// Returns the bar to its starting state. It also sets Max to 10, so a file's own maximum has to be
// set after this call.
void TfrmZipFiles::ResetFileBar() {
  pbZippedFile->SetMin(1);
  pbZippedFile->SetMax(10);
  pbZippedFile->SetStep(1);
  pbZippedFile->SetPosition(1);
}

void TfrmZipFiles::Timer1Timer(TObject*) {
  // Makes the timer fire once. Add pumps messages, so a timer left running could tick again and
  // enter this handler while the first Add is still at work.
  Timer1->SetEnabled(false);
  // Counted before Add, so the wording below depends on the specs handed in and not on what Add
  // leaves in the list.
  const int given = ZipArchiver1->FSpecArgs().Count();
  btnClose->SetCaption("Cancel");
  ZipArchiver1->Add();
  btnClose->SetCaption("Close");
  // Tested before the count of added files, so a cancelled run is reported as aborted and offers
  // no archive, even if some files had been added.
  if (aborted_) {
    lblMsg->SetCaption("Operation Aborted!");
    lblZippedFilename->SetCaption("Zip Incomplete");
    return;
  }
  // The engine missing, every file unreadable, or an archive that did not
  // read back (reported already): no archive to offer.
  if (ZipArchiver1->AddedCount() == 0 || ZipArchiver1->ZipFilename().empty()) {
    lblMsg->SetCaption("Nothing Zipped!");
    lblZippedFilename->SetCaption(ZipArchiver1->LastMessage());
    return;
  }
  lblMsg->SetCaption(given == 1 ? "File Zipped!" : "Files Zipped!");
  SaveArchive();
}

void TfrmZipFiles::SaveArchive() {
  dlgSave->SetInitialDir(DesktopFolder());
  dlgSave->SetFileName(defaultName_);
  // Dismissing the dialog leaves the form open, the archive at its temporary path and savedPath_
  // empty.
  if (!dlgSave->Execute()) return;
  const std::string chosen = dlgSave->FileName();
  std::string error;
  if (!MoveFileReplacing(tempArchive_, chosen, error)) {
    MessageBox(Handle(), error, Caption(), MB_OK | MB_ICONERROR);
    return;
  }
  // Recorded only once the move has succeeded, so a path in savedPath_ means the archive was put
  // there.
  savedPath_ = chosen;
  Close();
}

// The caption is the button's state: Timer1Timer sets it to "Cancel" for the length of Add and
// back to "Close" afterwards, so changing the wording means changing this test too. Cancelling
// only sets flags; CancelRequested is for the archiver, aborted_ for Timer1Timer once Add returns.
void TfrmZipFiles::btnCloseClick(TObject*) {
  if (btnClose->Caption() != "Close") {
    ZipArchiver1->CancelRequested = true;
    aborted_ = true;
  } else {
    Close();
  }
}

void TfrmZipFiles::ZipArchiver1Progress(TObject*, ProgressType ProgrType, const std::string& Filename,
                                        int64_t FileSize) {
  switch (ProgrType) {
    case ptTotalFiles:
      pbZipOverall->SetMax(static_cast<int>(FileSize));
      break;
    case ptNewFile:
      lblZippedFilename->SetCaption(Filename);
      ResetFileBar();
      // Max is the number of whole 32,768-byte blocks, at least 1. A file of 100,000 bytes gives
      // 3, and as the bar starts at 1, two steps fill it.
      pbZippedFile->SetMax(FileSize < 65536 ? 1 : static_cast<int>(FileSize / 32768));
      if (FileSize < 32768) pbZippedFile->StepIt();
      // Incremented first, so the bar stands at 1 while the first file is being zipped and reaches
      // its maximum when the last one starts.
      pbZipOverall->SetPosition(++filesStarted_);
      break;
    case ptProgressStep:
      // The bar starts at 1 and Max is rounded down, so more blocks can be reported than there are
      // steps left; the extra ones are ignored.
      if (pbZippedFile->Position() < pbZippedFile->Max()) pbZippedFile->StepIt();
      break;
    case ptEndOfBatch:
      lblZippedFilename->SetCaption("");
      ResetFileBar();
      pbZipOverall->SetPosition(0);
      lblZippedFilename->SetCaption("Finished");
      break;
    case ptTotalSize:
      break;
  }
  // Add holds the thread, so this is where repaints and the Cancel click are handled during a run.
  // Handlers can therefore run inside this call, before Add has returned.
  if (Application) Application->ProcessMessages();
}
