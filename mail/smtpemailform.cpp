/*
 * Builds the send dialog in code and handles its layout, its settings and its window messages. The
 * constructor makes the panels and their controls and attaches resize handlers that compute
 * positions and widths. It then sets up the relay and the POP3 client, and loads saved values into
 * the fields before the placeholders look at them. settings_ carries values between the fields,
 * the settings dialog and the store. sending_ is shared with the sending code and keeps the dialog
 * open while a message is under way.
 */
#include "mail/smtpemailform.h"

#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "mail/emailsettingsform.h"
#include "mail/placeholder.h"
#include "mail/pop2000.h"
#include "mail/smtprelay.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/system/dropfiles.h"
#include "platform/gui/window/screen.h"
#include "widgets/evergauge.h"
#include "widgets/flatbutton.h"

namespace {

constexpr int kFormWidth = 468, kFormHeight = 414;
// The status bar of the design is not used; the form is that much lower.
constexpr int kUnusedStatusBarHeight = 19;
constexpr int kLabelsWidth = 96, kFieldPitch = 26;
constexpr int kAdvertWidth = 96;

// The aligned panels stretch across their parent, so the width given here is just a starting
// value; with alClient the height is too.
TPanel* Panel(TfrmSMTPEmail* Form, TWinControl* Parent, TAlign Align, int Height) {
  TPanel* panel = PlaceControl<TPanel>(Form, Parent, 0, 0, kFormWidth, Height);
  panel->SetBevelOuter(bvNone);
  panel->SetAlign(Align);
  return panel;
}

TButton* Button(TfrmSMTPEmail* Form, TWinControl* Parent, int Left, int Width, const char* Caption) {
  TButton* button = PlaceControl<TButton>(Form, Parent, Left, 6, Width, 25);
  button->SetCaption(Caption);
  return button;
}

// The hosting brand's banner beside the message.
void DrawAdvert(TBitmap& Picture, int Width, int Height) {
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(Width, Height);
  TCanvas& canvas = Picture.Canvas();
  canvas.Brush().SetColor(RGB(40, 80, 170));
  canvas.FillRect(TRect{0, 0, Width, Height});
  canvas.Brush().SetColor(clYellow);
  canvas.Pen().SetColor(clYellow);
  canvas.Ellipse(Width / 2 - 18, 14, Width / 2 + 18, 50);
  // With a solid brush TextOut would paint a yellow box behind each line.
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(clWhite);
  canvas.Font().SetHeight(-13);
  // Seven lines, 18 pixels apart from 64 down, put the last one at 172, inside the 190-pixel
  // height that BuildBody passes.
  int y = 64;
  for (const char* line : {"Host your", "Website", "with", "Tavrin", "Hosting", "", "Click here!"}) {
    const std::string text = line;
    canvas.TextOut((Width - canvas.TextWidth(text)) / 2, y, text);
    y += 18;
  }
}

}  // namespace

