// Passing the selected files on: by e-mail, by FTP, or zipped (and the
// archive then e-mailed or uploaded, as the zip dialog's prompt asks).

#include "browser/mainform.h"
#include "appcore/weblinks.h"
#include "formats/imageformats.h"
#include "ftp/vqftpupload.h"
#include "mail/advertisingfooter.h"
#include "mail/vqsmtpemail.h"
#include "platform/core/component.h"
#include "zip/vqzipfiles.h"

void TfrmMain::EmailSelectedFiles(const std::string& FilesText) {
  TOwnedPtr<TVQSMTPEmail> email(new TVQSMTPEmail(this));
  email->SetSignature(AdvertisingFooter());
  email->SetAdvertisementURL(kBannerLinkUrl);
  email->Attachments.SetText(FilesText.empty() ? GetSelectedFilesText() : FilesText);
  email->Execute();
}

void TfrmMain::UploadFiles(const std::string& FilesText) {
  TOwnedPtr<TVQFTPUpload> upload(new TVQFTPUpload(this));
  upload->Files.SetText(FilesText.empty() ? GetSelectedFilesText() : FilesText);
  upload->ImageExtensions = ImageExtensions();
  upload->Execute();
}

void TfrmMain::ZipSelectedFiles() {
  TOwnedPtr<TVQZipFiles> zip(new TVQZipFiles(this));
  zip->Files.SetText(GetSelectedFilesText());
  zip->PromptForSecondaryAction = true;
  zip->Execute();
  if (zip->DoEmail()) EmailSelectedFiles(zip->SavedZipFile());
  if (zip->DoFTP()) UploadFiles(zip->SavedZipFile());
}
