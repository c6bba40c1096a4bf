/*
 * Builds the upload window in code and ties its controls to the shared current profile and to a
 * TFtpUploadSession. The combo box decides which profile is loaded into CurrentProfile(), and the
 * list box holds the paths that are handed to the session. The session answers through callbacks
 * set in the constructor: status text, busy state, progress, folder listings and refused logins.
 * Two handlers each serve a pair of buttons and tell them apart by the sender's Tag. Selections
 * made by code are followed by a direct call of the matching handler, so that dependent state
 * keeps up.
 */
#include "ftp/ftpuploadform.h"

#include "ftp/ftpdirform.h"
#include "ftp/ftppictures.h"
#include "ftp/profile.h"
#include "ftp/routines.h"
#include "ftp/serverform.h"
#include "platform/core/stringlist.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/window/screen.h"
#include "widgets/enhcombo.h"
#include "widgets/listboxhrz.h"

namespace {
// Where the hosting banner leads.
constexpr const char* kHostingUrl = "https://www.corvane-hosting.example/packages/";
}  // namespace

TfrmFTPUpload::TfrmFTPUpload(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmFTPUpload");
  SetCaption("FTP Upload");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(448);
  SetClientHeight(362);

  lblProfiles = PlaceControl<TLabel>(this, this, 8, 8, 200, 13);
  lblProfiles->SetCaption("Server &profile:");
  cbProfiles = PlaceControl<TEnhCombo>(this, this, 8, 24, 250, 21);
  // The pictures must be loaded before the two lists are set up, because both take their row
  // height from this list.
  ImageList = new TImageList(this);
  AddFtpPictures(*ImageList);
  cbProfiles->SetStyle(csOwnerDrawFixed);
  // Two pixels more than the picture leave one above and one below: a 16 pixel picture gives rows
  // of 18, and VCenterTop puts it at (0 + 18 - 16) / 2 = 1.
  cbProfiles->SetItemHeight(ImageList->Height() + 2);
  cbProfiles->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState S) {
    cbProfilesDrawItem(C, I, R, S);
  };
  cbProfiles->OnChange = [this](TObject* Sender) { cbProfilesChange(Sender); };
  btnProfileAdd = PlaceControl<TButton>(this, this, 266, 22, 56, 25);
  btnProfileAdd->SetCaption("&New...");
  // Tag 1 makes btnProfileAddClick start a new profile; the Edit button shares that handler and
  // must not carry 1.
  btnProfileAdd->SetTag(1);
  btnEditProfile = PlaceControl<TButton>(this, this, 326, 22, 56, 25);
  btnEditProfile->SetCaption("&Edit...");
  btnRemoveProfile = PlaceControl<TButton>(this, this, 386, 22, 56, 25);
  btnRemoveProfile->SetCaption("&Delete");
  btnProfileAdd->OnClick = [this](TObject* Sender) { btnProfileAddClick(Sender); };
  btnEditProfile->OnClick = [this](TObject* Sender) { btnProfileAddClick(Sender); };
  btnRemoveProfile->OnClick = [this](TObject* Sender) { btnRemoveProfileClick(Sender); };

  lblPublish = PlaceControl<TLabel>(this, this, 8, 56, 200, 13);
  lblPublish->SetCaption("Files to publish:");
  lbPublish = PlaceControl<TListBoxHrz>(this, this, 8, 72, 374, 150);
  lbPublish->OnClick = [this](TObject* Sender) { lbPublishClick(Sender); };
  lbPublish->SetStyle(lbOwnerDrawFixed);
  lbPublish->SetItemHeight(ImageList->Height() + 2);
  lbPublish->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState S) {
    lbPublishDrawItem(C, I, R, S);
  };
  btnUploadAdd = PlaceControl<TButton>(this, this, 386, 72, 56, 25);
  btnUploadAdd->SetCaption("&Add...");
  btnUploadAdd->SetHint("Add files to publish list");
  btnUploadRemove = PlaceControl<TButton>(this, this, 386, 102, 56, 25);
  btnUploadRemove->SetCaption("&Remove");
  btnUploadRemove->SetHint("Delete selected file from publish list");
  // The meaning is the reverse of the profile buttons: btnUploadAddClick adds files for Tag 0 and
  // removes for anything else, so the Add button relies on its Tag staying 0.
  btnUploadRemove->SetTag(1);
  btnUploadRemove->SetEnabled(false);
  btnUploadAdd->OnClick = [this](TObject* Sender) { btnUploadAddClick(Sender); };
  btnUploadRemove->OnClick = [this](TObject* Sender) { btnUploadAddClick(Sender); };

  lblProgress = PlaceControl<TLabel>(this, this, 8, 232, 434, 13);
  ProgressBar = PlaceControl<TProgressBar>(this, this, 8, 250, 434, 16);
  btnPublishNow = PlaceControl<TButton>(this, this, 194, 326, 92, 25);
  btnPublishNow->SetCaption("&Upload Now...");
  btnPublishNow->SetDefault(true);
  btnPublishNow->OnClick = [this](TObject* Sender) { btnPublishNowClick(Sender); };
  btnCancel = PlaceControl<TButton>(this, this, 290, 326, 72, 25);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetHint("Terminate the current upload session");
  btnCancel->SetEnabled(false);
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };
  btnClose = PlaceControl<TButton>(this, this, 370, 326, 72, 25);
  btnClose->SetCaption("Close");
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](TObject*) { Close(); };

  imgAdvertisementOne = PlaceControl<TImage>(this, this, 8, 278, 434, 36);
  DrawHostingBanner(imgAdvertisementOne->Picture().Bitmap());
  imgAdvertisementOne->SetHint("Click here for fabulous web hosting packages!");
  imgAdvertisementOne->SetShowHint(true);
  imgAdvertisementOne->SetCursor(crHandPoint);
  imgAdvertisementOne->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) OpenWebAddress(kHostingUrl, "", SW_SHOWNOACTIVATE, "");
  };

  dlgOpen = new TOpenDialog(this);
  Session = new TFtpUploadSession(this);
  Session->OnStatus = [this](const std::string& Text) { ShowProgress(Text); };
  // When a session ends, the folder dialog that was opened on its listing goes with it.
  Session->OnBusy = [this](bool Busy) {
    SetBusy(Busy);
    if (!Busy) CloseFolders();
  };
  Session->OnFileProgress = [this](int Position, int Max) {
    // The range is set before the position, so the position is measured against the current
    // maximum and not the previous one. A maximum of 0 or less becomes 1, which keeps the range
    // from being empty.
    ProgressBar->SetMax(Max > 0 ? Max : 1);
    ProgressBar->SetPosition(Position);
  };
  Session->OnFolderListing = [this](const std::string& Path, const std::string& File) { ShowFolders(Path, File); };
  Session->OnLoginRefused = [this](std::string& User, std::string& Password) { return AskLogIn(User, Password); };
  // Leaving while a session runs ends it first.
  OnClose = [this](TObject*, TCloseAction&) {
    if (Session->Busy()) Session->ResetSession();
  };
  // Comes after all the controls and handlers exist, since it fills the combo box and loads the
  // selected profile.
  FillProfiles();
  DoCreate();
}

