// Passing the picture on: by e-mail, by FTP, or zipped (and the archive then
// e-mailed or uploaded, as the zip dialog's prompt asks).

#include "platform/core/component.h"
#include "viewer/viewerform.h"
#include "viewer/viewermessages.h"
#include "zip/vqzipfiles.h"

void TfrmViewer::EmailImage(const std::string&) { ShowNotAvailableYet(); }

void TfrmViewer::UploadImage(const std::string&) { ShowNotAvailableYet(); }

void TfrmViewer::ZipImage() {
  TOwnedPtr<TVQZipFiles> zip(new TVQZipFiles(this));
  zip->Files.Add(currentFile_);
  zip->PromptForSecondaryAction = true;
  zip->Execute();
  if (zip->DoEmail()) EmailImage(zip->SavedZipFile());
  if (zip->DoFTP()) UploadImage(zip->SavedZipFile());
}
