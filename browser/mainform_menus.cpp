// TfrmMain: the command table, and the main menu, the pop-up menus and the
// tool bar made from it.

#include "browser/mainform.h"
#include "browser/mainformglyphs.h"
#include "appcore/associateform.h"
#include "appcore/commandtable.h"
#include "platform/core/pathhelpers.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/window/keys.h"
#include "widgets/headlabel.h"

namespace {

// CreateSearchRow starts its row 6 pixels under this height, inside a panel that is 75 high, so a
// change here moves the row too.
constexpr int kToolBarHeight = 43;

}  // namespace

// The order matters: the table in CreateCommands hangs its items into the menus and its actions
// into ActionList1, so those exist first, and the lines after it use item pointers that the table
// has filled in.
void TfrmMain::CreateMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();
  mnuFile = AddMenuItem(this, bar, "&File");
  mnuEdit = AddMenuItem(this, bar, "&Edit");
  mnuView = AddMenuItem(this, bar, "&View");
  mnuSpecial = AddMenuItem(this, bar, "&Special");
  mnuTools = AddMenuItem(this, bar, "&Tools");
  mnuHelp = AddMenuItem(this, bar, "&Help");
  pumViews = new TPopupMenu(this);
  WallPaperPopupMenu = new TPopupMenu(this);
  pumRightClick = new TPopupMenu(this);
  pumRightClick->OnPopup = [this](TObject* Sender) { pumRightClickPopup(Sender); };
  ActionList1 = new TActionList(this);
  CreateCommands();
  miHTMLFrames->Action()->SetVisible(false);
  miRightOpen->SetDefault(true);
  // The menu bar is attached before CreateComponents sets the client size, so that size is what
  // remains below the bar.
  SetMenu(MainMenu1);
}

