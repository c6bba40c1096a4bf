// TfrmMain: the main menu, the pop-up menus and the tool bar, each item
// carrying its command's Tag and handler.

#include "browser/mainform.h"
#include "browser/mainformglyphs.h"
#include "browser/shared/shellhelpers.h"
#include "browser/shared/weblinks.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/image.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/keys.h"
#include "platform/gui/menus.h"
#include "platform/gui/toolbar.h"

namespace {

constexpr int kToolBarHeight = 43;

TShortCut Key(uint16_t Key, TShiftState Shift = {}) { return ShortCut(Key, Shift); }

}  // namespace

TMenuItem* TfrmMain::AddItem(TMenuItem* Menu, const std::string& Caption, intptr_t Tag, uint16_t ShortCut,
                             const TNotifyEvent& Handler) {
  return AddMenuItem(this, Menu, Caption, Tag, ShortCut, Handler);
}

void TfrmMain::AddSeparator(TMenuItem* Menu) { AddItem(Menu, "-", 0, 0, nullptr); }

void TfrmMain::CreateMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();
  const TNotifyEvent tools = [this](TObject* Sender) { ToolsClick(Sender); };
  const TNotifyEvent later = [](TObject*) { NotAvailableYet(); };
  const TNotifyEvent selectAll = [this](TObject*) { SelectAllItems(); };
  auto view = [this](uint8_t Type) { return [this, Type](TObject*) { SetViewType(Type); }; };

  mnuFile = AddItem(bar, "&File", 0, 0, nullptr);
  miExit = AddItem(mnuFile, "E&xit", 0, 0, [this](TObject*) { Close(); });

  mnuEdit = AddItem(bar, "&Edit", 0, 0, nullptr);
  miSelectAll = AddItem(mnuEdit, "Se&lect All", 0, Key('A', ssCtrl), selectAll);

  mnuView = AddItem(bar, "&View", 0, 0, nullptr);
  miThumbnail = AddItem(mnuView, "&Thumbnail", 0, 0, view(vtThumbnail));
  miLargeIcons = AddItem(mnuView, "Lar&ge Icons", 0, 0, view(vtLargeIcons));
  miSmallIcons = AddItem(mnuView, "S&mall Icons", 0, 0, view(vtSmallIcons));
  miList = AddItem(mnuView, "&List", 0, 0, view(vtList));
  miDetails = AddItem(mnuView, "&Details", 0, 0, view(vtDetails));

  mnuSpecial = AddItem(bar, "&Special", 0, 0, nullptr);
  miHTMLTable = AddItem(mnuSpecial, "Build HTML &Table", 0, 0, later);
  miHTMLFrames = AddItem(mnuSpecial, "HTML Thumbnail &Frame Pages", 0, 0, nullptr);
  miHTMLFrames->SetVisible(false);
  AddSeparator(mnuSpecial);
  miCenteredWallpaper = AddItem(mnuSpecial, "&Centered Wallpaper", 0, 0, later);
  miTiledWallpaper = AddItem(mnuSpecial, "&Tiled Wallpaper", 0, 0, later);
  miStretchedWallpaper = AddItem(mnuSpecial, "&Stretched Wallpaper", 0, 0, later);

  mnuTools = AddItem(bar, "&Tools", 0, 0, tools);
  miEmail = AddItem(mnuTools, "&Email Selected Files...", 5001, 0, tools);
  miFTP = AddItem(mnuTools, "&FTP Selected Files...", 5002, 0, tools);
  miZip = AddItem(mnuTools, "&Zip Selected Files...", 5003, 0, tools);
  AddSeparator(mnuTools);
  miQuadrin = AddItem(mnuTools, "&Quadrin...", 5004, 0, tools);
  AddSeparator(mnuTools);
  miManageAssociations = AddItem(mnuTools, "Manage &Associations...", 7005, 0, later);

  mnuHelp = AddItem(bar, "&Help", 0, 0, nullptr);
  miHelpOnline = AddItem(mnuHelp, "Help Online...", 0, 0, [this](TObject*) { OpenDocument(kHelpUrl, Handle()); });
  miAbout = AddItem(mnuHelp, "&About", 0, 0, later);

  SetMenu(MainMenu1);
}

