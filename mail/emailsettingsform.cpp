/*
 * Lays out the e-mail settings dialog in code and moves values between its controls and the
 * Settings member. The caller fills Settings before showing the form; FormShow copies it into the
 * fields and btnOKClick copies the fields back. The two check boxes write their flags to Settings
 * as soon as they are clicked, because UpdateEnabling decides from Settings which fields can be
 * used. Nothing here touches the registry, so loading and saving are left to the code that uses
 * the form.
 */
#include "mail/emailsettingsform.h"

#include "platform/core/sysutils.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"

namespace {

// Labels in the group start at 12 and are 80 wide, so they end at 92 and leave 4 pixels before the
// field.
constexpr int kFieldLeft = 96;

// Takes the top of the field beside it: a label 13 high, set 3 lower, sits about level with the
// text of a field 21 high.
TLabel* FieldLabel(TfrmEmailSettings* Form, TWinControl* Parent, int Left, int Top, const char* Text) {
  TLabel* label = PlaceControl<TLabel>(Form, Parent, Left, Top + 3, 80, 13);
  label->SetCaption(Text);
  return label;
}

// The grey hint beside a field.
TLabel* Example(TfrmEmailSettings* Form, TWinControl* Parent, int Left, int Top, const char* Text) {
  TLabel* label = FieldLabel(Form, Parent, Left, Top, Text);
  label->Font().SetColor(clGrayText);
  return label;
}

}  // namespace

TfrmEmailSettings::TfrmEmailSettings(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmEmailSettings");
  SetCaption("Email Settings");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(390);

  lblDNS1 = FieldLabel(this, this, 8, 10, "DNS &1:");
  txtDNS1 = PlaceControl<TEdit>(this, this, 64, 10, 130, 21);
  lblDNS2 = FieldLabel(this, this, 8, 38, "DNS &2:");
  txtDNS2 = PlaceControl<TEdit>(this, this, 64, 38, 130, 21);
  btnRestoreDefault = PlaceControl<TButton>(this, this, 206, 8, 120, 25);
  btnRestoreDefault->SetCaption("&Restore Default");
  btnRestoreDefault->OnClick = [this](TObject* Sender) { btnRestoreDefaultClick(Sender); };

  // Controls with this group as parent are placed relative to it: the check box at 22 appears at
  // 70 + 22 = 92 on the form.
  grpPOP = PlaceControl<TGroupBox>(this, this, 8, 70, 404, 214);
  grpPOP->SetCaption("POP Settings");
  chkUsePOP = PlaceControl<TCheckBox>(this, grpPOP, 12, 22, 330, 17);
  chkUsePOP->SetCaption("&Check Mail Before Sending (Use POP Settings)");
  lblPopHost = FieldLabel(this, grpPOP, 12, 48, "POP &Server:");
  txtPopHost = PlaceControl<TEdit>(this, grpPOP, kFieldLeft, 48, 130, 21);
  lblPopHostExample = Example(this, grpPOP, 232, 48, "e.g.: mail.example.com");
  lblPopUserName = FieldLabel(this, grpPOP, 12, 76, "&User Name:");
  txtPopUserName = PlaceControl<TEdit>(this, grpPOP, kFieldLeft, 76, 130, 21);
  lblPopUserNameExample = Example(this, grpPOP, 232, 76, "e.g.: JoeUser");
  lblPopPassword = FieldLabel(this, grpPOP, 12, 104, "&Password:");
  txtPopPassword = PlaceControl<TEdit>(this, grpPOP, kFieldLeft, 104, 130, 21);
  txtPopPassword->SetPasswordChar('*');
  lblPopPort = FieldLabel(this, grpPOP, 12, 132, "P&ort:");
  txtPopPort = PlaceControl<TEdit>(this, grpPOP, kFieldLeft, 132, 56, 21);
  // Five characters are enough for the highest port number, 65535.
  txtPopPort->SetMaxLength(5);
  lblPopPortExample = Example(this, grpPOP, 160, 132, "e.g.: 110 (default)");
  chkUseProxy = PlaceControl<TCheckBox>(this, grpPOP, 12, 160, 200, 17);
  chkUseProxy->SetCaption("Use Pro&xy");
  lblProxyHost = FieldLabel(this, grpPOP, 12, 184, "Proxy &Host:");
  txtProxyHost = PlaceControl<TEdit>(this, grpPOP, kFieldLeft, 184, 130, 21);
  lblProxyPort = FieldLabel(this, grpPOP, 236, 184, "Po&rt:");
  // At the usual width of 80 this label would reach 316 and run under the port field at 270; with
  // 30 it ends at 266.
  lblProxyPort->SetWidth(30);
  txtProxyPort = PlaceControl<TEdit>(this, grpPOP, 270, 184, 56, 21);
  txtProxyPort->SetMaxLength(5);
  // The flag must be stored before UpdateEnabling runs, since that reads Settings and not the box.
  // It therefore changes before OK is pressed, and callers should go by the modal result.
  chkUsePOP->OnClick = [this](TObject*) {
    Settings.UsePop = chkUsePOP->Checked();
    UpdateEnabling();
  };
  chkUseProxy->OnClick = [this](TObject*) {
    Settings.UseProxy = chkUseProxy->Checked();
    UpdateEnabling();
  };

  memoNote = PlaceControl<TMemo>(this, this, 8, 292, 404, 58);
  memoNote->SetReadOnly(true);
  memoNote->SetWordWrap(true);
  memoNote->SetColor(clBtnFace);
  memoNote->SetText(
      "Some mail servers accept mail only from users who have checked their mail box first. "
      "The DNS servers are asked where each recipient's mail server is.");

  btnOK = PlaceControl<TButton>(this, this, 256, 358, 75, 25);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  // OK has a handler in place of a modal result of its own, so the ports can be checked before the
  // dialog closes. Cancel needs no check and carries mrCancel directly.
  btnOK->OnClick = [this](TObject* Sender) { btnOKClick(Sender); };
  btnCancel = PlaceControl<TButton>(this, this, 337, 358, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);

  // The fields are filled on showing, not here, so that values put into Settings after
  // construction are seen.
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  DoCreate();
}

