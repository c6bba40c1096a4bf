#pragma once
// TServerFrm: edits a server profile, or (in log-in mode) asks again for the
// user name and password the server refused.

#include "platform/gui/window/form.h"

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TPanel;
class TStringList;

class TServerFrm : public TForm {
public:
  explicit TServerFrm(TComponent* AOwner);

  TPanel *pnlProfile, *pnlLogIn;
  TEdit *txtProfileName, *txtUserName, *txtPassword, *txtHostName, *txtHostDirName, *txtPort, *txtProxyServer;
  TCheckBox *chkPassiveMode, *chkUseProxyServer;
  TLabel* lblProxyServer;
  TEdit *txtUserLogIn, *txtPassLogIn;
  TButton *btnOK, *btnCancel;

  // Tag 1: log-in mode.
  void SetLogInMode();
  // The names of the profiles there are, for the checks of a new name
  // (nullptr when editing).
  const TStringList* ExistingNames = nullptr;

  void chkUseProxyServerClick(TObject* Sender);
  void txtWAPKeyPress(TObject* Sender, char& Key);
  // Leaving the name field: a name that may not be used is refused. (A
  // proxy's address is no name: "host:port" must stay possible there.)
  void CheckName(TEdit* Field);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
};
