// TfrmViewer: the controls, the menus and the tool bar, as the form lays them out.

#include "browser/shared/shellhelpers.h"
#include "browser/shared/weblinks.h"
#include "imaging/raster.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/filelistbox.h"
#include "platform/gui/image.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/timer.h"
#include "platform/gui/toolbar.h"
#include "viewer/folderwalk.h"
#include "viewer/viewerform.h"
#include "viewer/viewerglyphs.h"
#include "viewer/viewermessages.h"

namespace {

constexpr int kClientWidth = 426, kClientHeight = 253, kMinHeight = 100;
constexpr int kToolBarHeight = 42, kBannerHeight = 22;
constexpr TCursor kViewCursor = 1785;
constexpr uint32_t kStartDelayMs = 200;

constexpr const char* kOpenFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur|"
    "JPEG Bitmap (JPG;JPEG)|*.jpg;*.jpeg|Graphics Interchange Format (GIF)|*.gif|PaintBrush (PCX)|*.pcx|"
    "Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|"
    "Enhanced Windows Metafile (EMF)|*.emf|Windows Metafile (WMF)|*.wmf|Icon resource (ICO)|*.ico|"
    "Cursor Resource (CUR)|*.cur";
constexpr const char* kSaveFilter =
    "JPEG Bitmap (JPG)|*.jpg|Graphics Interchange Format (GIF)|*.gif|Windows Bitmap (BMP)|*.bmp|"
    "Portable Network Graphics (PNG)|*.png|PaintBrush (PCX)|*.pcx";

TShortCut Key(uint16_t Key, TShiftState Shift = {}) { return ShortCut(Key, Shift); }

}  // namespace

void TfrmViewer::CreateComponents() {
  SetKeyPreview(true);
  SetConstraints(TSizeConstraints{0, kMinHeight, 0, 0});

  ilActive = new TImageList(this);
  ilActive->SetWidth(32);
  ilActive->SetHeight(32);
  AddToolGlyphs(*ilActive);

  CreateMenus();
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  CreateToolBar();

  pnlBannerHost = new TPanel(this);
  pnlBannerHost->SetParent(this);
  pnlBannerHost->SetBounds(0, kToolBarHeight, kClientWidth, kBannerHeight);
  pnlBannerHost->SetColor(clYellow);
  pnlBannerHost->SetCursor(crHandPoint);
  pnlBannerHost->SetBevelOuter(bvLowered);
  pnlBannerHost->OnClick = [](TObject*) { OpenDocument(kBannerLinkUrl, 0); };
  imgBanner = new TImage(this);
  imgBanner->SetParent(pnlBannerHost);
  imgBanner->SetBounds(1, 1, 400, kBannerHeight - 2);
  imgBanner->SetCursor(crHandPoint);
  DrawBanner(imgBanner->Picture().Bitmap(), imgBanner->Width(), imgBanner->Height());
  imgBanner->OnClick = [](TObject*) { OpenDocument(kBannerLinkUrl, 0); };

  Raster1 = new TRaster(this);
  Raster1->SetParent(this);
  Raster1->SetBorderStyle(bsNone);
  Raster1->SetCursor(kViewCursor);
  Raster1->SetMouseInteract(miSelect);
  Raster1->OnViewChange = [this](TObject* Sender, int Change) { Raster1ViewChange(Sender, Change); };
  Raster1->Hide();

  flbCurrentDir = new TFileListBox(this);
  flbCurrentDir->SetParent(this);
  flbCurrentDir->Hide();
  flbCurrentDir->SetMask(kFolderImageMask);

  dlgOpen = new TOpenDialog(this);
  dlgOpen->SetFilter(kOpenFilter);
  dlgOpen->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist);
  dlgSave = new TSaveDialog(this);
  dlgSave->SetFilter(kSaveFilter);
  dlgSave->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);

  timerImg = new TTimer(this);
  timerImg->SetEnabled(false);
  timerImg->SetInterval(kStartDelayMs);
  timerImg->OnTimer = [this](TObject* Sender) { timerImgTimer(Sender); };
}

TMenuItem* TfrmViewer::AddItem(TMenuItem* Menu, const std::string& Caption, intptr_t Tag, uint16_t ShortCut,
                               const TNotifyEvent& Handler) {
  return AddMenuItem(this, Menu, Caption, Tag, ShortCut, Handler);
}

