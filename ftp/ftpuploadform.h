#pragma once
// TfrmFTPUpload: picks or edits a server profile, keeps the list of files to
// publish, and uploads them through the upload road, showing its progress.

#include <memory>
#include <string>

#include "ftp/uploadsession.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/form.h"

class TButton;
class TEnhCombo;
class TLabel;
class TListBoxHrz;
class TOpenDialog;
class TProgressBar;
class TFTPDirFrm;
class TImage;
class TImageList;

class TfrmFTPUpload : public TForm {
public:
  explicit TfrmFTPUpload(TComponent* AOwner);
  ~TfrmFTPUpload() override;

  TLabel *lblProfiles, *lblPublish, *lblProgress;
  TEnhCombo* cbProfiles;
  TButton *btnProfileAdd, *btnEditProfile, *btnRemoveProfile;
  TListBoxHrz* lbPublish;
  TButton *btnUploadAdd, *btnUploadRemove, *btnPublishNow, *btnCancel, *btnClose;
  TProgressBar* ProgressBar;
  TImageList* ImageList;
  TImage* imgAdvertisementOne;
  TOpenDialog* dlgOpen;
  TFtpUploadSession* Session;

  // The host-folder dialog while one is shown.
  TFTPDirFrm* FolderDialog() const { return folderDialog_; }

  void cbProfilesChange(TObject* Sender);
  void btnProfileAddClick(TObject* Sender);
  void btnRemoveProfileClick(TObject* Sender);
  void btnUploadAddClick(TObject* Sender);
  void lbPublishClick(TObject* Sender);
  void btnPublishNowClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void SetBusy(bool Busy);
  void ShowProgress(const std::string& Text);
  // Opens a web address (or file) with the desktop's opener; an address of
  // 256 characters or more is refused with a message.
  void OpenWebAddress(const std::string& Address, const std::string& Parameters, int Show, const std::string& Folder);
  void lbPublishDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void cbProfilesDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);

private:
  void FillProfiles();
  void ShowFolders(const std::string& HostPath, const std::string& ListingFile);
  void CloseFolders();
  bool AskLogIn(std::string& User, std::string& Password);
  bool Confirm(const std::string& Text);

  TFTPDirFrm* folderDialog_ = nullptr;
};