void TfrmMain::CreatePopupMenus() {
  const TNotifyEvent tools = [this](TObject* Sender) { ToolsClick(Sender); };
  const TNotifyEvent later = [](TObject*) { NotAvailableYet(); };
  auto view = [this](uint8_t Type) { return [this, Type](TObject*) { SetViewType(Type); }; };

  pumViews = new TPopupMenu(this);
  TMenuItem* views = pumViews->Items();
  pmThumbnail = AddItem(views, "&Thumbnail", 0, 0, view(vtThumbnail));
  pmLargeIcons = AddItem(views, "Lar&ge Icons", 0, 0, view(vtLargeIcons));
  pmSmallIcons = AddItem(views, "S&mall Icons", 0, 0, view(vtSmallIcons));
  pmList = AddItem(views, "&List", 0, 0, view(vtList));
  pmDetails = AddItem(views, "&Details", 0, 0, view(vtDetails));

  WallPaperPopupMenu = new TPopupMenu(this);
  TMenuItem* wallpaper = WallPaperPopupMenu->Items();
  pmCenteredWallpaper = AddItem(wallpaper, "&Centered Wallpaper", 0, 0, later);
  pmTiledWallpaper = AddItem(wallpaper, "&Tiled Wallpaper", 0, 0, later);
  pmStretchedWallpaper = AddItem(wallpaper, "&Stretched Wallpaper", 0, 0, later);

  pumRightClick = new TPopupMenu(this);
  pumRightClick->OnPopup = [this](TObject* Sender) { pumRightClickPopup(Sender); };
  TMenuItem* right = pumRightClick->Items();
  miRightOpen = AddItem(right, "&Open...", 0, 0, [this](TObject*) {
    if (SelectedCount() > 0) OpenInViewer(GetSelectedFile());
  });
  miRightOpen->SetDefault(true);
  AddSeparator(right);
  miRightEmail = AddItem(right, "&Email Selected Files...", 5001, 0, tools);
  miRightFTP = AddItem(right, "&FTP Selected Files...", 5002, 0, tools);
  miRightZip = AddItem(right, "&Zip Selected Files...", 5003, 0, tools);
  miRightQuadrin = AddItem(right, "Quadrin...", 5004, 0, tools);
  AddSeparator(right);
  miRightSelectAll = AddItem(right, "&Select All", 0, 0, [this](TObject*) { SelectAllItems(); });
}

TToolButton* TfrmMain::AddButton(int ImageIndex, const std::string& Hint, intptr_t Tag,
                                 const TNotifyEvent& Handler) {
  auto* button = new TToolButton(this);
  button->SetParent(ToolBar1);
  button->SetImageIndex(ImageIndex);
  button->SetHint(Hint);
  button->SetTag(Tag);
  button->OnClick = Handler;
  return button;
}

void TfrmMain::AddButtonSeparator() {
  auto* separator = new TToolButton(this);
  separator->SetParent(ToolBar1);
  separator->SetStyle(tbsSeparator);
  separator->SetWidth(8);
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
  const TNotifyEvent tools = [this](TObject* Sender) { ToolsClick(Sender); };

  tbWallpaper = AddButton(bgWallpaper, "Set Desktop Wallpaper", 0,
                          [this](TObject*) { PopupAtButton(*WallPaperPopupMenu, *tbWallpaper); });
  AddButtonSeparator();
  tbHtmlTable = AddButton(bgHtmlTable, "Generate HTML Table", 0, miHTMLTable->OnClick);
  tbQuadrin = AddButton(bgQuadrin, "Open Quadrin", 5004, tools);
  AddButtonSeparator();
  tbEmail = AddButton(bgEmail, "E-mail Image(s)", 5001, tools);
  tbFTP = AddButton(bgFtp, "FTP Image(s)", 5002, tools);
  tbZip = AddButton(bgZip, "Zip Image(s)", 5003, tools);
  AddButtonSeparator();
  tbView = AddButton(bgView, "View", 0, [this](TObject*) { PopupAtButton(*pumViews, *tbView); });
  AddButtonSeparator();

  pnlAdvertise = new TPanel(this);
  pnlAdvertise->SetParent(ToolBar1);
  pnlAdvertise->SetBevelOuter(bvNone);
  const int last = tbView->Left() + tbView->Width() + 16;
  pnlAdvertise->SetBounds(last, 2, kAdvertiseWidth, kAdvertiseHeight);
  imgAdvertise = new TImage(this);
  imgAdvertise->SetParent(pnlAdvertise);
  imgAdvertise->SetBounds(0, 0, kAdvertiseWidth, kAdvertiseHeight);
  imgAdvertise->SetCursor(crHandPoint);
  DrawAdvertiseBanner(imgAdvertise->Picture().Bitmap());
  imgAdvertise->OnClick = [](TObject*) { NotAvailableYet(); };
}
