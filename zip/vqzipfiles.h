#pragma once
// TVQZipFiles: what both programs call to zip files. The caller fills Files
// with full paths, calls Execute and then reads SavedZipFile, DoEmail and
// DoFTP, running its own e-mail or FTP command with the saved archive.

#include <string>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"

class TfrmZipFiles;
class TfrmZipPrompt;

class TVQZipFiles : public TComponent {
public:
  explicit TVQZipFiles(TComponent* AOwner);

  TStringList Files;
  const std::string& SavedZipFile() const { return savedZipFile_; }
  bool PromptForSecondaryAction = false;
  bool DoEmail() const { return doEmail_; }
  bool DoFTP() const { return doFTP_; }
  std::string PromptTitle;
  std::string PromptQuestion;

  // Its result carries no meaning.
  bool Execute();

  // Tests reach the forms while they are shown.
  static TfrmZipFiles* RunningProgress();
  static TfrmZipPrompt* RunningPrompt();

private:
  std::string savedZipFile_;
  bool doEmail_ = false;
  bool doFTP_ = false;
};
