#pragma once
// TfrmMain: the browser's main window. The folder tree with the preview
// under it on the left, the selected folder's pictures on the right (the
// shell list in one of four icon views, or a grid of 80x80 thumbnails), a
// tool bar and a search row on top, a status line with the build's progress
// at the bottom. Its position, last folder and view are kept in
// "settings.ini" in the program folder.
//
// Split by topic: mainform.cpp (creation, show, first activation, closing),
// mainform_layout.cpp (controls and panes), mainform_menus.cpp (the command
// table, and the menus, pop-ups and tool bar made from it),
// mainform_settings.cpp (position), mainform_views.cpp (view types,
// navigation, selection, preview), mainform_commands.cpp (the commands'
// states and handlers), mainform_search.cpp (the file search),
// mainform_wallpaper.cpp (the desktop wallpaper), mainform_thumbs.cpp (the
// thumbnail build), mainform_handover.cpp (second starts).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/thumbnailbuild.h"
#include "browser/thumbs/thumbnailstore.h"
#include "platform/core/stringlist.h"
#include "platform/gui/window/form.h"

class TActionList;
class TButton;
class TCheckBox;
class TCustomListView;
class TdfsBrowseDirectoryDlg;
class TdfsSplitter;
class TEdit;
class TFindFile;
class TImage;
class TImageList;
class TKZHeadLabel;
class TLabel;
class TListItem;
class TMainMenu;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TRaster;
class TScShellList;
class TScShellTree;
class TsiFlatBtn;
class TThumbNail;
class TToolBar;
class TToolButton;
class TWallPaper;
struct TSearchRec;

inline constexpr const char* kBrowserTitle = "Tavrin Lumora";
// The heading over a search's results.
inline constexpr const char* kSearchHeading = "Search Results:";

// The view types and the codes "settings.ini" keeps for them.
enum : uint8_t { vtThumbnail = 0, vtLargeIcons = 1, vtSmallIcons = 2, vtList = 3, vtDetails = 4 };
uint8_t StoredViewCode(uint8_t ViewType);
// Empty for a code that names no view.
std::optional<uint8_t> ViewTypeOfStoredCode(int32_t Code);

class TfrmMain : public TForm {
public:
  explicit TfrmMain(TComponent* AOwner);
  ~TfrmMain() override;

  // --- components
  TPanel* Panel2;
  TImageList* ImageList1;
  TToolBar* ToolBar1;
  TToolButton *tbWallpaper, *tbHtmlTable, *tbQuadrin, *tbEmail, *tbFTP, *tbZip, *tbView;
  TPanel* pnlAdvertise;
  TImage* imgAdvertise;
  TLabel *lblSearchFor, *lblSearchIn;
  TEdit *editSearchFor, *editSearchIn;
  TsiFlatBtn* btnSearchBrowseDir;
  TCheckBox* chkSearchSubFolders;
  TButton *btnSearch, *btnMoreSoftware;
  TPanel* pnlBrowser;
  TKZHeadLabel* kzhlblFolders;
  TScShellTree* ScShellTree1;
  TdfsSplitter* splitPreview;
  TPanel* pnlPreview;
  TKZHeadLabel* KZHeadLabel1;
  TImage* imgQuote;
  TThumbNail* tnPreview;
  TdfsSplitter* splitBrowser;
  TPanel* pnlFileHost;
  TKZHeadLabel* kzhContents;
  // Hidden: converts pictures to wallpaper files.
  TRaster* Raster1;
  TScShellList* ScShellList1;
  TCustomListView* lvThumbs;
  TImageList* imgListThumbs;
  TPanel* pnlStatus;
  TLabel* lblFileName;
  TProgressBar* prgBar;
  TButton* btnCancelTNLoad;
  TWallPaper* WallPaper1;
  TFindFile* FindFile1;
  TdfsBrowseDirectoryDlg* dfsBrowseDirectoryDlg1;

  // One action per command; the items and buttons below are linked to them.
  TActionList* ActionList1;
  TMainMenu* MainMenu1;
  TMenuItem *mnuFile, *miExit;
  TMenuItem *mnuEdit, *miSelectAll;
  TMenuItem *mnuView, *miThumbnail, *miLargeIcons, *miSmallIcons, *miList, *miDetails;
  TMenuItem *mnuSpecial, *miHTMLTable, *miHTMLFrames, *miCenteredWallpaper, *miTiledWallpaper,
      *miStretchedWallpaper;
  TMenuItem *mnuTools, *miEmail, *miFTP, *miZip, *miQuadrin, *miManageAssociations;
  TMenuItem *mnuHelp, *miHelpOnline, *miAbout;
  TPopupMenu* pumViews;
  TMenuItem *pmThumbnail, *pmLargeIcons, *pmSmallIcons, *pmList, *pmDetails;
  TPopupMenu* WallPaperPopupMenu;
  TMenuItem *pmCenteredWallpaper, *pmTiledWallpaper, *pmStretchedWallpaper;
  TPopupMenu* pumRightClick;
  TMenuItem *miRightOpen, *miRightEmail, *miRightFTP, *miRightZip, *miRightQuadrin, *miRightSelectAll;

  // --- state
  bool StopRequested() const { return build_.StopRequested; }
  bool Starting() const { return starting_; }
  bool Activated() const { return activated_; }
  bool Searching() const { return searching_; }
  TStringList& FileList() { return fileList_; }
  int32_t FoundCount() const { return foundCount_; }
  bool SelectingAll() const { return selectingAll_; }
  bool ClosePending() const { return build_.ClosePending; }
  uint8_t ViewType() const { return viewType_; }
  // A thumbnail build is under way.
  bool Building() const { return build_.Running(); }