// The rules read the selection as UpdateCommandStates took it; the context
// menu's rules run again as it pops up.
void TfrmMain::CreateCommands() {
  // Makes a separate handler for each view type: view(vtDetails) gives a lambda that calls
  // SetViewType(4). Type is captured by value because the click comes after this call has
  // returned.
  const auto view = [this](uint8_t Type) { return [this, Type] { SetViewType(Type); }; };
  // Two flags give the three modes: false, false is centred, true, false is tiled and false, true
  // is stretched.
  const auto wallpaperAs = [this](bool Tile, bool Stretch) {
    return [this, Tile, Stretch] { SetSelectedAsWallpaper(Tile, Stretch); };
  };
  // This rule and the next three read the copy in selection_, not the lists, so they are only as
  // fresh as the last TakeSelection. With 12 items, 3 of them selected, hasItems and anySelected
  // hold and oneSelected does not.
  const auto hasItems = [this] { return selection_.Items > 0; };
  const auto oneSelected = [this] { return selection_.Selected == 1; };
  const auto anySelected = [this] { return selection_.Selected >= 1; };
  // Depends on GetSelectedFile giving a path, where anySelected only counts items. Email, FTP and
  // zip use this rule in the Tools menu and on the tool bar, and anySelected in the context menu.
  const auto fileSelected = [this] { return selection_.FileSelected; };
  // The wizard takes the selected folder as its CurrentFolder, while a search can look in another
  // one, so the command is off under the search heading. kzhContents is created after this table,
  // so the rule must not run before CreateComponents is done.
  const auto table = [this] { return kzhContents->Caption() != kSearchHeading && selection_.Items > 0; };
  TMenuItem *views = pumViews->Items(), *wallpaper = WallPaperPopupMenu->Items(), *right = pumRightClick->Items();

  // Apart from the MenuLine separators, an entry is one command, and the addresses in it are the
  // form's members to fill. tbView and tbWallpaper are dereferenced inside lambdas, at the click,
  // because this very call is what sets them. Email, FTP, zip and Quadrin have a second entry with
  // the same tag for the context menu, as the rules differ there. Designated initialisers must
  // follow the order of the fields, so a new entry has to keep this sequence.
  MakeCommands(this, *ActionList1, {
    {.Caption = "E&xit", .Execute = [this] { Close(); }, .Menu = {mnuFile, &miExit}},

    {.Caption = "Se&lect All", .ShortCut = ShortCut('A', ssCtrl), .Execute = [this] { SelectAllItems(); },
     .Enabled = hasItems, .Menu = {mnuEdit, &miSelectAll}},

    {.Caption = "&Thumbnail", .Execute = view(vtThumbnail), .Menu = {mnuView, &miThumbnail},
     .Popup = {views, &pmThumbnail}},
    {.Caption = "Lar&ge Icons", .Execute = view(vtLargeIcons), .Menu = {mnuView, &miLargeIcons},
     .Popup = {views, &pmLargeIcons}},
    {.Caption = "S&mall Icons", .Execute = view(vtSmallIcons), .Menu = {mnuView, &miSmallIcons},
     .Popup = {views, &pmSmallIcons}},
    {.Caption = "&List", .Execute = view(vtList), .Menu = {mnuView, &miList}, .Popup = {views, &pmList}},
    {.Caption = "&Details", .Execute = view(vtDetails), .Menu = {mnuView, &miDetails}, .Popup = {views, &pmDetails}},
    {.Execute = [this] { PopupAtButton(*pumViews, *tbView); }, .Button = {&tbView, bgView, "View"}},

    {.Caption = "Build HTML &Table", .Execute = [this] { OpenGalleryWizard(); }, .Enabled = table,
     .Menu = {mnuSpecial, &miHTMLTable}, .Button = {&tbHtmlTable, bgHtmlTable, "Generate HTML Table"}},
    {.Caption = "HTML Thumbnail &Frame Pages", .Menu = {mnuSpecial, &miHTMLFrames}},
    MenuLine(mnuSpecial),
    {.Caption = "&Centered Wallpaper", .Execute = wallpaperAs(false, false), .Enabled = oneSelected,
     .Menu = {mnuSpecial, &miCenteredWallpaper}, .Popup = {wallpaper, &pmCenteredWallpaper}},
    {.Caption = "&Tiled Wallpaper", .Execute = wallpaperAs(true, false), .Enabled = oneSelected,
     .Menu = {mnuSpecial, &miTiledWallpaper},
     .Popup = {wallpaper, &pmTiledWallpaper}},
    {.Caption = "&Stretched Wallpaper", .Execute = wallpaperAs(false, true), .Enabled = oneSelected,
     .Menu = {mnuSpecial, &miStretchedWallpaper}, .Popup = {wallpaper, &pmStretchedWallpaper}},
    {.Execute = [this] { PopupAtButton(*WallPaperPopupMenu, *tbWallpaper); }, .Enabled = oneSelected,
     .Button = {&tbWallpaper, bgWallpaper, "Set Desktop Wallpaper"}},

    {.Caption = "&Email Selected Files...", .Tag = 5001,
     .Execute = [this] { EmailSelectedFiles(""); }, .Enabled = fileSelected,
     .Menu = {mnuTools, &miEmail}, .Button = {&tbEmail, bgEmail, "E-mail Image(s)"}},
    {.Caption = "&FTP Selected Files...", .Tag = 5002,
     .Execute = [this] { UploadFiles(""); }, .Enabled = fileSelected,
     .Menu = {mnuTools, &miFTP}, .Button = {&tbFTP, bgFtp, "FTP Image(s)"}},
    {.Caption = "&Zip Selected Files...", .Tag = 5003,
     .Execute = [this] { ZipSelectedFiles(); }, .Enabled = fileSelected,
     .Menu = {mnuTools, &miZip}, .Button = {&tbZip, bgZip, "Zip Image(s)"}},
    MenuLine(mnuTools),
    {.Caption = "&Quadrin...", .Tag = 5004, .Execute = [this] { OpenInQuadrin(); }, .Menu = {mnuTools, &miQuadrin},
     .Button = {&tbQuadrin, bgQuadrin, "Open Quadrin"}},
    MenuLine(mnuTools),
    // The viewer, not the browser, takes the picture types.
    {.Caption = "Manage &Associations...", .Tag = 7005,
     .Execute = [] { ShowAssociateDialog(AppFolder() + "viewer", AppFolder() + "associate.ini"); },
     .Menu = {mnuTools, &miManageAssociations}},

    {.Caption = "Help Online...", .Execute = [this] { OpenDocument(kHelpUrl, Handle()); },
     .Menu = {mnuHelp, &miHelpOnline}},
    {.Caption = "&About", .Execute = [this] { ShowAbout(); }, .Menu = {mnuHelp, &miAbout}},

    // The lists' context menu.
    {.Caption = "&Open...", .Execute = [this] { if (SelectedCount() > 0) OpenInViewer(GetSelectedFile()); },
     .Enabled = oneSelected, .Popup = {right, &miRightOpen}},
    MenuLine(right),
    {.Caption = "&Email Selected Files...", .Tag = 5001,
     .Execute = [this] { EmailSelectedFiles(""); }, .Enabled = anySelected,
     .Popup = {right, &miRightEmail}},
    {.Caption = "&FTP Selected Files...", .Tag = 5002,
     .Execute = [this] { UploadFiles(""); }, .Enabled = anySelected,
     .Popup = {right, &miRightFTP}},
    {.Caption = "&Zip Selected Files...", .Tag = 5003,
     .Execute = [this] { ZipSelectedFiles(); }, .Enabled = anySelected,
     .Popup = {right, &miRightZip}},
    {.Caption = "Quadrin...", .Tag = 5004, .Execute = [this] { OpenInQuadrin(); }, .Enabled = oneSelected,
     .Popup = {right, &miRightQuadrin}},
    MenuLine(right),
    {.Caption = "&Select All", .Execute = [this] { SelectAllItems(); }, .Enabled = hasItems,
     .Popup = {right, &miRightSelectAll}},
  });
}

