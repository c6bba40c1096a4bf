#pragma once
// TfrmViewer: the viewer's main window. It shows one image file at a time,
// steps through the image files of its folder, fits itself around the image
// inside the desktop's work area, names the file in its caption, takes files
// dropped on it or handed over by a second start, and keeps its position and
// last folder in "settings.ini" in the program folder.
//
// Split by topic: viewerform.cpp (creation, start, close), viewerform_layout.cpp
// (controls and tool bar), viewerform_menus.cpp (the command table and the
// menus made from it), viewerform_open.cpp (opening and the folder walk),
// viewerform_fit.cpp (fitting the window), viewerform_settings.cpp,
// viewerform_commands.cpp (the commands' handlers and keys) and
// viewerform_handover.cpp (second starts and dropped files).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/stringlist.h"
#include "platform/gui/window/form.h"

class TActionList;
class TFileListBox;
class TOpenRasterDialog;
class TSaveRasterDialog;
class TImage;
class TImageList;
class TMainMenu;
class TMenuItem;
class TPanel;
class TRaster;
class TRasterMIO;
class TRasterMView;
class TStatusBar;
class TTimer;
class TToolBar;
class TToolButton;

inline constexpr const char* kViewerTitle = "Tavrin Glimra";

class TfrmViewer : public TForm {
public:
  // When the command line's first argument names an existing file, the
  // window opens it once shown.
  explicit TfrmViewer(TComponent* AOwner);
  ~TfrmViewer() override;

  // --- components
  // One action per command; the items and buttons below are linked to them.
  TActionList* ActionList1;
  TMainMenu* MainMenu1;
  TMenuItem *mnuFile, *miOpen, *miReOpen, *miSave, *miSaveAs, *miPrint, *miExit;
  TMenuItem *mnuEdit, *miUndo, *miCrop, *miDeselect, *miCopy, *miCutSel, *miDelete, *miResize, *miResample,
      *miRotateLeft, *miRotateRight, *miFilpVertical, *miFlipHorizontal, *miGreyscale, *miNegative,
      *miEnhanceColors, *miEffects;
  TMenuItem *mnuView, *miInformation, *miNextImage, *miPreviousImage, *miFirstFile, *miLastFile, *miRandomFile,
      *miRefresh, *miZoomIn, *miZoomOut, *miOriginalSize;
  TMenuItem *mnuTools, *miEmail, *miFTPImage, *miZip, *miLaunchLumora, *miQuadrin, *miManageAssociations;
  TMenuItem *mnuHelp, *miKeyboardShortcuts, *miHelpOnline, *miAbout;
  TImageList* ilActive;
  TToolBar* ToolBar1;
  TToolButton *tbOpen, *tbSaveAs, *tbPrevious, *tbNext, *tbEmail, *tbFTP, *tbZip, *tbQuadrin, *tbKeyCommands,
      *tbLumora;
  TPanel* pnlBannerHost;
  TImage* imgBanner;
  TRaster* Raster1;
  // A GIF of two frames or more plays here; RasterMView1 counts its frames.
  TImage* imgGif;
  TRasterMView* RasterMView1;
  TRasterMIO* RasterMIO1;
  TFileListBox* flbCurrentDir;
  TOpenRasterDialog* dlgOpen;
  TSaveRasterDialog* dlgSave;
  TTimer* timerImg;
  // Shown while a long edit runs, with its progress.
  TStatusBar* StatusBar1;

  // --- state
  const std::string& CurrentFile() const { return currentFile_; }
  const std::string& CurrentFolder() const { return currentFolder_; }
  const TStringList& FolderFiles() const { return folderFiles_; }
  // The picture shown is the current file's: its load succeeded. Until then
  // nothing may save, print or edit it.
  bool ImageLoaded() const { return imageLoaded_; }
  bool AnimationShown() const;

  // --- opening and walking
  // Every open goes through here; a load failure leaves by exception.
  void OpenImageFile(const std::string& Path);
  void ScanCurrentFolder();
  void StepFile(bool Forward);
  void GotoFileIndex(int32_t Index);
  void DeleteCurrentFile();

  // --- fitting
  void FitFormToImage();
  void KeepInWorkArea();
  void UpdateScrollBars();

  // --- settings
  void RestoreFormPosition();
  void SaveFormPosition();

  // --- second starts and drops
  void HandleInstanceMessage(const std::string& Text);
  void OpenAndRaise(const std::string& Path);
  void RestoreAndRaise();

  // --- commands
  void UpdateMenus();
  void ZoomStep(bool In);
  // Runs an edit of the picture with its progress in the status bar.
  void RunWithProgress(const std::function<void()>& Work);
  // The filter the Resample dialog offers: the one chosen last.
  int ResampleFilterIndex = 3;

  // The program folder, ending in '/'; the settings file and the sample.
  static std::string AppPath();
  static std::string SettingsFile();
  static std::string SampleFile();

protected:
  void WndProc(TMessage& Message) override;

private:
  // viewerform_handover.cpp
  void WMDropFiles(TMessage& Message);

  // viewerform_layout.cpp
  void CreateComponents();
  void CreateToolBar();

  // viewerform_menus.cpp
  void CreateMenus();
  void CreateCommands();

  // viewerform.cpp
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormResize(TObject* Sender);
  void timerImgTimer(TObject* Sender);
  void OpenAtStart();

  // viewerform_open.cpp
  void LoadImage(const std::string& Path);
  void ShowNoImage();
  std::string ListedPath(int32_t Index) const;

  // viewerform_animation.cpp
  void CreateAnimationComponents();
  void ShowLoadedImage(const std::string& Path);
  void HideAnimation();
  // Optimised, then GIF data whatever the name's extension.
  void SaveAnimation(const std::string& FileName);

  // viewerform_fit.cpp
  void Raster1ViewChange(TObject* Sender, int Change);
  int BarWidth(bool LastCaseWholeWidth);
  void FitViewToImage();
  void FitViewAfterEdit(const std::function<void()>& Edit);

  // viewerform_progress.cpp
  void CreateStatusBar();
  void ShowProgress(int Percent);
  void EndProgress();

  // viewerform_commands.cpp
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void OpenFromDialog();
  void SaveImage();
  void SaveAsFromDialog();
  void LaunchBrowser();
  void OpenInQuadrin();
  void PrintImage();
  void ShowImageInfo();
  bool Still() const;

  // viewerform_share.cpp: the picture passed on by e-mail, FTP or as an archive.
  void EmailImage(const std::string& FileName);
  void UploadImage(const std::string& FileName);
  void ZipImage();

  std::string currentFile_, currentFolder_, startFile_;
  TStringList folderFiles_;
  int32_t fileIndex_ = -1;
  bool imageLoaded_ = false;
  // The picture shown differs from what its file holds: it was edited since
  // it was loaded or last saved.
  bool pictureChanged_ = false;
  int shownPercent_ = -1;
};