  // --- the visible list
  std::string GetSelectedFile();
  // One path per line, CR LF between them; a name holding a line break is
  // left out, since it would read as two entries.
  std::string GetSelectedFilesText();
  // The full paths of the listed pictures, or of the selected ones.
  std::vector<std::string> ListedFiles(bool SelectedOnly);
  int ItemCount();
  int SelectedCount();

  // --- views and navigation
  void SetViewType(uint8_t Value);
  void RefreshContents();
  void UpdateHeading();
  void SelectAllItems();
  void ShowPreview(const std::string& Path);

  // --- thumbnails
  void LoadFolderThumbnails();
  void RunThumbnailBuild();

  // --- commands
  void UpdateCommandStates();
  void OpenInViewer(const std::string& Path);
  // The selected file, when it exists, in the Quadrin program.
  void OpenInQuadrin();
  // mainform_wallpaper.cpp: the selected picture as the desktop's wallpaper
  // in the mode Tile and Stretch give.
  void SetSelectedAsWallpaper(bool Tile, bool Stretch);
  // mainform_search.cpp: the pictures named "Search for:" in the folder "In:"
  // into the thumbnail grid.
  void SearchFiles();
  // Stops a search that is finding files; what it found so far is shown.
  void StopSearch();
  // mainform_share.cpp: an empty files text means the selection.
  void EmailSelectedFiles(const std::string& FilesText);
  void UploadFiles(const std::string& FilesText);
  void ZipSelectedFiles();
  // mainform_gallery.cpp: the HTML thumbnail gallery of the listed pictures.
  void OpenGalleryWizard();
  void BringAppToFront();

  // --- settings
  void LoadFormPosition(bool Read);
  void SaveFormPosition();
  static std::string SettingsFile();

protected:
  void WndProc(TMessage& Message) override;

private:
  // mainform_layout.cpp
  void CreateComponents();
  void CreateTopPanel();
  void CreateSearchRow();
  void CreateBrowserPanel();
  void CreateFilePane();
  void CreateStatusPanel();
  // The controls go after the window's own parts: they must call back no more.
  void DisconnectControls();
  void PlaceStopButton();
  void SetTreeHeight(int Height);
  void pnlBrowserResize(TObject* Sender);
  void splitPreviewMoved(TObject* Sender);

  // mainform_menus.cpp
  void CreateMenus();
  void CreateCommands();
  void CreateToolBar();

  // mainform.cpp
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FirstActivation();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormResize(TObject* Sender);

  // mainform_handover.cpp
  void ListenForHandOver(bool Listen);

  // mainform_views.cpp
  void CheckViewItems();
  void ScShellList1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void lvThumbsSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void ListMouseMove(TCustomListView& List, int X, int Y);
  std::string ShellItemPath(TListItem* Item);
  static std::string StoredPath(TListItem* Item);
  bool ThumbnailsShown() const;
  std::string SelectedFolderPath();

  // mainform_commands.cpp
  void TakeSelection();
  void pumRightClickPopup(TObject* Sender);
  void PopupAtButton(TPopupMenu& Menu, TToolButton& Button);
  void ScShellList1DblClickOpen(TObject* Sender, bool& Handled);
  void lvThumbsDblClick(TObject* Sender);
  void btnMoreSoftwareClick(TObject* Sender);
  void ShowAbout();

  // mainform_search.cpp
  void RunFind();
  void SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void FindFile1NewFolder(TObject* Sender, const std::string& Folder, bool& IgnoreFolder);
  void FindFile1Found(TObject* Sender, const std::string& Folder, TSearchRec& FileInfo);
  void btnSearchBrowseDirClick(TObject* Sender);

  // mainform_thumbs.cpp
  TThumbnailBuild::Sink BuildSink();
  void BuildStarted();
  void BuildFinished();
  void ListFolderChanged();
  void ListFillComplete();
  // Builds the grid of the folder the list shows once the change or fill
  // that asked for it has returned.
  void BuildGridLater();

  // The selection as the commands' rules see it, taken once per update:
  // counting a large grid's selection is not free.
  struct TSelection {
    int Items = 0, Selected = 0;
    bool FileSelected = false;
  };
  TSelection selection_;
  TStringList fileList_;
  TThumbnailBuild build_;
  // The grid's squares, which imgListThumbs shows.
  TThumbnailStore thumbStore_;
  std::string builtFolder_;
  int32_t foundCount_ = 0;
  uint8_t viewType_ = vtThumbnail;
  bool starting_ = true, activated_ = false, searching_ = false, selectingAll_ = false;
  bool itemsUpdating_ = false;
  // How many squares the filling grid last showed, and when.
  int gridShown_ = 0;
  uint32_t gridShownAt_ = 0;
  // A search asked for while a build ran: it runs once the build has stopped.
  bool searchAfterBuild_ = false;
  // The search is finding files (it is still Searching while it shows them).
  bool findRunning_ = false;
  // When the running search last painted its folder and pumped messages.
  uint32_t searchPumpedAt_ = 0;
  // The shell list may report a new folder before it has filled it (its fill
  // put off); the grid then waits for the fill instead of using the old names.
  bool listFilled_ = true, gridAwaitsFill_ = false;
  // The file whose preview failed last, until another one is previewed.
  std::string failedPreview_;
  // The folder the heading last named. The tree refreshes by selecting its
  // folder again; that leaves the heading of a search's results in place.
  std::string headedFolder_;
};
