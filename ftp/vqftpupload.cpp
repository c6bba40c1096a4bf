/*
 * Shows the modal upload dialog filled with the caller's files and image types, and publishes a
 * pointer to it while it is shown.
 */
#include "ftp/vqftpupload.h"

#include "ftp/ftpuploadform.h"
#include "widgets/listboxhrz.h"

namespace {

TfrmFTPUpload* running = nullptr;

}  // namespace

TfrmFTPUpload* TVQFTPUpload::Running() { return running; }

void TVQFTPUpload::Execute() {
  TOwnedPtr<TfrmFTPUpload> form(new TfrmFTPUpload(this));
  form->lbPublish->Items().SetText(Files.Text());
  form->Session->SetImageExtensions(ImageExtensions);
  running = form.get();
  form->ShowModal();
  running = nullptr;
}
