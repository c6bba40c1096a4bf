/*
 * Shows the send dialog modally with this component's settings copied in, and makes the form
 * reachable through Running while ShowModal runs.
 */
#include "mail/vqsmtpemail.h"

#include "mail/smtpemailform.h"

namespace {

TfrmSMTPEmail* running = nullptr;

}  // namespace

TfrmSMTPEmail* TVQSMTPEmail::Running() { return running; }

void TVQSMTPEmail::Execute() {
  TOwnedPtr<TfrmSMTPEmail> form(new TfrmSMTPEmail(this));
  form->Signature = signature_;
  form->AdvertisementURL = advertisementURL_;
  form->Attachments().SetText(Attachments.Text());
  running = form.get();
  form->ShowModal();
  running = nullptr;
}
