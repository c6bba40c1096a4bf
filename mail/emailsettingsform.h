#pragma once
// TfrmEmailSettings: edits the DNS servers asked for mail hosts and the POP3
// check before sending with its proxy. The caller fills Settings and the
// defaults, and takes Settings back when the dialog closes with OK.

#include <string>

#include "mail/emailsettings.h"
#include "platform/gui/window/form.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;

class TfrmEmailSettings : public TForm {
public:
  explicit TfrmEmailSettings(TComponent* AOwner);

  TLabel *lblDNS1, *lblDNS2;
  TEdit *txtDNS1, *txtDNS2;
  TButton* btnRestoreDefault;
  TGroupBox* grpPOP;
  TCheckBox *chkUsePOP, *chkUseProxy;
  TLabel *lblPopHost, *lblPopUserName, *lblPopPassword, *lblPopPort, *lblProxyHost, *lblProxyPort;
  TLabel *lblPopHostExample, *lblPopUserNameExample, *lblPopPortExample;
  TEdit *txtPopHost, *txtPopUserName, *txtPopPassword, *txtPopPort, *txtProxyHost, *txtProxyPort;
  TMemo* memoNote;
  TButton *btnOK, *btnCancel;

  // The sender's fields are not edited here.
  TEmailSettings Settings;
  std::string DefaultDNS1 = ::DefaultDNS1(), DefaultDNS2 = ::DefaultDNS2();

  void FormShow(TObject* Sender);
  void UpdateEnabling();
  void btnRestoreDefaultClick(TObject* Sender);
  // A port that is no number raises the conversion error; the dialog stays.
  void btnOKClick(TObject* Sender);
};
