#pragma once
// TFTPDirFrm: the server's folders as a listing showed them, to choose the
// folder to publish into or to make a new one. It stays open beside the
// upload dialog while the upload road waits.

#include <string>
#include <vector>

#include "platform/gui/window/form.h"

class TButton;
class TCustomListView;
class TEdit;
class TFtpUploadSession;
class TScImageCombo;

class TImageList;

class TFTPDirFrm : public TForm {
public:
  // Pictures: the upload dialog's list, which outlives this dialog.
  TFTPDirFrm(TComponent* AOwner, TFtpUploadSession& Session, TImageList& Pictures);

  TEdit* txtHostDir;
  TScImageCombo* cbFolders;
  TCustomListView* lvFolders;
  TButton *btnUpLevel, *btnMkDir, *btnOpen, *btnCancel;

  const std::string& HostPath() const { return hostPath_; }
  void SetHostPath(const std::string& Path);
  // False when the file could not be read (after saying so).
  bool LoadFolderList(const std::string& FileName);

  void lvFoldersDblClick(TObject* Sender);
  void cbFoldersChange(TObject* Sender);
  void btnMkDirClick(TObject* Sender);
  void btnOpenClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

private:
  TFtpUploadSession& session_;
  std::string hostPath_;
  int level_ = 0;
};

// The folders a LIST reply names: Unix lines of a folder ("d..."), or lines
// longer than 40 characters whose second field, the link count, is above 1.
// The name is what follows the date, blanks and all.
std::vector<std::string> FolderNamesOfListing(const std::string& Listing);