TfrmSMTPEmail::TfrmSMTPEmail(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmSMTPEmail");
  SetCaption("Send E-mail - Files Attached:");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, kFormWidth, kFormHeight - kUnusedStatusBarHeight);
  SetConstraints(TSizeConstraints{kFormWidth, 0, 0, 0});

  // Made in the order Tab goes through them: the fields, the message, the buttons.
  pnlTop = Panel(this, this, alTop, 4 * kFieldPitch + 10);
  BuildFields();
  pnlBody = Panel(this, this, alClient, 200);
  BuildBody();
  pnlStatus = Panel(this, this, alBottom, 26);
  statStatus = PlaceControl<TStaticText>(this, pnlStatus, 8, 4, 300, 18);
  statStatus->SetAutoSize(false);
  statStatus->SetBorderStyle(sbsSunken);
  qelEverGauge1 = PlaceControl<TqelEverGauge>(this, pnlStatus, 316, 4, 140, 18);
  pnlButtons = Panel(this, this, alBottom, 37);
  BuildButtons();
  // The gauge is moved first because the status text ends 8 pixels before it: a panel 468 wide
  // puts the gauge at 320 and makes the text 304 wide.
  pnlStatus->OnResize = [this](TObject*) {
    qelEverGauge1->SetLeft(pnlStatus->Width() - qelEverGauge1->Width() - 8);
    statStatus->SetWidth(qelEverGauge1->Left() - 8 - statStatus->Left());
  };
  // The panels took their sizes before they had handlers.
  for (TPanel* panel : {pnlTop, pnlStatus, pnlButtons, pnlBody}) panel->OnResize(panel);

  SmtpRelayServer1 = new TSmtpRelayServer(this);
  // StartSessions takes the smaller of this number and the recipient count, so the dialog's single
  // recipient gets one session.
  SmtpRelayServer1->SetConnections(2);
  SmtpRelayServer1->SetTimeOut(60);
  // Our texts are UTF-8, and the message says so.
  SmtpRelayServer1->SetcharSet("utf-8");
  SmtpRelayServer1->SetContentType(ctPlainText);
  SmtpRelayServer1->OnEMailProcessed = [this](TObject* Sender, int Index, int Err) { EMailProcessed(Sender, Index, Err); };
  // The relay raises this from a timer, not from inside Send, so the dialog stays locked after
  // Send returns until EndSending runs.
  SmtpRelayServer1->OnFinished = [this](TObject*, bool Aborted) { EndSending(Aborted); };
  dlgOpen = new TOpenDialog(this);
  dlgOpen->SetTitle("Attach File...");
  dlgOpen->SetFilter("All Files|*.*");
  dlgOpen->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist);
  POP20001 = new TPOP2000(this);
  POP20001->SetPort(110);
  POP20001->SetProxyPort(23);
  POP20001->SetProxyString("%h% %p%");
  POP20001->SetTimeOut(60);

  LoadAddressHistory();
  LoadSettings();
  // Must follow LoadSettings: a sender name or address loaded after the hints would meet a field
  // that already shows one.
  for (TPlaceholder* hint : {toHint_.get(), fromHint_.get(), senderMailHint_.get(), subjectHint_.get()})
    hint->ShowIfEmpty();
  OnShow = [this](TObject*) {
    // From here on Windows reports dropped files as WM_DROPFILES, which WndProc picks out.
    DragAcceptFiles(Handle(), true);
    // The recipient's field has the focus first, ready to be typed in.
    SetActiveControl(cboTo);
    toHint_->Enter();
  };
  // Attachments() hands out the list itself and a change to it does not notify the form, so the
  // count in the caption is refreshed on activation.
  OnActivate = [this](TObject*) { ShowAttachmentCount(); };
  // Closing is refused while sending, since the relay's handlers still use this form and its
  // controls.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !sending_; };
  OnClose = [this](TObject*, TCloseAction&) { SaveSettings(); };
  DoCreate();
}

// DoDestroy runs while this class's members still exist; they are destroyed after this body.
TfrmSMTPEmail::~TfrmSMTPEmail() { DoDestroy(); }

