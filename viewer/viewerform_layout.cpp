// TfrmViewer: the controls and the tool bar, as the form lays them out; the
// menus and the buttons come from the command table (viewerform_menus.cpp).

#include "appcore/commandtable.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "formats/imageformats.h"
#include "imaging/views/raster.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/filelistbox.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/window/timer.h"
#include "viewer/folderwalk.h"
#include "viewer/viewerform.h"
#include "viewer/viewerglyphs.h"

namespace {

// The heights stack from the top: the tool bar takes 0 to 42 and the banner 42 to 64, which leaves
// 189 of the starting 253 pixels for the picture.
constexpr int kClientWidth = 426, kClientHeight = 253, kMinHeight = 100;
constexpr int kToolBarHeight = 42, kBannerHeight = 22;
constexpr TCursor kViewCursor = 1785;
constexpr uint32_t kStartDelayMs = 200;

// Captions and patterns alternate, parted by bars, so an entry is added as a pair. TIFF files are
// found only through the first entry.
constexpr const char* kOpenFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur|"
    "JPEG Bitmap (JPG;JPEG)|*.jpg;*.jpeg|Graphics Interchange Format (GIF)|*.gif|PaintBrush (PCX)|*.pcx|"
    "Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|"
    "Enhanced Windows Metafile (EMF)|*.emf|Windows Metafile (WMF)|*.wmf|Icon resource (ICO)|*.ico|"
    "Cursor Resource (CUR)|*.cur";
constexpr const char* kSaveFilter =
    "JPEG Bitmap (JPG)|*.jpg|Graphics Interchange Format (GIF)|*.gif|Windows Bitmap (BMP)|*.bmp|"
    "Portable Network Graphics (PNG)|*.png|PaintBrush (PCX)|*.pcx";

}  // namespace

// The order matters: the image list comes before the tool bar that draws from it, and Raster1
// before the save dialog that attaches to it.
void TfrmViewer::CreateComponents() {
  SetKeyPreview(true);
  // Only the height has a lower limit; a zero leaves that side free.
  SetConstraints(TSizeConstraints{0, kMinHeight, 0, 0});

  ilActive = new TImageList(this);
  ilActive->SetWidth(32);
  ilActive->SetHeight(32);
  AddToolGlyphs(*ilActive);

  // The command table fills the tb fields here, and CreateToolBar then places those buttons, so
  // the two calls can't change places.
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
  // The image covers 400 of the panel's 426 pixels. The panel has the same click handler, so the
  // strip beside the image opens the link too.
  pnlBannerHost->OnClick = [](TObject*) { OpenDocument(kBannerLinkUrl, 0); };
  imgBanner = new TImage(this);
  imgBanner->SetParent(pnlBannerHost);
  imgBanner->SetBounds(1, 1, 400, kBannerHeight - 2);
  imgBanner->SetCursor(crHandPoint);
  // Drawn after SetBounds, since the bitmap takes the control's size, 400 x 20.
  DrawBanner(imgBanner->Picture().Bitmap(), imgBanner->Width(), imgBanner->Height());
  imgBanner->OnClick = [](TObject*) { OpenDocument(kBannerLinkUrl, 0); };

  Raster1 = new TRaster(this);
  Raster1->SetParent(this);
  Raster1->SetBorderStyle(bsNone);
  Raster1->SetCursor(kViewCursor);
  Raster1->SetMouseInteract(miSelect);
  Raster1->OnViewChange = [this](TObject* Sender, int Change) { Raster1ViewChange(Sender, Change); };
  Raster1->Hide();
  CreateAnimationComponents();

  flbCurrentDir = new TFileListBox(this);
  flbCurrentDir->SetParent(this);
  flbCurrentDir->Hide();
  // ScanCurrentFolder copies this hidden list into folderFiles_, so the mask decides which files
  // Next and Previous can reach.
  flbCurrentDir->SetMask(PictureFileMask());

  dlgOpen = new TOpenRasterDialog(this);
  dlgOpen->SetFilter(kOpenFilter);
  dlgOpen->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist);
  dlgSave = new TSaveRasterDialog(this);
  dlgSave->SetFilter(kSaveFilter);
  dlgSave->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);
  dlgSave->SetExOptions(sdShowPreview | sdShowAdvanced);
  // The dialog gets a pointer into Raster1 and so depends on that control staying alive.
  dlgSave->SetAttachedRasterIO(&Raster1->IO());

  timerImg = new TTimer(this);
  timerImg->SetEnabled(false);
  timerImg->SetInterval(kStartDelayMs);
  timerImg->OnTimer = [this](TObject* Sender) { timerImgTimer(Sender); };
  CreateStatusBar();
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

  // A null entry parts two groups; the groups here hold 2, 2, 4 and 2 buttons.
  PlaceButtons(*ToolBar1, {tbOpen, tbSaveAs, nullptr, tbPrevious, tbNext, nullptr, tbEmail, tbFTP, tbZip, tbQuadrin,
                           nullptr, tbKeyCommands, tbLumora});
}
