/*
 * Runs a modal progress form over the listed files, then, if it reports a saved path and the
 * caller wants it, a modal prompt for what to do next. The outcome stays in the object for the
 * caller to read after Execute.
 */
#include "zip/vqzipfiles.h"

#include "platform/gui/controls/stdctrls.h"
#include "zip/zipfilesform.h"
#include "zip/zippromptform.h"

namespace {

// Both pointers are borrowed: Execute owns the forms and sets these just around ShowModal, so
// outside it they are null.
TfrmZipFiles* runningProgress = nullptr;
TfrmZipPrompt* runningPrompt = nullptr;

}  // namespace

TVQZipFiles::TVQZipFiles(TComponent* AOwner) : TComponent(AOwner), PromptTitle("Select An Action") {}

TfrmZipFiles* TVQZipFiles::RunningProgress() { return runningProgress; }
TfrmZipPrompt* TVQZipFiles::RunningPrompt() { return runningPrompt; }

bool TVQZipFiles::Execute() {
  TOwnedPtr<TfrmZipFiles> progress(new TfrmZipFiles(this));
  progress->ZipArchiver1->FSpecArgs().SetText(Files.Text());
  if (Files.Count() > 1) {
    progress->lblMsg->SetCaption("Zipping Files, Please Wait...");
    progress->lblZippedFilename->SetCaption("Preparing Files...");
  }
  runningProgress = progress.get();
  progress->ShowModal();
  runningProgress = nullptr;
  savedZipFile_ = progress->SavedPath();
  if (!savedZipFile_.empty() && PromptForSecondaryAction) {
    TOwnedPtr<TfrmZipPrompt> prompt(new TfrmZipPrompt(this));
    prompt->SetCaption(PromptTitle);
    if (!PromptQuestion.empty()) prompt->lblQuestion->SetCaption(PromptQuestion);
    runningPrompt = prompt.get();
    prompt->ShowModal();
    runningPrompt = nullptr;
    doEmail_ = prompt->Email();
    doFTP_ = prompt->FTP();
  }
  return true;
}
