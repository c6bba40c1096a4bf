// TfrmHTMLThumbWizard: the form and its eight step panels, all at one spot.

#include "browser/gallerywizard.h"

#include "browser/mainformglyphs.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "imaging/views/raster.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"
#include "shellctl/folderbrowsedlg.h"
#include "widgets/colorpickerbutton.h"
#include "widgets/flatbutton.h"
#include "widgets/updownedit.h"

namespace {

// Builds the whole wizard in code: eight panels stacked on the same rectangle, their controls, and
// the button row beneath. The constructor makes the panels first, since each CreateStep method
// puts its controls on one of them, and then the buttons, the first enabling of dependent boxes
// and the form's events. Small helpers place a control and set its starting value. Those starting
// values are the gallery's defaults as the user meets them, and Settings later reads the choices
// back from the controls, in places by list position or caption.
constexpr int kPanelLeft = 8, kPanelTop = 8, kPanelWidth = 474, kPanelHeight = 262;
// The buttons sit right of the advertising picture.
constexpr int kButtonTop = 292, kButtonWidth = 75, kButtonHeight = 25;
constexpr int kLineHeight = 17, kEditHeight = 21;

}  // namespace

// The order matters, as the control pointers have no initial value: a method that uses one must
// run after the CreateStep method that sets it. CurrentFolder and the file lists are still empty
// here, because the main window fills them after construction; whatever depends on them belongs in
// FormShow.
TfrmHTMLThumbWizard::TfrmHTMLThumbWizard(TComponent* AOwner) : TForm(AOwner) {
  SetName("frmHTMLThumbWizard");
  SetCaption("Create HTML Thumbnail Table");
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  SetPosition(poScreenCenter);
  // The panel's 474 plus a margin of 8 on either side makes 490.
  SetClientWidth(490);
  SetClientHeight(330);
  // Panel i lands at steps_[i - 1], which is how ShowStep finds the one to show.
  for (int i = 1; i <= kStepCount; ++i) steps_.push_back(StepPanel(i));
  pnlStep1 = steps_[0], pnlStep2 = steps_[1], pnlStep3 = steps_[2], pnlStep4 = steps_[3];
  pnlStep5 = steps_[4], pnlStep6 = steps_[5], pnlStep7 = steps_[6], pnlStep8 = steps_[7];
  CreateStep1();
  CreateStep2();
  CreateStep3();
  CreateStep4();
  CreateStep5();
  CreateStep6();
  CreateStep7();
  CreateStep8();
  CreateButtons();
  // The boxes got their first marks before any OnClick was attached, so the dependent ones are
  // brought in line once here. This needs steps 4 and 5 to exist, as chkFileName in step 4 also
  // governs chkLinkFileName in step 5.
  UpdateCheckStates();
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  // Closing waits for the gallery being written.
  OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = !generating_; };
  DoCreate();
}