void TfrmMain::CreateToolBar() {
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetParent(Panel2);
  ToolBar1->SetBounds(0, 0, Panel2->Width(), kToolBarHeight);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetFlat(true);
  ToolBar1->SetButtonWidth(39);
  ToolBar1->SetButtonHeight(38);
  ToolBar1->SetImages(ImageList1);
  ToolBar1->SetShowHint(true);
  // The order on the bar is set here and not by the table: wallpaper comes first although its
  // entry follows those of the view and HTML table buttons. A nullptr names no button and marks
  // the end of a group.
  PlaceButtons(*ToolBar1,
               {tbWallpaper, nullptr, tbHtmlTable, tbQuadrin, nullptr, tbEmail, tbFTP, tbZip, nullptr, tbView, nullptr});

  pnlAdvertise = new TPanel(this);
  pnlAdvertise->SetParent(ToolBar1);
  pnlAdvertise->SetBevelOuter(bvNone);
  // Read after PlaceButtons, which gives tbView its place. The banner starts 16 pixels behind that
  // last button: with tbView at 300 and 39 wide, at 355.
  const int last = tbView->Left() + tbView->Width() + 16;
  pnlAdvertise->SetBounds(last, 2, kAdvertiseWidth, kAdvertiseHeight);
  imgAdvertise = new TImage(this);
  imgAdvertise->SetParent(pnlAdvertise);
  imgAdvertise->SetBounds(0, 0, kAdvertiseWidth, kAdvertiseHeight);
  imgAdvertise->SetCursor(crHandPoint);
  DrawAdvertiseBanner(imgAdvertise->Picture().Bitmap());
  imgAdvertise->OnClick = [this](TObject*) { OpenDocument(kBannerLinkUrl, Handle()); };
}
