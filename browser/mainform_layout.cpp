// TfrmMain: the controls and panes, as the form lays them out, and how the
// panes follow their splitters.

#include <algorithm>

#include "browser/mainform.h"
#include "browser/mainformglyphs.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "browser/thumbnail.h"
#include "formats/imageformats.h"
#include "imaging/views/raster.h"
#include "platform/gui/controls/comctrls.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/window/keys.h"
#include "shellctl/browsedirectorydlg.h"
#include "shellctl/shelllist.h"
#include "shellctl/shelltree.h"
#include "widgets/dfssplitter.h"
#include "widgets/findfile.h"
#include "widgets/flatbutton.h"
#include "widgets/headlabel.h"
#include "widgets/wallpaper.h"

namespace {

// The top row and the status line leave 560 - 75 - 20 = 465 pixels for the panes between them. The
// 400 high bounds used there are only starting values, since those panes are aligned.
constexpr int kDesignWidth = 791, kDesignHeight = 560, kMinSize = 300;
constexpr int kTopHeight = 75, kStatusHeight = 20;
constexpr int kBrowserWidth = 200, kBrowserMaxWidth = 400, kSplitterSize = 10, kHeadingHeight = 20;
constexpr int kBarWidth = 324, kThumbSide = 80;
constexpr TColor kHeadingEnd = 8404992;
// Below this the preview panel has no room left under the splitter.
constexpr int kPreviewMinRoom = 14;

template <class T>
T* Make(TComponent* Owner, TWinControl* Parent) {
  auto* control = new T(Owner);
  control->SetParent(Parent);
  return control;
}

void StyleHeading(TKZHeadLabel& Label, const std::string& Caption, TAlign Align) {
  Label.SetAlign(Align);
  Label.SetAutoBounds(false);
  Label.SetHeight(kHeadingHeight);
  Label.SetCaption(Caption);
  // The heading's own bold face, not the form's.
  Label.Font().SetName("Arial");
  Label.Font().SetSize(10);
  Label.Font().SetStyle({fsBold});
  Label.Font().SetColor(clWhite);
  Label.Gradient().SetStartColor(clBlue);
  Label.Gradient().SetEndColor(kHeadingEnd);
}

// Bounds are set before the alignment, which then keeps only the thickness: a panel aligned left
// keeps its width, one aligned top or bottom its height.
TPanel* MakePanel(TComponent* Owner, TWinControl* Parent, TAlign Align, const TRect& Bounds) {
  auto* panel = Make<TPanel>(Owner, Parent);
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  panel->SetAlign(Align);
  return panel;
}

}  // namespace

// Runs in the constructor before OnCreate, OnShow and OnResize are set, so FormCreate finds the
// controls in place. What others use is made first: image lists and menus, then the panels that
// show them.
void TfrmMain::CreateComponents() {
  // Gives the form a key before the focused control gets it. The form's OnKeyDown, set in
  // CreateSearchRow, relies on this to see Esc while an edit or a list has the focus.
  SetKeyPreview(true);
  SetConstraints(TSizeConstraints{kMinSize, kMinSize, 0, 0});
  ImageList1 = new TImageList(this);
  ImageList1->SetWidth(32);
  ImageList1->SetHeight(32);
  AddBrowserGlyphs(*ImageList1);
  imgListThumbs = new TImageList(this);
  imgListThumbs->SetWidth(kThumbSide);
  imgListThumbs->SetHeight(kThumbSide);

  // The wallpaper component's design values (tiled, not stretched) are
  // skipped while a form loads: it keeps nothing of its own.
  WallPaper1 = new TWallPaper(this);
  FindFile1 = new TFindFile(this);
  FindFile1->OnNewFolder = [this](TObject* Sender, const std::string& Folder, bool& Ignore) {
    FindFile1NewFolder(Sender, Folder, Ignore);
  };
  FindFile1->OnFound = [this](TObject* Sender, const std::string& Folder, TSearchRec& FileInfo) {
    FindFile1Found(Sender, Folder, FileInfo);
  };
  dfsBrowseDirectoryDlg1 = new TdfsBrowseDirectoryDlg(this);
  dfsBrowseDirectoryDlg1->SetTitle("Select a Drive or Folder to Search in");
  dfsBrowseDirectoryDlg1->SetCaption("Search In");

  // Has to come before the panels: the command table fills the tb pointers that CreateToolBar
  // places, and CreateFilePane hands pumRightClick to both lists. Before this call those members
  // are unset.
  CreateMenus();
  // The form's OnResize is still empty here. It would call PlaceStopButton, which needs the
  // progress bar and the Stop button, and CreateStatusPanel has not made them yet.
  SetClientWidth(kDesignWidth);
  SetClientHeight(kDesignHeight);
  CreateTopPanel();
  CreateStatusPanel();
  CreateBrowserPanel();
  CreateFilePane();
}

