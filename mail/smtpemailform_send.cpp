// The send dialog's Send: the field checks, the optional POP3 log-in, the
// message handed to the relay, each recipient's outcome, and the end.

#include "mail/mimeheaders.h"
#include "mail/placeholder.h"
#include "mail/pop2000.h"
#include "mail/sendoutcome.h"
#include "mail/smtpemailform.h"
#include "mail/smtprelay.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/screen.h"
#include "widgets/evergauge.h"

namespace {

// Gives an empty title when there is no Application object.
std::string Title() { return Application ? Application->Title() : std::string(); }

void InformationBox(HWND Owner, const std::string& Text) { MessageBox(Owner, Text, Title(), MB_OK | MB_ICONINFORMATION); }

std::string AttachmentNote(int Count) {
  if (Count == 0) return "";
  if (Count == 1) return "\n[ 1 File Attached ]";
  return "\n[ " + std::to_string(Count) + " Files Attached ]";
}

}  // namespace

bool TfrmSMTPEmail::CheckFields() {
  // The control is held as TWinControl for SetFocus, while text reads it through its own class, so
  // one loop serves the combo box and the edits.
  struct TCheck {
    TWinControl* field;
    std::function<std::string()> text;
    TPlaceholder* hint;
    const char* message;
  };
  const TCheck checks[] = {
      {cboTo, [this] { return cboTo->Text(); }, toHint_.get(), "Please enter the recipient in the \"To\" field."},
      {edFrom, [this] { return edFrom->Text(); }, fromHint_.get(),
       "Please enter your name in the \"Sender Name\" field."},
      {edSenderMail, [this] { return edSenderMail->Text(); }, senderMailHint_.get(),
       "Please enter your e-mail address in the \"Sender E-Mail\" field."},
      {edSubject, [this] { return edSubject->Text(); }, subjectHint_.get(),
       "Please enter a subject in the \"Subject\" field."},
  };
  for (const TCheck& c : checks) {
    // A field showing its hint counts as empty even if its text is not. The first failing field
    // ends the check, so the user sees one message at a time.
    if (!c.text().empty() && !c.hint->Showing()) continue;
    InformationBox(Handle(), c.message);
    statStatus->SetCaption("");
    c.field->SetFocus();
    return false;
  }
  return true;
}

void TfrmSMTPEmail::btnSendClick(TObject*) {
  statStatus->SetCaption("Sending Mail...");
  if (!CheckFields()) return;
  hourglass_ = std::make_unique<TScreenCursor>(crHourGlass);
  qelEverGauge1->Start();
  delivered_ = failed_ = 0;
  sending_ = true;
  cancelled_ = false;
  btnSend->SetEnabled(false);
  btnClose->SetEnabled(false);
  btnCancel->SetEnabled(true);
  if (settings_.UsePop) CheckMailBox();
  // Cancelled while the mail box was checked: nothing goes out.
  if (cancelled_) return EndSending(true);
  try {
    StartRelay();
  } catch (const Exception& e) {
    MessageBox(Handle(), e.Message(), Title(), MB_OK);
    // Send's clean-up after an exception does not start the finish timer, so OnFinished will not
    // come and the dialog is unlocked here.
    EndSending(true);
  }
}

// Everything is handed over before Send, because many of the relay's setters raise an exception
// while it is busy. Outcomes arrive later through EMailProcessed and EndSending.
void TfrmSMTPEmail::StartRelay() {
  TSmtpRelayServer& relay = *SmtpRelayServer1;
  // Either server may be missing: SetDns trims the blank left over, and with neither set
  // BuildDnsList turns to the system's servers.
  relay.SetDns(settings_.DNS1 + " " + settings_.DNS2);
  const std::string to = cboTo->Text();
  TStringList recipients;
  recipients.Add(to);
  relay.SetRecipients(recipients);
  RememberAddress(to);
  // The address field may hold "Name <address>" too: the envelope takes the address alone.
  const std::string name = edFrom->Text(), address = AddressPart(edSenderMail->Text());
  relay.SetFrom(address);
  relay.SetHeaderFrom(FormatAddress(name, address));
  relay.SetSubject(edSubject->Text());
  TStringList body;
  // With two files the message is followed by a line "[ 2 Files Attached ]" and then the signature
  // on a line of its own.
  body.SetText(memoBody->Text() + AttachmentNote(attachments_.Count()) + "\n" + Signature);
  relay.SetBody(body);
  relay.SetAttachments(attachments_);
  relay.Send();
}

void TfrmSMTPEmail::EMailProcessed(TObject*, int, int Err) {
  statStatus->SetCaption(SendOutcomeText(Err));
  if (Err == 0) ++delivered_;
  else ++failed_;
}

// During the mail-box check the relay is not busy yet, so cancelled_ is what stops btnSendClick
// from starting it. Once the relay runs, its Abort leads to EndSending through OnFinished.
void TfrmSMTPEmail::btnCancelClick(TObject*) {
  cancelled_ = true;
  POP20001->Abort();  // a mail-box check under way ends at once
  if (SmtpRelayServer1->Busy()) SmtpRelayServer1->Abort();
}

// Reached from OnFinished, from a cancelled mail-box check and from a failed start. The controls
// are restored before the message box opens, and the text depends on delivered_, not on the
// argument.
void TfrmSMTPEmail::EndSending(bool) {
  hourglass_.reset();
  sending_ = false;
  btnSend->SetEnabled(true);
  btnClose->SetEnabled(true);
  btnCancel->SetEnabled(false);
  qelEverGauge1->Stop();
  InformationBox(Handle(), delivered_ > 0 ? "Your e-mail was successfully sent!" : "Finished!");
}