void TfrmEmailSettings::FormShow(TObject*) {
  txtDNS1->SetText(Settings.DNS1);
  txtDNS2->SetText(Settings.DNS2);
  txtPopHost->SetText(Settings.PopHost);
  txtPopUserName->SetText(Settings.PopUserName);
  txtPopPassword->SetText(Settings.PopPassword);
  txtPopPort->SetText(IntToStr(Settings.PopPort));
  txtProxyHost->SetText(Settings.ProxyHost);
  txtProxyPort->SetText(IntToStr(Settings.ProxyPort));
  chkUsePOP->SetChecked(Settings.UsePop);
  chkUseProxy->SetChecked(Settings.UseProxy);
  // Called outright so that the enabling is right even if setting a box to the state it already
  // has raises no click.
  UpdateEnabling();
}

void TfrmEmailSettings::UpdateEnabling() {
  // The proxy serves the POP check alone, so its fields need both flags. With UsePop off and
  // UseProxy on they are grey, yet UseProxy keeps its value for when POP is turned on again.
  const bool pop = Settings.UsePop, proxy = pop && Settings.UseProxy;
  for (TControl* c : std::initializer_list<TControl*>{
           lblPopHost, txtPopHost, lblPopHostExample, lblPopUserName, txtPopUserName, lblPopUserNameExample,
           lblPopPassword, txtPopPassword, lblPopPort, txtPopPort, lblPopPortExample, chkUseProxy})
    c->SetEnabled(pop);
  for (TControl* c : std::initializer_list<TControl*>{lblProxyHost, txtProxyHost, lblProxyPort, txtProxyPort})
    c->SetEnabled(proxy);
}

void TfrmEmailSettings::btnRestoreDefaultClick(TObject*) {
  txtDNS1->SetText(DefaultDNS1);
  txtDNS2->SetText(DefaultDNS2);
}

void TfrmEmailSettings::btnOKClick(TObject*) {
  std::string popPort = Trim(txtPopPort->Text());
  std::string proxyPort = Trim(txtProxyPort->Text());
  // An emptied POP port means the standard 110; an emptied proxy port is stored as 0.
  if (popPort.empty()) popPort = "110";
  if (proxyPort.empty()) proxyPort = "0";
  // StrToInt raises on text that is no number. Both ports are converted before the first
  // assignment below, so bad input leaves the stored texts and ports unchanged and the dialog
  // open.
  const int popPortNumber = StrToInt(popPort);
  const int proxyPortNumber = StrToInt(proxyPort);
  Settings.DNS1 = txtDNS1->Text();
  Settings.DNS2 = txtDNS2->Text();
  Settings.PopHost = txtPopHost->Text();
  Settings.PopUserName = txtPopUserName->Text();
  Settings.PopPassword = txtPopPassword->Text();
  Settings.PopPort = popPortNumber;
  Settings.ProxyHost = txtProxyHost->Text();
  Settings.ProxyPort = proxyPortNumber;
  Settings.UsePop = chkUsePOP->Checked();
  Settings.UseProxy = chkUseProxy->Checked();
  // Comes last because it closes the dialog: mrOk tells the caller that Settings holds the
  // complete new values.
  SetModalResult(mrOk);
}