// The folder dialog is ours: the owner frees it with us.
TfrmFTPUpload::~TfrmFTPUpload() { folderDialog_ = nullptr; }

void TfrmFTPUpload::OpenWebAddress(const std::string& Address, const std::string& Parameters, int Show,
                                   const std::string& Folder) {
  if (Address.size() >= 256) {
    MessageBox(Handle(), "The path to the file is too long, please ensure the path is less than 255 characters.",
               "Information", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ShellExecute(Handle(), "Open", Address, Parameters, Folder, Show);
}

// A picture from ImageList centred in the row, 2 pixels from its left, and
// the text after it.
static void DrawPictureItem(TCanvas& Canvas, const TImageList& Images, int Picture, const TRect& Rect,
                            const std::string& Text) {
  // The background goes first, as the picture and text are painted over it. The text starts 2
  // pixels after the picture: with one 16 wide, the picture covers Left + 2 to Left + 18 and the
  // text begins at Left + 20.
  Canvas.FillRect(Rect);
  Images.Draw(Canvas, Rect.Left + 2, VCenterTop(Rect, Images.Height()), Picture);
  Canvas.TextOut(Rect.Left + Images.Width() + 4, VCenterTextTop(Rect, Canvas, Text), Text);
}

// The picture shows the session's own judgement of the file, asked again at each drawing, so
// nothing is stored per row.
void TfrmFTPUpload::lbPublishDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) {
  const std::string& path = lbPublish->Items()[Index];
  DrawPictureItem(lbPublish->Canvas(), *ImageList, Session->IsBinaryFile(path) ? fpBinaryFile : fpTextFile, Rect,
                  path);
}

void TfrmFTPUpload::cbProfilesDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) {
  DrawPictureItem(cbProfiles->Canvas(), *ImageList, fpServer, Rect, cbProfiles->Items()[Index]);
}

