// TfrmHTMLThumbWizard: moving between the steps, the output folder kept in
// "settings.ini", and writing the gallery on the last step.

#include "browser/gallery/gallerygenerator.h"
#include "browser/gallerywizard.h"
#include "browser/mainform.h"
#include "platform/core/inihelpers.h"
#include "platform/core/pathhelpers.h"
#include "appcore/shellhelpers.h"
#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/window/application.h"
#include "shellctl/folderbrowsedlg.h"
#include "widgets/colorpickerbutton.h"
#include "widgets/updownedit.h"

// Runs the wizard once it is built: showing it fills in the folders and goes to step 1, the
// buttons move through ShowStep, and arriving at step 8 writes the gallery at once. step_ is the
// shared state that decides which panel is visible and whether Next can be pressed. Settings
// gathers the controls' values for the generator, whose events drive the progress bar and status
// text. The output folder is read from the settings file on showing, with the current folder as
// fallback, and stored again on closing.
void TfrmHTMLThumbWizard::FormShow(TObject*) {
  txtOutputFolder->SetText(IniReadString(TfrmMain::SettingsFile(), "Folders", "Output", CurrentFolder));
  lblCurrentFolder->SetCaption(CurrentFolder);
  // Without a selection that choice would give an empty gallery, so it is switched to all files
  // and locked.
  if (SelectedFiles.empty()) {
    optFilesAll->SetChecked(true);
    optFilesSelected->SetEnabled(false);
  }
  ShowStep(1);
}

// The folder is stored however the dialog ends, cancelled or finished, and just as it was typed.
void TfrmHTMLThumbWizard::FormClose(TObject*, TCloseAction&) {
  IniWriteString(TfrmMain::SettingsFile(), "Folders", "Output", txtOutputFolder->Text());
}

void TfrmHTMLThumbWizard::ShowStep(int Step) {
  // Must come first, because UpdateNextButton below decides by step_.
  step_ = Step;
  for (int i = 0; i < kStepCount; ++i) steps_[static_cast<size_t>(i)]->SetVisible(i + 1 == Step);
  btnBack->SetEnabled(Step > 1);
  // Step 7 already says "Finish", since the next press starts the writing; step 8 keeps the
  // caption but has the button disabled.
  btnNext->SetCaption(Step > 6 ? "Finish" : "&Next >");
  UpdateNextButton();
  SetCaption("Create HTML Thumbnail Table - Step " + IntToStr(Step) + " of " + IntToStr(kStepCount));
}

bool TfrmHTMLThumbWizard::FolderExists() const { return ::FolderExists(txtOutputFolder->Text()); }

void TfrmHTMLThumbWizard::UpdateNextButton() {
  // Off on the last step, and on step 7 until the typed folder exists. The other steps can be left
  // freely.
  btnNext->SetEnabled(step_ < kStepCount && (step_ != 7 || FolderExists()));
}

// Only enables or disables; a box keeps its mark while disabled, and Settings reads the mark as it
// stands.
void TfrmHTMLThumbWizard::UpdateCheckStates() {
  chkFileExtension->SetEnabled(chkFileName->Checked());
  chkLinkFileName->SetEnabled(chkFileName->Checked());
  chkNoBorder->SetEnabled(chkLinkThumbnail->Checked());
}

void TfrmHTMLThumbWizard::btnNextClick(TObject*) {
  if (step_ >= kStepCount) return;
  ShowStep(step_ + 1);
  // Called after ShowStep, so the progress panel is the visible one during the run.
  if (step_ == kStepCount) GenerateGallery();
}

void TfrmHTMLThumbWizard::btnBackClick(TObject*) {
  if (step_ > 1) ShowStep(step_ - 1);
}

