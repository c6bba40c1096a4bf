/*
 * Builds in code a dialog with two overlapping panels, one to edit a server profile and one to ask
 * for a user name and password. The constructor lays out both and starts on the profile;
 * SetLogInMode swaps them and records the switch in Tag, which the close check reads. A profile
 * name meets up to three checks: the key filter while typing, CheckName on leaving the field, and
 * FormCloseQuery when OK closes the form.
 */
#include "ftp/serverform.h"

#include "ftp/profile.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/msgbox.h"

namespace {

// A label and its field on one row of a panel.
TEdit* Row(TServerFrm* Form, TPanel* Panel, int Top, const char* Caption, TLabel** Label = nullptr) {
  // Three pixels down, the 13 high label sits near the middle of the 21 high field.
  TLabel* label = PlaceControl<TLabel>(Form, Panel, 8, Top + 3, 100, 13);
  label->SetCaption(Caption);
  if (Label) *Label = label;
  return PlaceControl<TEdit>(Form, Panel, 112, Top, 200, 21);
}

}  // namespace

TServerFrm::TServerFrm(TComponent* AOwner) : TForm(AOwner) {
  SetName("ServerFrm");
  SetCaption("Server Profile");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(320);
  SetClientHeight(290);

  pnlProfile = PlaceControl<TPanel>(this, this, 0, 0, 320, 250);
  pnlProfile->SetBevelOuter(bvNone);
  txtProfileName = Row(this, pnlProfile, 8, "Profile &name:");
  txtUserName = Row(this, pnlProfile, 36, "&User name:");
  txtPassword = Row(this, pnlProfile, 64, "&Password:");
  txtPassword->SetPasswordChar('*');
  txtHostName = Row(this, pnlProfile, 92, "&Host name:");
  txtHostDirName = Row(this, pnlProfile, 120, "Host &folder:");
  txtPort = Row(this, pnlProfile, 148, "P&ort:");
  txtPort->SetText("21");
  chkPassiveMode = PlaceControl<TCheckBox>(this, pnlProfile, 112, 176, 200, 17);
  chkPassiveMode->SetCaption("Passive &Mode");
  chkPassiveMode->SetChecked(true);
  chkUseProxyServer = PlaceControl<TCheckBox>(this, pnlProfile, 112, 198, 200, 17);
  chkUseProxyServer->SetCaption("Use Pro&xy Server");
  txtProxyServer = Row(this, pnlProfile, 222, "Proxy &server:", &lblProxyServer);
  chkUseProxyServer->OnClick = [this](TObject* Sender) { chkUseProxyServerClick(Sender); };
  // Called by hand once the proxy field and its label exist, so that both match the box before its
  // first click.
  chkUseProxyServerClick(chkUseProxyServer);
  txtProfileName->OnKeyPress = [this](TObject* Sender, char& Key) { txtWAPKeyPress(Sender, Key); };
  txtProfileName->OnExit = [this](TObject*) { CheckName(txtProfileName); };

  pnlLogIn = PlaceControl<TPanel>(this, this, 0, 0, 320, 100);
  pnlLogIn->SetBevelOuter(bvNone);
  pnlLogIn->SetVisible(false);
  txtUserLogIn = Row(this, pnlLogIn, 16, "&User name:");
  txtPassLogIn = Row(this, pnlLogIn, 48, "&Password:");
  txtPassLogIn->SetPasswordChar('*');

  btnOK = PlaceControl<TButton>(this, this, 152, 258, 75, 25);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = PlaceControl<TButton>(this, this, 236, 258, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  DoCreate();
}

// Tag 1 turns off the name check on closing: without it the empty name field on the hidden panel
// would keep OK from closing the form.
void TServerFrm::SetLogInMode() {
  SetTag(1);
  SetCaption("Re-enter Username and Password");
  pnlProfile->SetVisible(false);
  pnlLogIn->SetVisible(true);
  SetClientWidth(pnlLogIn->Width());
  SetClientHeight(172 - 40);
  // The form is now 132 high, so the buttons, laid out at 258, move up to 132 - 33 = 99 to stay in
  // view.
  btnOK->SetTop(ClientHeight() - 33);
  btnCancel->SetTop(ClientHeight() - 33);
  SetActiveControl(txtUserLogIn);
}

void TServerFrm::chkUseProxyServerClick(TObject*) {
  const bool on = chkUseProxyServer->Checked();
  txtProxyServer->SetEnabled(on);
  lblProxyServer->SetEnabled(on);
  txtProxyServer->SetColor(on ? clWindow : clBtnFace);
}

// A key set to 0 is dropped. Pasted text brings no key press for each character, so the later
// checks look at the whole name.
void TServerFrm::txtWAPKeyPress(TObject*, char& Key) {
  if (Key != 0 && std::string("\"*/:<>?\\").find(Key) != std::string::npos) Key = 0;
}

void TServerFrm::CheckName(TEdit* Field) {
  if (!ExistingNames) return;
  const std::string text = Field->Text();
  std::string refusal;
  // Validity comes first and an empty text is not looked up, so there is at most one message.
  if (!IsValidName(text)) refusal = InvalidNameMessage("profile");
  else if (!text.empty() && IndexOfText(*ExistingNames, text) >= 0) refusal = ProfileExistsMessage(text);
  if (refusal.empty()) return;
  MessageBox(Handle(), refusal, Caption(), MB_OK | MB_ICONINFORMATION);
  Field->SetText("");
  Field->SetFocus();
}

// The profile is saved under its name: one the registry cannot hold (a
// pasted line break, say) is refused here rather than fail the save.
void TServerFrm::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk || Tag() != 0) return;
  const std::string name = txtProfileName->Text();
  CanClose = !name.empty() && IsValidName(name);
  // An empty name keeps the form open without a message. An invalid one is explained and, unlike
  // in CheckName, left in the field to be corrected.
  if (name.empty() || CanClose) return;
  MessageBox(Handle(), InvalidNameMessage("profile"), Caption(), MB_OK | MB_ICONINFORMATION);
  txtProfileName->SetFocus();
}
