#pragma once
// TfrmAssociate: the dialog that makes a program the handler of the six
// picture types ticked, or gives the types back to the handlers they had.

#include <string>
#include <vector>

#include "platform/gui/window/form.h"

class TButton;
class TCheckBox;
class TLabel;
class TVQFileAssociate;

class TfrmAssociate : public TForm {
public:
  explicit TfrmAssociate(TComponent* AOwner);

  TLabel* Label1;
  TButton *btnRestore, *btnAssociate, *btnCancel;
  TCheckBox *chkBMP, *chkJPG, *chkJPEG, *chkGif, *chkPCX, *chkPng;

  // Set by the creator: the program that takes the types, and associate.ini.
  std::string OpenWith, IniFileName;

  // The extensions the boxes stand for, in the fixed order the components
  // work on them; only the ticked ones when OnlyTicked.
  std::vector<std::string> Extensions(bool OnlyTicked = false) const;

  void btnAssociateClick(TObject* Sender);
  void btnRestoreClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);

private:
  // The component for OpenWith and IniFileName with the ticked extensions in
  // their fixed order.
  void FillAssociate(TVQFileAssociate& Associate);
};

// Shows the dialog modally for the program at OpenWith, keeping what it
// replaces in IniFileName.
void ShowAssociateDialog(const std::string& OpenWith, const std::string& IniFileName);
