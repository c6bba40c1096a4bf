#pragma once
// TScFrmFolderBrowseDlg: the resizable form of the folder-browse dialog: a
// status line and the folder buttons at the top, the shell folder tree, and
// OK, Cancel, Create and Delete below, with a size grip in the corner.

#include <functional>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/sizegrip.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/form.h"
#include "shellctl/shelltree.h"
#include "widgets/scframe.h"

using TScFolderBrowseSelChangeEvent = std::function<void(TObject* aSender, PCIDL aNewSel)>;

class TScFrmFolderBrowseDlg : public TForm {
public:
  explicit TScFrmFolderBrowseDlg(TComponent* AOwner);
  ~TScFrmFolderBrowseDlg() override;

  TSpeedButton* CreateNewFolderBtn = nullptr;
  TSpeedButton* DeleteFolderBtn = nullptr;
  TScFrame* StatusTxt = nullptr;
  TScShellTree* ScShellTree1 = nullptr;
  TPanel* ButtonPanel = nullptr;
  TButton* OkBtn = nullptr;
  TButton* CancelBtn = nullptr;
  TButton* CreateBtn = nullptr;
  TButton* DeleteBtn = nullptr;
  TSizeGrip* SizeGrip = nullptr;

  // Whether the Create and Delete buttons are shown (the dialog's option).
  bool CreateDeleteButtons() const { return CreateBtn->Visible(); }
  void SetCreateDeleteButtons(bool Value);
  // Places the controls for the form's size.
  void Arrange();

  TScFolderBrowseSelChangeEvent OnSelChange;
  TNotifyEvent OnFormShow, OnFormClose;

protected:
  void DoShow() override;
  void DoHide() override;
  void Resize() override;

private:
  void TreeChanged(TTreeNode* Node);
  void CreateFolder();
  void DeleteFolder();

  bool autoFill_ = false;
};