void TfrmMain::CreateTopPanel() {
  Panel2 = MakePanel(this, this, alTop, Bounds(0, 0, kDesignWidth, kTopHeight));
  CreateToolBar();
  CreateSearchRow();
}

void TfrmMain::CreateSearchRow() {
  // With the tool bar at its 43 pixels, top is 49: the edits reach from 49 to 70 and the buttons
  // from 48 to 71, inside the panel's 75. A much taller tool bar needs a larger kTopHeight.
  const int top = ToolBar1->Height() + 6;
  lblSearchFor = Make<TLabel>(this, Panel2);
  lblSearchFor->SetBounds(8, top + 4, 60, 16);
  lblSearchFor->SetCaption("Search for:");
  editSearchFor = Make<TEdit>(this, Panel2);
  editSearchFor->SetBounds(68, top, 140, 21);
  lblSearchIn = Make<TLabel>(this, Panel2);
  lblSearchIn->SetBounds(216, top + 4, 20, 16);
  lblSearchIn->SetCaption("In:");
  editSearchIn = Make<TEdit>(this, Panel2);
  editSearchIn->SetBounds(236, top, 200, 21);
  btnSearchBrowseDir = Make<TsiFlatBtn>(this, Panel2);
  btnSearchBrowseDir->SetBounds(438, top, 23, 21);
  TBitmap folder;
  DrawBrowseFolderGlyph(folder);
  btnSearchBrowseDir->SetGlyph(folder);
  btnSearchBrowseDir->SetHint("Browse");
  chkSearchSubFolders = Make<TCheckBox>(this, Panel2);
  chkSearchSubFolders->SetBounds(468, top + 2, 90, 17);
  chkSearchSubFolders->SetCaption("Sub Folders");
  chkSearchSubFolders->SetChecked(true);
  btnSearch = Make<TButton>(this, Panel2);
  btnSearch->SetBounds(562, top - 1, 70, 23);
  btnSearch->SetCaption("Search");
  btnMoreSoftware = Make<TButton>(this, Panel2);
  btnMoreSoftware->SetBounds(638, top - 1, 110, 23);
  btnMoreSoftware->SetCaption("More Software...");

  // The key is used up here, so it goes no further.
  const TKeyEvent searchOnEnter = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    SearchFiles();
  };
  editSearchFor->OnKeyDown = searchOnEnter;
  editSearchIn->OnKeyDown = searchOnEnter;
  btnSearch->OnClick = [this](TObject*) { SearchFiles(); };
  // Esc stops a running search wherever the focus is.
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { SearchKeyDown(Sender, Key, Shift); };
  btnSearchBrowseDir->OnClick = [this](TObject* Sender) { btnSearchBrowseDirClick(Sender); };
  btnMoreSoftware->OnClick = [this](TObject* Sender) { btnMoreSoftwareClick(Sender); };
}