bool TfrmFTPUpload::Confirm(const std::string& Text) {
  return MessageBox(Handle(), Text, Caption(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TfrmFTPUpload::FillProfiles() {
  // A combo box that already has entries is left alone, with its selection.
  if (cbProfiles->Items().Count() > 0) return;
  TStringList names;
  int current = ListProfiles(names);
  cbProfiles->Items().Assign(names);
  // The remembered server may no longer exist, and then the first profile is taken. Without any
  // profiles the index stays -1 and cbProfilesChange loads nothing.
  if (names.Count() > 0 && current < 0) current = 0;
  cbProfiles->SetItemIndex(current);
  cbProfilesChange(cbProfiles);
}

// Load also records the name as the current server, so a choice made here is the one FillProfiles
// selects next time. With nothing selected the current profile keeps its values.
void TfrmFTPUpload::cbProfilesChange(TObject*) {
  const int i = cbProfiles->ItemIndex();
  if (i >= 0) CurrentProfile()->Load(cbProfiles->Items()[i]);
}

// Serves both New and Edit: the shared profile's fields are copied into the form, and copied back
// and saved only after OK.
void TfrmFTPUpload::btnProfileAddClick(TObject* Sender) {
  const bool adding = static_cast<TComponent*>(Sender)->Tag() == 1;
  TProfile& profile = *CurrentProfile();
  TOwnedPtr<TServerFrm> form;
  {
    // The inner block ends the hourglass once the form is built, before the modal dialog opens.
    TScreenCursor hourglass;
    form.reset(new TServerFrm(this));
  }
  if (adding) {
    // A new profile starts from the defaults, such as "Untitled" and port 21, and not from the
    // values of the selected one.
    profile.Reset();
    // Given only when adding, because an edited profile's own name is already in this list. The
    // form borrows the combo box's live list and goes away before it.
    form->ExistingNames = &cbProfiles->Items();
    form->SetActiveControl(form->txtProfileName);
  } else {
    form->SetActiveControl(form->txtUserName);
  }
  form->txtProfileName->SetText(profile.Name);
  form->txtUserName->SetText(profile.Username);
  form->txtPassword->SetText(profile.Password);
  form->txtHostName->SetText(profile.HostName);
  form->txtHostDirName->SetText(profile.HostDirName);
  form->txtPort->SetText(profile.Port);
  form->chkPassiveMode->SetChecked(profile.PassiveMode);
  form->txtProxyServer->SetText(profile.ProxyServer);
  form->chkUseProxyServer->SetChecked(profile.UseProxyServer);
  if (form->ShowModal() != mrOk) return;
  profile.Username = form->txtUserName->Text();
  profile.Password = form->txtPassword->Text();
  profile.HostName = form->txtHostName->Text();
  profile.HostDirName = form->txtHostDirName->Text();
  profile.Port = form->txtPort->Text();
  profile.PassiveMode = form->chkPassiveMode->Checked();
  profile.ProxyServer = form->txtProxyServer->Text();
  profile.UseProxyServer = form->chkUseProxyServer->Checked();
  const std::string name = form->txtProfileName->Text();
  profile.Save(name);
  TStringList& items = cbProfiles->Items();
  if (adding) {
    // The comparison ignores case, so saving "Home" while "home" is listed adds no second row.
    if (IndexOfText(items, name) < 0) items.Add(name);
  } else if (cbProfiles->ItemIndex() >= 0) {
    items.SetStrings(cbProfiles->ItemIndex(), name);
  }
  // The row is looked up by its text, as it may be a new, a replaced or an existing one. No load
  // is needed here: the current profile already holds what was just saved.
  cbProfiles->SetItemIndex(IndexOfText(items, name));
}

void TfrmFTPUpload::btnRemoveProfileClick(TObject*) {
  const int i = cbProfiles->ItemIndex();
  if (i < 0) return;
  const std::string name = cbProfiles->Items()[i];
  if (!Confirm("Do you really want to delete \"" + name + "\" server profile?")) return;
  CurrentProfile()->Delete(name);
  cbProfiles->Items().Delete(i);
  // The row above takes over: deleting row 2 selects row 1, deleting row 0 selects the new row 0,
  // and an emptied list selects nothing.
  cbProfiles->SetItemIndex(cbProfiles->Items().Count() == 0 ? -1 : std::max(i - 1, 0));
  // Loads the neighbour over the defaults that Delete left in the current profile, and records it
  // as the current server.
  cbProfilesChange(cbProfiles);
}

void TfrmFTPUpload::btnUploadAddClick(TObject* Sender) {
  TStringList& items = lbPublish->Items();
  if (static_cast<TComponent*>(Sender)->Tag() == 0) {
    dlgOpen->SetFilter("All Files|*.*");
    dlgOpen->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist);
    dlgOpen->SetFileName("");
    if (!dlgOpen->Execute()) return;
    for (int f = 0; f < dlgOpen->Files().Count(); ++f) {
      const std::string& path = dlgOpen->Files()[f];
      // A path already listed is not added twice. Either way its row is selected, so after several
      // files the last one chosen is the selected row.
      int at = IndexOfText(items, path);
      if (at < 0) at = items.Add(path);
      lbPublish->SetItemIndex(at);
    }
    lbPublishClick(lbPublish);
    return;
  }
  const int i = lbPublish->ItemIndex();
  if (i < 0) {
    btnUploadRemove->SetEnabled(false);
    return;
  }
  if (!Confirm("Do you really want to delete \"" + items[i] + "\" from the publish list?")) return;
  items.Delete(i);
  // Same rule as for profiles: the row above is selected, or the new first row, or none when the
  // list is empty.
  lbPublish->SetItemIndex(items.Count() == 0 ? -1 : std::max(i - 1, 0));
  lbPublishClick(lbPublish);
}

// Also called directly after the selection is changed in code, so that Remove is enabled just
// while a row is selected.
void TfrmFTPUpload::lbPublishClick(TObject*) { btnUploadRemove->SetEnabled(lbPublish->ItemIndex() >= 0); }

void TfrmFTPUpload::btnPublishNowClick(TObject*) {
  if (Session->FtpClient->Connected()) {
    if (MessageBox(Handle(), "The FTP upload client is currently busy. Would you like to terminate the current session?",
                   Caption(), MB_YESNO | MB_ICONINFORMATION) != IDYES)
      return;
    // Runs btnCancelClick, which asks its own question and leaves the answer in the button's Tag:
    // 1 for yes, 0 for no. The new upload goes on only if the user agreed and the client is no
    // longer connected.
    btnCancel->Click();
    if (btnCancel->Tag() != 1 || Session->FtpClient->Connected()) return;
  }
  std::vector<std::string> files;
  for (int i = 0; i < lbPublish->Items().Count(); ++i) files.push_back(lbPublish->Items()[i]);
  Session->UploadNow(files);
}

void TfrmFTPUpload::btnCancelClick(TObject*) {
  // Messages are still handled while the question is open, so one session can end and another
  // begin. If the question was about session 4 and session 5 is running when it is answered,
  // nothing is cancelled.
  const unsigned session = Session->SessionNumber();
  if (Confirm("Do you really want to terminate the current upload session?")) {
    // The upload may have ended while the question was up: its outcome stands.
    if (Session->Running() && Session->SessionNumber() == session) Session->Cancel();
    // Set even when the session had already ended: the Tag records the user's consent, which
    // btnPublishNowClick reads, not whether Cancel was called.
    btnCancel->SetTag(1);
  } else {
    btnCancel->SetTag(0);
  }
}

void TfrmFTPUpload::SetBusy(bool Busy) {
  btnCancel->SetEnabled(Busy);
  // While the combo box is locked, no other profile can be picked there and loaded over the
  // current one in mid-session.
  cbProfiles->SetEnabled(!Busy);
}

void TfrmFTPUpload::ShowProgress(const std::string& Text) { lblProgress->SetCaption(Text); }

// Reuses the server form in its login mode. The references are written only on OK, so a refusal
// leaves the caller's values as they were; nothing is stored in the registry here.
bool TfrmFTPUpload::AskLogIn(std::string& User, std::string& Password) {
  TOwnedPtr<TServerFrm> form(new TServerFrm(this));
  form->SetLogInMode();
  form->txtUserLogIn->SetText(User);
  form->txtPassLogIn->SetText(Password);
  if (form->ShowModal() != mrOk) return false;
  User = form->txtUserLogIn->Text();
  Password = form->txtPassLogIn->Text();
  return true;
}

void TfrmFTPUpload::ShowFolders(const std::string& HostPath, const std::string& ListingFile) {
  // At most one folder dialog exists at a time, so a new listing replaces the one on show.
  CloseFolders();
  {
    TScreenCursor hourglass;
    folderDialog_ = new TFTPDirFrm(this, *Session, *ImageList);
  }
  folderDialog_->SetHostPath(HostPath);
  folderDialog_->LoadFolderList(ListingFile);
  // Not modal: control returns to the session at once, and the end of the session can close the
  // dialog.
  folderDialog_->Show();
}

void TfrmFTPUpload::CloseFolders() {
  if (!folderDialog_) return;
  TFTPDirFrm* dialog = folderDialog_;
  // Cleared before the release, so a nested call finds nothing to close and FolderDialog() no
  // longer hands out a dialog that is going away.
  folderDialog_ = nullptr;
  dialog->Release();
}
