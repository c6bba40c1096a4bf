#pragma once
// TfrmSMTPEmail: the send dialog. It takes one recipient, the sender's name
// and address, a subject, a message and attachments (added from a file
// dialog or dropped on it), optionally logs in to the user's POP3 mail box
// first, and delivers the message straight to the recipient's mail host
// through the relay, showing each outcome in its status line.

#include <memory>
#include <string>

#include "mail/emailsettings.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/form.h"

class TButton;
class TComboBox;
class TEdit;
class TImage;
class TLabel;
class TMemo;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPOP2000;
class TPlaceholder;
class TPopupMenu;
class TSmtpRelayServer;
class TScreenCursor;
class TStaticText;
class TqelEverGauge;
class TsiFlatBtn;

class TfrmSMTPEmail : public TForm {
public:
  explicit TfrmSMTPEmail(TComponent* AOwner);
  ~TfrmSMTPEmail() override;

  TPanel *pnlTop, *pnlInfo, *pnlBody, *pnlButtons, *pnlStatus;
  TLabel *lblTo, *lblFrom, *lblSenderMail, *lblSubject;
  TComboBox* cboTo;
  TEdit *edFrom, *edSenderMail, *edSubject;
  TImage* imgAdv;
  TMemo* memoBody;
  TsiFlatBtn* btnFiles;
  TPopupMenu* pumAttachments;
  TMenuItem *miAddFiles, *miRemoveAll, *miFilesLine;
  TButton *btnSettings, *btnSend, *btnCancel, *btnClose;
  TStaticText* statStatus;
  TqelEverGauge* qelEverGauge1;
  TSmtpRelayServer* SmtpRelayServer1;
  TOpenDialog* dlgOpen;
  TPOP2000* POP20001;

  // Full paths, one per line.
  TStringList& Attachments() { return attachments_; }
  std::string Signature, AdvertisementURL;

  int DeliveredCount() const { return delivered_; }
  int FailedCount() const { return failed_; }
  bool Sending() const { return sending_; }

  void LoadAddressHistory();
  void LoadSettings();
  void SaveSettings();
  void ShowAttachmentCount();

  void btnFilesClick(TObject* Sender);
  void miAddFilesClick(TObject* Sender);
  void miRemoveAllClick(TObject* Sender);
  void RemoveAttachmentClick(TObject* Sender);
  void btnSettingsClick(TObject* Sender);
  void btnSendClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void imgAdvClick(TObject* Sender);
  void pnlTopResize(TObject* Sender);
  void pnlBodyResize(TObject* Sender);
  void EMailProcessed(TObject* Sender, int RecipientIndex, int Err);
  void EndSending(bool Aborted);

protected:
  void WndProc(TMessage& Message) override;

private:
  void BuildFields();
  void BuildBody();
  void BuildButtons();
  void WMDropFiles(TMessage& Message);
  // The first field that is empty or shows its placeholder gets the focus
  // and its message; false then.
  bool CheckFields();
  // Logs in to the user's mail box and out again, showing what it answered.
  void CheckMailBox();
  void ShowStatusFor(const std::string& Text, int PauseMs);
  void StartRelay();

  TStringList attachments_;
  TEmailSettings settings_;
  std::unique_ptr<TPlaceholder> toHint_, fromHint_, senderMailHint_, subjectHint_, bodyHint_;
  std::unique_ptr<TScreenCursor> hourglass_;
  int delivered_ = 0, failed_ = 0;
  bool sending_ = false, cancelled_ = false;
};
