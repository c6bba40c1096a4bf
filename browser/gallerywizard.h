#pragma once
// TfrmHTMLThumbWizard: the eight steps that ask how a web gallery of the
// chosen pictures should look, and the last one that writes it into an
// existing folder with a progress bar and may open its first page.
//
// gallerywizard.cpp builds the steps' panels; gallerywizard_steps.cpp moves
// between them, keeps the output folder in "settings.ini" and generates.

#include <initializer_list>
#include <string>
#include <vector>

#include "browser/gallery/gallerypages.h"
#include "platform/gui/window/form.h"

class TButton;
class TCheckBox;
class TColorPickerButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TMemo;
class TPanel;
class TProgressBar;
class TRadioButton;
class TRaster;
class TScFolderBrowseDlg;
class TsiFlatBtn;
class TUpDownEdit;

class TfrmHTMLThumbWizard : public TForm {
public:
  explicit TfrmHTMLThumbWizard(TComponent* AOwner);

  static constexpr int kStepCount = 8;

  // Set by the main window before showing: the folder shown, ending in '/',
  // and the full paths of the selected and of all pictures listed.
  std::string CurrentFolder;
  std::vector<std::string> SelectedFiles, AllFiles;

  TPanel *pnlStep1, *pnlStep2, *pnlStep3, *pnlStep4, *pnlStep5, *pnlStep6, *pnlStep7, *pnlStep8;
  TButton *btnBack, *btnNext, *btnCancel;
  TImage* imgAdvertise;
  // Step 1
  TEdit* txtPagePrefix;
  TLabel* lblCurrentFolder;
  TRadioButton *optFilesAll, *optFilesSelected;
  // Step 2
  TGroupBox *grpTable, *grpCells;
  TUpDownEdit *spinCols, *spinRows, *spinBorder, *spinSpacing, *spinPadding;
  TColorPickerButton* cpbTableColor;
  TComboBox* cboTblAlign;
  TCheckBox *chkOnePage, *chkCentered;
  // Step 3
  TUpDownEdit *spinWidth, *spinHeight;
  TGroupBox* grpFormat;
  TRadioButton *optFormatGIF, *optFormatJPEG;
  TComboBox* cboJPGQuality;
  TCheckBox* chkOutputLowercase;
  // Step 4
  TCheckBox *chkFileName, *chkFileExtension, *chkFileSize, *chkFileDimensions;
  // Step 5
  TEdit* txtExtension;
  TComboBox* cboTarget;
  TGroupBox* grpLinkFrom;
  TCheckBox *chkLinkThumbnail, *chkLinkFileName, *chkLinkText, *chkNoBorder;
  // Step 6
  TMemo *memoHeading, *memoComment;
  // Step 7
  TEdit *txtWebsiteURL, *txtOutputFolder;
  TsiFlatBtn* btnBrowseOutput;
  TCheckBox* chkLauchBrowser;
  TScFolderBrowseDlg* dlgBrowseOutput;
  // Step 8
  TLabel* lblProcStatus;
  TProgressBar* pbStatus;
  TRaster* rsThumb;

  int Step() const { return step_; }
  bool Generating() const { return generating_; }
  void ShowStep(int Step);
  bool FolderExists() const;
  // The choices of the steps, as the generator takes them.
  TGallerySettings Settings() const;
  void GenerateGallery();

private:
  // gallerywizard.cpp
  TPanel* StepPanel(int Index);
  TLabel* AddLabel(TWinControl* Parent, int Left, int Top, const std::string& Text);
  TUpDownEdit* Spin(TWinControl* Parent, int Left, int Top, int Min, int Max, int Value);
  TCheckBox* Check(TWinControl* Parent, int Left, int Top, int Width, const std::string& Text, bool Checked);
  TComboBox* Choice(TWinControl* Parent, int Left, int Top, int Width, bool Editable,
                    std::initializer_list<const char*> Items, int Index);
  void CreateButtons();
  void CreateStep1();
  void CreateStep2();
  void CreateStep3();
  void CreateStep4();
  void CreateStep5();
  void CreateStep6();
  void CreateStep7();
  void CreateStep8();

  // gallerywizard_steps.cpp
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnNextClick(TObject* Sender);
  void btnBackClick(TObject* Sender);
  void btnBrowseOutputClick(TObject* Sender);
  void UpdateCheckStates();
  void UpdateNextButton();

  std::vector<TPanel*> steps_;
  int step_ = 1;
  bool generating_ = false;
};