void TfrmSMTPEmail::BuildFields() {
  int top = 8;
  // The pairs hold the addresses of the label members, so the loop creates each label and stores
  // it too. The labels land at 12, 38, 64 and 90, beside fields whose tops are at 6, 32, 58 and 84
  // in the same panel.
  for (auto [label, caption] : {std::pair{&lblTo, "&To:"}, std::pair{&lblFrom, "Sender &Name:"},
                                std::pair{&lblSenderMail, "Sender &E-Mail:"}, std::pair{&lblSubject, "&Subject:"}}) {
    *label = PlaceControl<TLabel>(this, pnlTop, 8, top + 4, kLabelsWidth - 12, 13);
    (*label)->SetCaption(caption);
    top += kFieldPitch;
  }
  pnlInfo = PlaceControl<TPanel>(this, pnlTop, kLabelsWidth, 4, kFormWidth - kLabelsWidth - 8, 4 * kFieldPitch + 2);
  pnlInfo->SetBevelOuter(bvNone);
  // The widths of 100 are provisional; pnlTopResize sets the real ones.
  cboTo = PlaceControl<TComboBox>(this, pnlInfo, 0, 2, 100, 21);
  edFrom = PlaceControl<TEdit>(this, pnlInfo, 0, 2 + kFieldPitch, 100, 21);
  edSenderMail = PlaceControl<TEdit>(this, pnlInfo, 0, 2 + 2 * kFieldPitch, 100, 21);
  edSubject = PlaceControl<TEdit>(this, pnlInfo, 0, 2 + 3 * kFieldPitch, 100, 21);
  toHint_ = std::make_unique<TPlaceholder>(cboTo, "< Click here to type the recipient's e-mail address >");
  fromHint_ = std::make_unique<TPlaceholder>(edFrom, "< Click here to type your name >");
  senderMailHint_ = std::make_unique<TPlaceholder>(edSenderMail, "< Click here to type your email >");
  subjectHint_ = std::make_unique<TPlaceholder>(edSubject, "< Click here to type the subject >");
  pnlTop->OnResize = [this](TObject* Sender) { pnlTopResize(Sender); };
}

void TfrmSMTPEmail::BuildBody() {
  imgAdv = PlaceControl<TImage>(this, pnlBody, 8, 0, kAdvertWidth, 190);
  imgAdv->SetCursor(crHandPoint);
  imgAdv->SetHint(kHostingUrl);
  DrawAdvert(imgAdv->Picture().Bitmap(), kAdvertWidth, 190);
  imgAdv->OnClick = [this](TObject* Sender) { imgAdvClick(Sender); };
  // The memo starts at 8 + 96 + 8 = 112; pnlBodyResize keeps that corner and sets the size.
  memoBody = PlaceControl<TMemo>(this, pnlBody, imgAdv->Left() + kAdvertWidth + 8, 0, 100, 100);
  memoBody->SetScrollBars(ssVertical);
  memoBody->SetWordWrap(true);
  bodyHint_ = std::make_unique<TPlaceholder>(memoBody, "Write your message here!");
  pnlBody->OnResize = [this](TObject* Sender) { pnlBodyResize(Sender); };
}

void TfrmSMTPEmail::BuildButtons() {
  btnFiles = PlaceControl<TsiFlatBtn>(this, pnlButtons, 8, 6, 70, 25);
  btnFiles->SetCaption("&Files");
  btnFiles->SetDrawFrame(true);
  btnFiles->SetElliptic(false);
  btnFiles->OnClick = [this](TObject* Sender) { btnFilesClick(Sender); };
  pumAttachments = new TPopupMenu(this);
  // The fixed items get the non-zero numbers 1 and 2. btnFilesClick adds the items of the attached
  // files with 0, and on each opening deletes those whose Tag is 0, so a fixed item must not use
  // 0.
  miAddFiles = AddMenuItem(this, pumAttachments->Items(), "&Add File(s)...", 1,
                           0, [this](TObject* Sender) { miAddFilesClick(Sender); });
  miRemoveAll = AddMenuItem(this, pumAttachments->Items(), "&Remove All", 2,
                            0, [this](TObject* Sender) { miRemoveAllClick(Sender); });
  miFilesLine = AddMenuItem(this, pumAttachments->Items(), "-", 1);

  btnSettings = Button(this, pnlButtons, 84, 80, "S&ettings...");
  btnSettings->OnClick = [this](TObject* Sender) { btnSettingsClick(Sender); };
  btnSend = Button(this, pnlButtons, 216, 75, "&Send");
  btnSend->SetDefault(true);
  btnSend->OnClick = [this](TObject* Sender) { btnSendClick(Sender); };
  btnCancel = Button(this, pnlButtons, 298, 75, "Cancel");
  // btnSendClick enables Cancel and EndSending disables it again.
  btnCancel->SetEnabled(false);
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };
  btnClose = Button(this, pnlButtons, 380, 75, "Close");
  // Escape presses this button, except during sending, when btnSendClick has disabled it.
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject*) { Close(); };
  // Places the buttons from the right edge inwards, 7 pixels apart. A panel 468 wide puts Close at
  // 385, Cancel at 303 and Send at 221, whatever positions they were created with.
  pnlButtons->OnResize = [this](TObject*) {
    int right = pnlButtons->Width() - 8;
    for (TButton* b : {btnClose, btnCancel, btnSend}) {
      right -= b->Width();
      b->SetLeft(right);
      right -= 7;
    }
  };
}