// All panels share one place and only the first starts visible; from then on ShowStep keeps
// exactly one of them showing.
TPanel* TfrmHTMLThumbWizard::StepPanel(int Index) {
  auto* panel = PlaceControl<TPanel>(this, this, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
  panel->SetName("pnlStep" + std::to_string(Index));
  panel->SetCaption("");
  panel->SetBevelOuter(bvNone);
  panel->SetVisible(Index == 1);
  return panel;
}

// The width is passed as 0 and left to the label. lblProcStatus needs a fixed width and is
// therefore placed without this helper.
TLabel* TfrmHTMLThumbWizard::AddLabel(TWinControl* Parent, int Left, int Top, const std::string& Text) {
  auto* label = PlaceControl<TLabel>(this, Parent, Left, Top, 0, 13);
  label->SetCaption(Text);
  return label;
}

// The range goes to the constructor, so the control is created directly and not through
// PlaceControl, and the starting value is set once the limits are known.
TUpDownEdit* TfrmHTMLThumbWizard::Spin(TWinControl* Parent, int Left, int Top, int Min, int Max, int Value) {
  auto* spin = new TUpDownEdit(this, Min, Max);
  spin->SetParent(Parent);
  spin->SetBounds(Left, Top, 56, kEditHeight);
  spin->SetValue(Value);
  return spin;
}

// Callers attach OnClick after this returns, so setting the first mark runs none of the wizard's
// handlers.
TCheckBox* TfrmHTMLThumbWizard::Check(TWinControl* Parent, int Left, int Top, int Width, const std::string& Text,
                                      bool Checked) {
  auto* box = PlaceControl<TCheckBox>(this, Parent, Left, Top, Width, kLineHeight);
  box->SetCaption(Text);
  box->SetChecked(Checked);
  return box;
}

// Index counts from 0 and is applied after the items are added, since it must refer to an existing
// one. For the target list, 2 picks "_blank". With Editable false the user can only choose from
// the list.
TComboBox* TfrmHTMLThumbWizard::Choice(TWinControl* Parent, int Left, int Top, int Width, bool Editable,
                                       std::initializer_list<const char*> Items, int Index) {
  auto* combo = PlaceControl<TComboBox>(this, Parent, Left, Top, Width, kEditHeight);
  combo->SetStyle(Editable ? csDropDown : csDropDownList);
  for (const char* item : Items) combo->Items().Add(item);
  combo->SetItemIndex(Index);
  return combo;
}

void TfrmHTMLThumbWizard::CreateButtons() {
  imgAdvertise = PlaceControl<TImage>(this, this, kPanelLeft, 284, kAdvertiseWidth, kAdvertiseHeight);
  DrawAdvertiseBanner(imgAdvertise->Picture().Bitmap());
  imgAdvertise->SetCursor(crHandPoint);
  imgAdvertise->OnClick = [this](TObject*) { OpenDocument(kHostingUrl, Handle()); };

  // Back ends at 250 + 75 = 325, exactly where Next begins. Cancel stands a little apart and ends
  // at 407 + 75 = 482, flush with the panels' right edge.
  btnBack = PlaceControl<TButton>(this, this, 250, kButtonTop, kButtonWidth, kButtonHeight);
  btnBack->SetCaption("< &Back");
  btnBack->OnClick = [this](TObject* Sender) { btnBackClick(Sender); };
  btnNext = PlaceControl<TButton>(this, this, 325, kButtonTop, kButtonWidth, kButtonHeight);
  btnNext->SetCaption("&Next >");
  btnNext->SetDefault(true);
  btnNext->OnClick = [this](TObject* Sender) { btnNextClick(Sender); };
  btnCancel = PlaceControl<TButton>(this, this, 407, kButtonTop, kButtonWidth, kButtonHeight);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  // The modal result closes the dialog without a click handler. Closing still passes through
  // OnCloseQuery, which refuses while a gallery is being written.
  btnCancel->SetModalResult(mrCancel);
}

void TfrmHTMLThumbWizard::CreateStep1() {
  AddLabel(pnlStep1, 12, 16, "Page Filename Prefix:");
  txtPagePrefix = PlaceControl<TEdit>(this, pnlStep1, 12, 34, 200, kEditHeight);
  txtPagePrefix->SetMaxLength(200);
  txtPagePrefix->SetText("page");
  AddLabel(pnlStep1, 12, 72, "Current Folder:");
  // Stays empty until FormShow, when the folder is known.
  lblCurrentFolder = AddLabel(pnlStep1, 12, 90, "");
  AddLabel(pnlStep1, 12, 128, "Which files should be thumbnailed?");
  optFilesAll = PlaceControl<TRadioButton>(this, pnlStep1, 24, 150, 300, kLineHeight);
  optFilesAll->SetCaption("All Files in Current Folder");
  optFilesSelected = PlaceControl<TRadioButton>(this, pnlStep1, 24, 174, 300, kLineHeight);
  optFilesSelected->SetCaption("Selected Files Only");
  // FormShow changes this to all files if nothing is selected.
  optFilesSelected->SetChecked(true);
}

void TfrmHTMLThumbWizard::CreateStep2() {
  grpTable = PlaceControl<TGroupBox>(this, pnlStep2, 8, 4, 458, 150);
  grpTable->SetCaption("&Table");
  AddLabel(grpTable, 12, 28, "Columns");
  // Columns and rows start at 1, so neither can be set to zero.
  spinCols = Spin(grpTable, 70, 24, 1, 200, 5);
  AddLabel(grpTable, 150, 28, "Rows");
  spinRows = Spin(grpTable, 196, 24, 1, 200, 5);
  AddLabel(grpTable, 258, 28, "per page");
  AddLabel(grpTable, 12, 60, "Border");
  spinBorder = Spin(grpTable, 70, 56, 0, 10, 0);
  AddLabel(grpTable, 150, 60, "Color");
  cpbTableColor = new TColorPickerButton(this);
  cpbTableColor->SetParent(grpTable);
  cpbTableColor->SetBounds(196, 55, 96, 23);
  cpbTableColor->SetDefaultText("None");
  cpbTableColor->SetCustomText("More Colors");
  cpbTableColor->SetShowSystemColors(false);
  cpbTableColor->SetPopupSpacing(8);
  // This colour is only what the button displays while no colour is chosen; Settings ignores it as
  // long as the caption reads "None".
  cpbTableColor->SetSelectionColor(clBtnFace);
  cpbTableColor->SetCaption("None");
  // A colour chosen empties the caption; only then does the table get one.
  cpbTableColor->OnChange = [this](TObject*) { cpbTableColor->SetCaption(""); };
  // Undoes a choice. The caption is set last, so it ends as "None" even if setting the colour
  // should raise OnChange, which empties it.
  cpbTableColor->OnDefaultSelect = [this](TObject*) {
    cpbTableColor->SetSelectionColor(clBtnFace);
    cpbTableColor->SetCaption("None");
  };
  AddLabel(grpTable, 12, 92, "Align");
  // Settings maps these by position: 1 is gaCenter, 2 is gaFullWidth and anything else gaDefault.
  // Reordering the items means changing it as well.
  cboTblAlign = Choice(grpTable, 70, 88, 100, false, {"Default", "Center", "100%"}, 1);
  chkOnePage = Check(grpTable, 12, 120, 300, "Make all images on one page", false);

  grpCells = PlaceControl<TGroupBox>(this, pnlStep2, 8, 162, 458, 90);
  grpCells->SetCaption("&Cells");
  AddLabel(grpCells, 12, 28, "Spacing");
  spinSpacing = Spin(grpCells, 70, 24, 0, 200, 2);
  AddLabel(grpCells, 150, 28, "Padding");
  spinPadding = Spin(grpCells, 204, 24, 0, 200, 0);
  chkCentered = Check(grpCells, 12, 60, 150, "Centered", true);
}

void TfrmHTMLThumbWizard::CreateStep3() {
  AddLabel(pnlStep3, 12, 20, "Thumnail Width");
  spinWidth = Spin(pnlStep3, 120, 16, 10, 1000, 100);
  AddLabel(pnlStep3, 12, 52, "Thumnail Height");
  spinHeight = Spin(pnlStep3, 120, 48, 10, 1000, 100);
  grpFormat = PlaceControl<TGroupBox>(this, pnlStep3, 8, 86, 458, 90);
  grpFormat->SetCaption("Thumbnail &Format");
  // The two formats share grpFormat as parent, which makes them exclude each other. Settings asks
  // only whether GIF is checked.
  optFormatGIF = PlaceControl<TRadioButton>(this, grpFormat, 12, 26, 80, kLineHeight);
  optFormatGIF->SetCaption("GIF");
  optFormatJPEG = PlaceControl<TRadioButton>(this, grpFormat, 12, 54, 80, kLineHeight);
  optFormatJPEG->SetCaption("JPG");
  optFormatJPEG->SetChecked(true);
  AddLabel(grpFormat, 120, 56, "JPG Quality");
  // Settings turns the chosen text into a number, so the items must be plain digits. Index 0 makes
  // 65 the starting quality.
  cboJPGQuality = Choice(grpFormat, 200, 52, 60, false, {"65", "70", "75", "80", "85", "90", "95"}, 0);
  chkOutputLowercase = Check(pnlStep3, 12, 192, 400, "Output Thumbnails with lowercase file names", true);
}

void TfrmHTMLThumbWizard::CreateStep4() {
  AddLabel(pnlStep4, 12, 16, "Include the following information for each thumbnail original");
  chkFileName = Check(pnlStep4, 24, 46, 300, "File Name", false);
  // Set further in than its neighbours because it depends on the file name box above and is
  // disabled without it.
  chkFileExtension = Check(pnlStep4, 44, 70, 280, "Include File Extension", false);
  chkFileSize = Check(pnlStep4, 24, 94, 300, "File Size", false);
  chkFileDimensions = Check(pnlStep4, 24, 118, 300, "Image Dimensions", false);
  chkFileName->OnClick = [this](TObject*) { UpdateCheckStates(); };
}

void TfrmHTMLThumbWizard::CreateStep5() {
  AddLabel(pnlStep5, 12, 16, "Extension for HTML Files:");
  txtExtension = PlaceControl<TEdit>(this, pnlStep5, 12, 34, 80, kEditHeight);
  txtExtension->SetMaxLength(10);
  txtExtension->SetText(".html");
  AddLabel(pnlStep5, 12, 70, "Browser Target Frame Name:");
  // Editable, so a frame name of the user's own can be typed. Clearing it makes the cells' links
  // carry no target attribute.
  cboTarget = Choice(pnlStep5, 12, 88, 150, true, {"_self", "_top", "_blank", "_parent"}, 2);
  grpLinkFrom = PlaceControl<TGroupBox>(this, pnlStep5, 8, 124, 458, 122);
  grpLinkFrom->SetCaption("&Link From");
  chkLinkThumbnail = Check(grpLinkFrom, 12, 24, 300, "Thumbnail", true);
  chkNoBorder = Check(grpLinkFrom, 32, 46, 280, "No Border", true);
  chkLinkFileName = Check(grpLinkFrom, 12, 70, 300, "File Name", false);
  chkLinkText = Check(grpLinkFrom, 12, 94, 300, "All Text", false);
  chkLinkThumbnail->OnClick = [this](TObject*) { UpdateCheckStates(); };
}

void TfrmHTMLThumbWizard::CreateStep6() {
  AddLabel(pnlStep6, 12, 8, "Page Heading/Title: (May include HTML Tags)");
  // The text reaches the page with its tags intact, as the label promises, and is not escaped.
  memoHeading = PlaceControl<TMemo>(this, pnlStep6, 12, 26, 450, 84);
  memoHeading->SetText("My Pictures");
  AddLabel(pnlStep6, 12, 122, "Page Comment: (May include HTML Tags)");
  memoComment = PlaceControl<TMemo>(this, pnlStep6, 12, 140, 450, 110);
  memoComment->SetText("This is a comment that might describe the images.");
}

void TfrmHTMLThumbWizard::CreateStep7() {
  AddLabel(pnlStep7, 12, 16, "Home Page Address:");
  txtWebsiteURL = PlaceControl<TEdit>(this, pnlStep7, 12, 34, 450, kEditHeight);
  AddLabel(pnlStep7, 12, 74, "Output Folder: (must already exist)");
  txtOutputFolder = PlaceControl<TEdit>(this, pnlStep7, 12, 92, 424, kEditHeight);
  // btnNext is created only after this step, and the handler uses it. Giving the field a text here
  // could therefore reach an unset pointer, so the first text comes from FormShow.
  txtOutputFolder->OnChange = [this](TObject*) { UpdateNextButton(); };
  btnBrowseOutput = PlaceControl<TsiFlatBtn>(this, pnlStep7, 439, 92, 23, kEditHeight);
  TBitmap folder;
  DrawBrowseFolderGlyph(folder);
  btnBrowseOutput->SetGlyph(folder);
  btnBrowseOutput->SetHint("Browse");
  btnBrowseOutput->OnClick = [this](TObject* Sender) { btnBrowseOutputClick(Sender); };
  chkLauchBrowser = Check(pnlStep7, 12, 134, 400, "Launch Default Browser when Finished", true);
  dlgBrowseOutput = new TScFolderBrowseDlg(this);
}

void TfrmHTMLThumbWizard::CreateStep8() {
  lblProcStatus = PlaceControl<TLabel>(this, pnlStep8, 12, 60, 450, 13);
  // The text changes with each status message, so the label keeps its fixed width of 450.
  lblProcStatus->SetAutoSize(false);
  lblProcStatus->SetCaption("Processing...");
  pbStatus = PlaceControl<TProgressBar>(this, pnlStep8, 12, 84, 450, 18);
  // Never meant to be seen: GenerateGallery uses this raster as its working picture, and it stays
  // hidden behind the progress display.
  rsThumb = PlaceControl<TRaster>(this, pnlStep8, 0, 0, 10, 10);
  rsThumb->SetVisible(false);
}