void TfrmViewer::AddSeparator(TMenuItem* Menu) { AddItem(Menu, "-", 0, 0, nullptr); }

void TfrmViewer::CreateMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();
  // Each menu runs its update when it opens, then every item of it goes
  // through the same handler, which acts by the item's Tag.
  const TNotifyEvent file = [this](TObject* Sender) { mnuFileClick(Sender); };
  const TNotifyEvent edit = [this](TObject* Sender) { mnuEditClick(Sender); };
  const TNotifyEvent view = [this](TObject* Sender) { mnuViewClick(Sender); };
  const TNotifyEvent tools = [this](TObject* Sender) { mnuToolsClick(Sender); };
  const TNotifyEvent help = [this](TObject* Sender) { mnuHelpClick(Sender); };

  mnuFile = AddItem(bar, "&File", 0, 0, file);
  miOpen = AddItem(mnuFile, "&Open...", 1002, Key('O'), file);
  miReOpen = AddItem(mnuFile, "&Re-Open", 1003, Key('R', ssShift), file);
  AddSeparator(mnuFile);
  miSave = AddItem(mnuFile, "&Save", 1005, Key('S', ssCtrl), file);
  miSaveAs = AddItem(mnuFile, "Save &As...", 1006, Key('S', TShiftState(ssCtrl) | ssAlt), file);
  AddSeparator(mnuFile);
  miPrint = AddItem(mnuFile, "&Print", 0, 0, [](TObject*) { ShowNotAvailableYet(); });
  AddSeparator(mnuFile);
  miExit = AddItem(mnuFile, "E&xit", 1001, 0, file);

  mnuEdit = AddItem(bar, "&Edit", 0, 0, edit);
  miUndo = AddItem(mnuEdit, "&Undo", 2001, Key('Z', ssCtrl), edit);
  AddSeparator(mnuEdit);
  miCrop = AddItem(mnuEdit, "Crop Selection", 2002, Key('Y', ssCtrl), edit);
  miDeselect = AddItem(mnuEdit, "Deselect Selection", 2004, 0, edit);
  AddSeparator(mnuEdit);
  miCopy = AddItem(mnuEdit, "&Copy", 2005, Key('C', ssCtrl), edit);
  miCutSel = AddItem(mnuEdit, "Cu&t", 2003, Key('X', ssCtrl), edit);
  miDelete = AddItem(mnuEdit, "&Delete", 2006, Key(VK_DELETE), edit);
  AddSeparator(mnuEdit);
  miResize = AddItem(mnuEdit, "Resize", 2007, 0, edit);
  miResample = AddItem(mnuEdit, "Resample", 2008, 0, edit);
  AddSeparator(mnuEdit);
  miRotateLeft = AddItem(mnuEdit, "Rotate &Left", 3002, Key('L'), edit);
  miRotateRight = AddItem(mnuEdit, "Rotate &Right", 3003, Key('R'), edit);
  miFilpVertical = AddItem(mnuEdit, "Flip &Vertical", 3004, Key('V'), edit);
  miFlipHorizontal = AddItem(mnuEdit, "Flip &Horizontal", 3005, Key('H'), edit);
  AddSeparator(mnuEdit);
  miGreyscale = AddItem(mnuEdit, "Convert to &Greyscale", 3006, Key('G'), edit);
  miNegative = AddItem(mnuEdit, "&Negative", 3007, Key('N'), edit);
  miEnhanceColors = AddItem(mnuEdit, "&Enhance Colors...", 3008, Key('G', ssCtrl), edit);
  miEffects = AddItem(mnuEdit, "&Special Effects...", 3009, Key('X'), edit);

  mnuView = AddItem(bar, "&View", 0, 0, view);
  miInformation = AddItem(mnuView, "Information...", 3001, Key('I'), view);
  AddSeparator(mnuView);
  miNextImage = AddItem(mnuView, "&Next File in Directory", 5001, Key(VK_SPACE), view);
  miPreviousImage = AddItem(mnuView, "&Previous Image in Directory", 5002, Key(VK_BACK), view);
  miFirstFile = AddItem(mnuView, "Fir&st File in Directory", 5003, Key('F', ssCtrl), view);
  miLastFile = AddItem(mnuView, "&Last File in Directory", 5004, Key('L', ssCtrl), view);
  miRandomFile = AddItem(mnuView, "&Random File in Directory", 5005, Key('M', ssCtrl), view);
  miRefresh = AddItem(mnuView, "Refres&h", 5006, Key(VK_F5), view);
  AddSeparator(mnuView);
  miZoomIn = AddItem(mnuView, "&Zoom In", 5007, Key(VK_OEM_PLUS), view);
  miZoomOut = AddItem(mnuView, "Zoom &Out", 5008, Key(VK_OEM_MINUS), view);
  miOriginalSize = AddItem(mnuView, "Original S&ize", 5009, Key('H', ssCtrl), view);

  mnuTools = AddItem(bar, "&Tools", 0, 0, tools);
  miEmail = AddItem(mnuTools, "&E-Mail Image...", 7001, Key('E'), tools);
  miFTPImage = AddItem(mnuTools, "&FTP Image...", 7002, Key('F'), tools);
  miZip = AddItem(mnuTools, "&Zip Image...", 7003, Key('Z'), tools);
  AddSeparator(mnuTools);
  miLaunchLumora = AddItem(mnuTools, "&Launch Lumora", 7004, Key('P'), tools);
  miQuadrin = AddItem(mnuTools, "&Quadrin...", 7006, 0, tools);
  AddSeparator(mnuTools);
  miManageAssociations = AddItem(mnuTools, "Manage &Associations...", 7005, 0, tools);

  mnuHelp = AddItem(bar, "&Help", 0, 0, help);
  miKeyboardShortcuts = AddItem(mnuHelp, "Keyboard Shortcuts...", 6001, 0, help);
  AddSeparator(mnuHelp);
  miHelpOnline = AddItem(mnuHelp, "Help Online", 0, 0, [](TObject*) { OpenDocument(kHelpUrl, 0); });
  miAbout = AddItem(mnuHelp, "&About...", 0, 0, [](TObject*) { ShowNotAvailableYet(); });

  SetMenu(MainMenu1);
}

