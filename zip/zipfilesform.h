#pragma once
// TfrmZipFiles: zips the given files into a temporary archive while showing
// the progress, then asks where to save it.

#include <string>

#include "platform/gui/window/form.h"
#include "zip/zipmstr.h"

class TButton;
class TImage;
class TLabel;
class TProgressBar;
class TSaveDialog;
class TStaticText;
class TTimer;

class TfrmZipFiles : public TForm {
public:
  explicit TfrmZipFiles(TComponent* AOwner);

  TImage* Image1;
  TLabel *Label1, *Label2, *lblMsg;
  TProgressBar *pbZippedFile, *pbZipOverall;
  TStaticText* lblZippedFilename;
  TButton* btnClose;
  TZipArchiver* ZipArchiver1;
  TTimer* Timer1;
  TSaveDialog* dlgSave;

  // Where the archive was saved; empty until it is.
  const std::string& SavedPath() const { return savedPath_; }
  const std::string& TempArchive() const { return tempArchive_; }
  bool Aborted() const { return aborted_; }

  void Timer1Timer(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void ZipArchiver1Progress(TObject* Sender, ProgressType ProgrType, const std::string& Filename, int64_t FileSize);

private:
  void ResetFileBar();
  void SaveArchive();

  std::string defaultName_ = "MyZipFile.zip";
  std::string tempArchive_;
  std::string savedPath_;
  bool aborted_ = false;
  int filesStarted_ = 0;
};