// Nothing here sets the tree's height: it gets what the heading, the splitter and the preview
// leave, so moving the splitter or calling SetTreeHeight changes the preview and the tree follows.
void TfrmMain::CreateBrowserPanel() {
  pnlBrowser = MakePanel(this, this, alLeft, Bounds(0, kTopHeight, kBrowserWidth, 400));
  pnlBrowser->OnResize = [this](TObject* Sender) { pnlBrowserResize(Sender); };
  kzhlblFolders = Make<TKZHeadLabel>(this, pnlBrowser);
  StyleHeading(*kzhlblFolders, "Folders", alTop);

  // The preview sits at the bottom and its splitter above it, so the
  // splitter's button collapses the preview, not the tree.
  pnlPreview = MakePanel(this, pnlBrowser, alBottom, Bounds(0, 200, kBrowserWidth, 200));
  splitPreview = Make<TdfsSplitter>(this, pnlBrowser);
  splitPreview->SetAlign(alBottom);
  splitPreview->SetBounds(0, 190, kBrowserWidth, kSplitterSize);
  splitPreview->OnMoved = [this](TObject* Sender) { splitPreviewMoved(Sender); };
  splitPreview->OnMinimize = [this](TObject*) { pnlPreview->Hide(); };
  // The button's click: the un-collapse comes after it.
  splitPreview->OnMouseAction = [this](TObject*) {
    if (!pnlPreview->Visible()) pnlPreview->Show();
  };
  KZHeadLabel1 = Make<TKZHeadLabel>(this, pnlPreview);
  StyleHeading(*KZHeadLabel1, "Preview", alTop);
  imgQuote = Make<TImage>(this, pnlPreview);
  imgQuote->SetBounds(0, 150, kBrowserWidth, 50);
  imgQuote->SetAlign(alBottom);
  imgQuote->SetCursor(crHandPoint);
  DrawQuoteBanner(imgQuote->Picture().Bitmap());
  imgQuote->OnClick = [this](TObject*) { OpenDocument(kBannerLinkUrl, Handle()); };
  imgQuote->SetStretch(true);
  tnPreview = Make<TThumbNail>(this, pnlPreview);
  tnPreview->SetAlign(alClient);
  tnPreview->SetTitleColor(clBtnFace);
  tnPreview->SetMinimizeMemory(true);
  tnPreview->SetAsbutton(false);
  tnPreview->Hide();

  ScShellTree1 = Make<TScShellTree>(this, pnlBrowser);
  ScShellTree1->SetAlign(alClient);
  ScShellTree1->SetShowRoot(false);
  ScShellTree1->SetRightClickSelect(true);
  TScShellTreeOptions treeOptions = 0;
  // The enumerators are bit numbers, not masks: one with the value 3 adds 1u << 3 = 8. The mask
  // starts at 0, so an option that is not listed stays off.
  for (TScShellTreeOption o : {ptstoAutoFill, ptstoDefaultKeyHandling, ptstoContextMenus, ptstoDynamicRefresh,
                               ptstoOleDrag, ptstoOleDrop, ptstoShowHidden})
    treeOptions |= 1u << o;
  ScShellTree1->SetOptions(treeOptions);

  splitBrowser = Make<TdfsSplitter>(this, this);
  splitBrowser->SetAlign(alLeft);
  splitBrowser->SetBounds(kBrowserWidth, kTopHeight, kSplitterSize, 400);
  splitBrowser->OnCanResize = [](TObject*, int& NewSize, bool&) {
    // Changing NewSize limits the drag instead of refusing it: a request for 450 becomes 400, and
    // the flag stays as it came.
    if (NewSize > kBrowserMaxWidth) NewSize = kBrowserMaxWidth;
  };
  // Collapsed, the panel is a pixel wide at most, and its parts hide.
  splitBrowser->SetMinSize(1);
  splitBrowser->OnMouseAction = [this](TObject*) {
    if (!pnlBrowser->Visible()) pnlBrowser->Show();
  };
}

// The shell list and the thumbnail grid both fill the space under the heading, so one has to be
// hidden while the other shows. The grid starts hidden and is built from what the list reports.
void TfrmMain::CreateFilePane() {
  pnlFileHost = MakePanel(this, this, alClient, Bounds(kBrowserWidth + kSplitterSize, kTopHeight, 400, 400));
  kzhContents = Make<TKZHeadLabel>(this, pnlFileHost);
  StyleHeading(*kzhContents, "Contents of:", alTop);
  Raster1 = Make<TRaster>(this, pnlFileHost);
  Raster1->Hide();

  ScShellList1 = Make<TScShellList>(this, pnlFileHost);
  ScShellList1->SetAlign(alClient);
  // The files the grid makes thumbnails of.
  ScShellList1->SetFileFilter(ThumbnailFileMask());
  TScShellListOptions options = 0;
  for (TScShellListOption o : {ptsloAutoFill, ptsloDefaultKeyHandling, ptsloDynamicRefresh,
                               ptsloHideFoldersWhenLinkedToTree, ptsloOleDrag, ptsloOleDrop, ptsloFolderContextMenu,
                               ptsloShowHidden})
    options |= 1u << o;
  ScShellList1->SetOptions(options);
  ScShellList1->SetMultiSelect(true);
  ScShellList1->SetViewStyle(vsList);
  ScShellList1->SetPopupMenu(pumRightClick);
  // Linked before the handlers below are set, so nothing the linking itself reports can reach the
  // form while lvThumbs does not exist yet.
  ScShellTree1->SetShellList(ScShellList1);
  ScShellList1->OnDblClickOpen = [this](TObject* Sender, bool& Handled) { ScShellList1DblClickOpen(Sender, Handled); };
  ScShellList1->OnFolderChanged = [this](TObject*) { ListFolderChanged(); };
  ScShellList1->OnFillComplete = [this](TObject*) { ListFillComplete(); };
  ScShellList1->OnSelectItem = [this](TObject* Sender, TListItem* Item, bool Selected) {
    ScShellList1SelectItem(Sender, Item, Selected);
  };
  ScShellList1->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ListMouseMove(*ScShellList1, X, Y); };
  ScShellTree1->OnChange = [this](TObject*, TTreeNode*) {
    // The heading is also state: the HTML table command is off while the caption is
    // kSearchHeading, so replacing it too early would switch the command on over search results.
    if (SelectedFolderPath() != headedFolder_) UpdateHeading();
  };

  lvThumbs = Make<TCustomListView>(this, pnlFileHost);
  lvThumbs->SetAlign(alClient);
  lvThumbs->SetLargeImages(imgListThumbs);
  lvThumbs->SetMultiSelect(true);
  lvThumbs->SetReadOnly(true);
  lvThumbs->SetPopupMenu(pumRightClick);
  lvThumbs->Hide();
  lvThumbs->OnDblClick = [this](TObject* Sender) { lvThumbsDblClick(Sender); };
  lvThumbs->OnSelectItem = [this](TObject* Sender, TListItem* Item, bool Selected) {
    lvThumbsSelectItem(Sender, Item, Selected);
  };
  lvThumbs->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ListMouseMove(*lvThumbs, X, Y); };
}

