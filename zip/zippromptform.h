#pragma once
// TfrmZipPrompt: after an archive was saved, offers to e-mail or upload it.

#include "platform/gui/window/form.h"

class TLabel;
class TsiFlatBtn;

class TfrmZipPrompt : public TForm {
public:
  explicit TfrmZipPrompt(TComponent* AOwner);

  TLabel* lblQuestion;
  TsiFlatBtn *btnEmail, *btnFTP, *btnNo;

  bool Email() const { return email_; }
  bool FTP() const { return ftp_; }

  void btnEmailClick(TObject* Sender);
  void btnFTPClick(TObject* Sender);
  void btnNoClick(TObject* Sender);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

private:
  bool email_ = false;
  bool ftp_ = false;
};