// pnlInfo comes first because the field widths are taken from it: a form panel 468 wide gives 468
// - 8 - 96 = 364, and fields of 360. The list's type is spelled out because the fields have
// different pointer types.
void TfrmSMTPEmail::pnlTopResize(TObject*) {
  pnlInfo->SetWidth(pnlTop->Width() - 8 - pnlInfo->Left());
  for (TWinControl* field : std::initializer_list<TWinControl*>{cboTo, edFrom, edSenderMail, edSubject})
    field->SetWidth(pnlInfo->Width() - 4 - field->Left());
}

void TfrmSMTPEmail::pnlBodyResize(TObject*) {
  memoBody->SetBounds(memoBody->Left(), memoBody->Top(), pnlBody->Width() - 8 - memoBody->Left(),
                      pnlBody->Height() - 8 - memoBody->Top());
}

void TfrmSMTPEmail::LoadAddressHistory() {
  // Without the :: the name would mean this method, which returns nothing to loop over.
  for (const std::string& address : ::LoadAddressHistory()) cboTo->Items().Add(address);
}

// An empty saved value is not written, which leaves the field to its placeholder.
void TfrmSMTPEmail::LoadSettings() {
  settings_ = LoadEmailSettings();
  if (!settings_.SenderName.empty()) edFrom->SetText(settings_.SenderName);
  if (!settings_.SenderEmail.empty()) edSenderMail->SetText(settings_.SenderEmail);
}

// Takes the sender from the fields, not from settings_. The two flags tell SaveEmailSettings
// whether each text is the user's own: a flag is false while its field shows the hint.
void TfrmSMTPEmail::SaveSettings() {
  settings_.SenderName = edFrom->Text();
  settings_.SenderEmail = edSenderMail->Text();
  SaveEmailSettings(settings_, !fromHint_->Showing(), !senderMailHint_->Showing());
}

void TfrmSMTPEmail::ShowAttachmentCount() {
  SetCaption("Send E-mail - Files Attached: " + std::to_string(attachments_.Count()));
}

// Any result but mrOk leaves settings_ and the stored settings as they were.
void TfrmSMTPEmail::btnSettingsClick(TObject*) {
  TOwnedPtr<TfrmEmailSettings> form(new TfrmEmailSettings(this));
  form->Settings = settings_;
  form->DefaultDNS1 = ::DefaultDNS1();
  form->DefaultDNS2 = ::DefaultDNS2();
  if (form->ShowModal() != mrOk) return;
  // The sender comes from this dialog's fields.
  settings_ = form->Settings;
  SaveSettings();
}

void TfrmSMTPEmail::imgAdvClick(TObject*) {
  ShellOpen(AdvertisementURL.empty() ? std::string(kHostingUrl) : AdvertisementURL, "", "", SW_SHOWNOACTIVATE);
}

// Drops are handled completely in WMDropFiles, which also sets the result, so they are not passed
// on; the base class gets every other message.
void TfrmSMTPEmail::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DROPFILES) WMDropFiles(Message);
  else TForm::WndProc(Message);
}