void TfrmMain::CreateStatusPanel() {
  pnlStatus = MakePanel(this, this, alBottom, Bounds(0, kDesignHeight - kStatusHeight, kDesignWidth, kStatusHeight));
  pnlStatus->OnResize = [this](TObject*) { PlaceStopButton(); };
  // First, so the bar and the Stop button lie above the text that fills the panel.
  lblFileName = Make<TLabel>(this, pnlStatus);
  lblFileName->SetAlign(alClient);
  lblFileName->SetLayout(tlCenter);
  prgBar = Make<TProgressBar>(this, pnlStatus);
  prgBar->SetBounds(kDesignWidth - kBarWidth, 0, kBarWidth, kStatusHeight);
  prgBar->SetAlign(alRight);
  prgBar->SetMin(0);
  prgBar->SetMax(100);
  prgBar->SetStep(1);
  prgBar->Hide();
  btnCancelTNLoad = Make<TButton>(this, pnlStatus);
  btnCancelTNLoad->SetBounds(0, 0, 60, kStatusHeight);
  btnCancelTNLoad->SetCaption("Stop");
  btnCancelTNLoad->Hide();
  // Only sets a flag; the build ends when it next looks at it, not during the click.
  btnCancelTNLoad->OnClick = [this](TObject*) { build_.StopRequested = true; };
}

// Called from the destructor while the form is still whole. The base form takes the controls down
// after TfrmMain's own members are gone, and these handlers reach such members through this. A new
// handler that a control can fire by itself, on a resize for example, belongs here too.
// OnCanResize of splitBrowser captures nothing and can stay.
void TfrmMain::DisconnectControls() {
  pnlBrowser->OnResize = nullptr;
  pnlStatus->OnResize = nullptr;
  splitPreview->OnMoved = nullptr;
  splitPreview->OnMinimize = nullptr;
  splitPreview->OnMouseAction = nullptr;
  splitBrowser->OnMouseAction = nullptr;
  ScShellTree1->OnChange = nullptr;
  ScShellList1->OnDblClickOpen = nullptr;
  ScShellList1->OnFolderChanged = nullptr;
  ScShellList1->OnFillComplete = nullptr;
  ScShellList1->OnSelectItem = nullptr;
  ScShellList1->OnMouseMove = nullptr;
  lvThumbs->OnDblClick = nullptr;
  lvThumbs->OnSelectItem = nullptr;
  lvThumbs->OnMouseMove = nullptr;
  btnCancelTNLoad->OnClick = nullptr;
}

// The button has no alignment of its own, so it is moved by hand whenever the bar may have moved.
// At the design width the bar starts at 791 - 324 = 467 and the button, 60 wide, at 407.
void TfrmMain::PlaceStopButton() {
  btnCancelTNLoad->SetBounds(prgBar->Left() - btnCancelTNLoad->Width(), 0, btnCancelTNLoad->Width(),
                             pnlStatus->ClientHeight());
}

// The tree fills what the heading and the preview leave, so the preview
// takes the rest.
void TfrmMain::SetTreeHeight(int Height) {
  // In a pane 465 high FormShow asks for 232, which leaves 465 - 20 - 232 - 10 = 203 for the
  // preview.
  const int rest = pnlBrowser->ClientHeight() - kzhlblFolders->Height() - Height - splitPreview->Height();
  // A pane too low for the request gives a negative rest, which becomes an empty preview.
  pnlPreview->SetHeight(std::max(0, rest));
}

void TfrmMain::pnlBrowserResize(TObject*) {
  // The splitter's smallest size is 1, so a width of 1 means collapsed; from 2 up the parts show.
  const bool room = pnlBrowser->Width() > 1;
  // The list type is written out because the pointers have different types, and a plain braced
  // list could not be deduced from them.
  for (TControl* c : std::initializer_list<TControl*>{kzhlblFolders, ScShellTree1, splitPreview, pnlPreview})
    c->SetVisible(room);
}

void TfrmMain::splitPreviewMoved(TObject*) {
  // The 14 pixels include the splitter's own 10. In a pane 400 high the limit is 386: at 385 the
  // preview shows, at 386 it hides, and dragging the splitter up again brings it back.
  pnlPreview->SetVisible(splitPreview->Top() < pnlBrowser->ClientHeight() - kPreviewMinRoom);
}
