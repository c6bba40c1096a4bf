// Passing the picture on: by e-mail, by FTP, or zipped (and the archive then
// e-mailed or uploaded, as the zip dialog's prompt asks).

#include "appcore/weblinks.h"
#include "formats/imageformats.h"
#include "ftp/vqftpupload.h"
#include "mail/advertisingfooter.h"
#include "mail/vqsmtpemail.h"
#include "platform/core/component.h"
#include "viewer/viewerform.h"
#include "zip/vqzipfiles.h"

void TfrmViewer::EmailImage(const std::string& FileName) {
  TOwnedPtr<TVQSMTPEmail> email(new TVQSMTPEmail(this));
  email->SetSignature(AdvertisingFooter());
  email->SetAdvertisementURL(kBannerLinkUrl);
  email->Attachments.Add(FileName);
  email->Execute();
}

void TfrmViewer::UploadImage(const std::string& FileName) {
  TOwnedPtr<TVQFTPUpload> upload(new TVQFTPUpload(this));
  upload->Files.Add(FileName);
  upload->ImageExtensions = ImageExtensions();
  upload->Execute();
}

void TfrmViewer::ZipImage() {
  TOwnedPtr<TVQZipFiles> zip(new TVQZipFiles(this));
  zip->Files.Add(currentFile_);
  zip->PromptForSecondaryAction = true;
  zip->Execute();
  if (zip->DoEmail()) EmailImage(zip->SavedZipFile());
  if (zip->DoFTP()) UploadImage(zip->SavedZipFile());
}