TToolButton* TfrmViewer::AddButton(int ImageIndex, const std::string& Hint, TMenuItem* Item) {
  auto* button = new TToolButton(this);
  button->SetParent(ToolBar1);
  button->SetImageIndex(ImageIndex);
  button->SetHint(Hint);
  button->SetTag(Item->Tag());
  button->OnClick = Item->OnClick;
  return button;
}

void TfrmViewer::AddButtonSeparator() {
  auto* separator = new TToolButton(this);
  separator->SetParent(ToolBar1);
  separator->SetStyle(tbsSeparator);
  separator->SetWidth(8);
}

void TfrmViewer::CreateToolBar() {
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(this);
  ToolBar1->SetBounds(0, 0, kClientWidth, kToolBarHeight);
  ToolBar1->SetFlat(true);
  ToolBar1->SetButtonWidth(39);
  ToolBar1->SetButtonHeight(38);
  ToolBar1->SetImages(ilActive);
  ToolBar1->SetEdgeBorders(ebTop | ebBottom);
  ToolBar1->SetShowHint(true);

  tbOpen = AddButton(vgOpen, "Open", miOpen);
  tbSaveAs = AddButton(vgSaveAs, "Save As...", miSaveAs);
  AddButtonSeparator();
  tbPrevious = AddButton(vgPrevious, "Previous File In Directory", miPreviousImage);
  tbNext = AddButton(vgNext, "Next File In Directory", miNextImage);
  AddButtonSeparator();
  tbEmail = AddButton(vgEmail, "E-Mail Image", miEmail);
  tbFTP = AddButton(vgFtp, "FTP Image Upload", miFTPImage);
  tbZip = AddButton(vgZip, "Zip Image", miZip);
  tbQuadrin = AddButton(vgQuadrin, "Open Image in Quadrin", miQuadrin);
  AddButtonSeparator();
  tbKeyCommands = AddButton(vgKeyboard, "Keyboard Shortcuts", miKeyboardShortcuts);
  tbLumora = AddButton(vgLumora, "Launch Lumora", miLaunchLumora);
}