void TfrmHTMLThumbWizard::btnBrowseOutputClick(TObject*) {
  dlgBrowseOutput->SetStatusText("Select an Output folder.");
  // A folder that does not exist cannot be preselected, so browsing then starts at the
  // application's folder.
  dlgBrowseOutput->SetSelectionPath(FolderExists() ? txtOutputFolder->Text() : AppFolder());
  if (dlgBrowseOutput->Execute()) txtOutputFolder->SetText(dlgBrowseOutput->GetSelectionPath());
}

TGallerySettings TfrmHTMLThumbWizard::Settings() const {
  TGallerySettings s;
  s.PagePrefix = txtPagePrefix->Text();
  s.Columns = spinCols->Value();
  s.Rows = spinRows->Value();
  s.Border = spinBorder->Value();
  // An empty caption is the sign of a chosen colour; otherwise TableColor keeps its default.
  if (cpbTableColor->Caption().empty()) s.TableColor = cpbTableColor->SelectionColor();
  s.Align = cboTblAlign->ItemIndex() == 1 ? gaCenter : cboTblAlign->ItemIndex() == 2 ? gaFullWidth : gaDefault;
  s.OnePage = chkOnePage->Checked();
  s.Spacing = spinSpacing->Value();
  s.Padding = spinPadding->Value();
  s.Centered = chkCentered->Checked();
  s.ThumbWidth = spinWidth->Value();
  s.ThumbHeight = spinHeight->Value();
  s.FormatGIF = optFormatGIF->Checked();
  // Text that is no number leaves the default quality in place.
  s.JpegQuality = StrToIntDef(cboJPGQuality->Text(), s.JpegQuality);
  s.LowercaseNames = chkOutputLowercase->Checked();
  s.ShowFileName = chkFileName->Checked();
  s.ShowFileExtension = chkFileExtension->Checked();
  s.ShowFileSize = chkFileSize->Checked();
  s.ShowDimensions = chkFileDimensions->Checked();
  s.Extension = txtExtension->Text();
  s.Target = cboTarget->Text();
  s.LinkThumbnail = chkLinkThumbnail->Checked();
  s.LinkFileName = chkLinkFileName->Checked();
  s.LinkText = chkLinkText->Checked();
  s.NoBorder = chkNoBorder->Checked();
  s.Heading = memoHeading->Text();
  s.Comment = memoComment->Text();
  s.HomeUrl = txtWebsiteURL->Text();
  s.OutputFolder = txtOutputFolder->Text();
  return s;
}

// The buttons stay off while the pages are written: messages are pumped
// after each picture, and a second run must not start inside the first.
void TfrmHTMLThumbWizard::GenerateGallery() {
  btnCancel->SetCaption("Close");
  generating_ = true;
  for (TButton* button : {btnBack, btnNext, btnCancel}) button->SetEnabled(false);
  // Runs on every way out, an exception included. ShowStep turns Back on again but leaves Next
  // off, as step_ is still 8, so another run means going back first.
  TScopeExit done{[this] {
    generating_ = false;
    btnCancel->SetEnabled(true);
    ShowStep(step_);
  }};
  lblProcStatus->SetCaption("Processing...");
  TGalleryEvents events;
  events.OnStart = [this](int Max) {
    pbStatus->SetMin(0);
    pbStatus->SetMax(Max);
    pbStatus->SetPosition(0);
  };
  events.OnStep = [this] { pbStatus->StepBy(1); };
  events.OnStatus = [this](const std::string& Text) {
    lblProcStatus->SetCaption(Text);
    // Lets the window repaint during the run, which otherwise blocks this thread until the last
    // page is written.
    Application->ProcessMessages();
  };
  const TGalleryOutput output =
      ::GenerateGallery(*rsThumb, optFilesSelected->Checked() ? SelectedFiles : AllFiles, Settings(), events);
  lblProcStatus->SetCaption("Processing Completed!");
  // An empty FirstPage means there is nothing to open.
  if (chkLauchBrowser->Checked() && !output.FirstPage.empty()) OpenDocument(output.FirstPage, Handle());
}
