// TfrmViewer: the command table and the menus made from it; the tool bar
// takes its buttons in viewerform_layout.cpp.

#include "appcore/associateform.h"
#include "appcore/commandtable.h"
#include "appcore/shellhelpers.h"
#include "appcore/weblinks.h"
#include "imaging/views/raster.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/controls/actions.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/window/keys.h"
#include "viewer/aboutform.h"
#include "viewer/folderwalk.h"
#include "viewer/keyboardform.h"
#include "viewer/resizeform.h"
#include "viewer/viewerassociate.h"
#include "viewer/viewerform.h"
#include "viewer/viewerglyphs.h"
#include "platform/gui/dialogs/messagedlg.h"

namespace {

// Without a Shift the key works alone: Key('O') is the plain letter O. Letters must be given as
// capitals, because a letter's virtual key code equals its capital's character code.
TShortCut Key(uint16_t Key, TShiftState Shift = {}) { return ShortCut(Key, Shift); }

// Pages of the processing preview dialog: contrast, HSV, HSL, RGB and
// equalization; user filter, bump map, lens and wave.
constexpr uint16_t kEnhanceColorPages = 94, kSpecialEffectPages = 928;

}  // namespace

// The top menus and ActionList1 must exist before CreateCommands, whose table takes the menu
// pointers by value. The handlers are wrapped after that, once the items and their actions are
// there. Running the wrapping loop twice would nest the handlers and update the menu twice for one
// command.
void TfrmViewer::CreateMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();
  // Opening a menu updates its commands' states.
  const TNotifyEvent update = [](TObject* Sender) { static_cast<TMenuItem*>(Sender)->UpdateActions(); };
  mnuFile = AddMenuItem(this, bar, "&File", 0, 0, update);
  mnuEdit = AddMenuItem(this, bar, "&Edit", 0, 0, update);
  mnuView = AddMenuItem(this, bar, "&View", 0, 0, update);
  mnuTools = AddMenuItem(this, bar, "&Tools", 0, 0, update);
  // No update handler here, and the loop below leaves this menu out: its commands have no Enabled
  // condition. One that gets such a condition needs both.
  mnuHelp = AddMenuItem(this, bar, "&Help");
  ActionList1 = new TActionList(this);
  CreateCommands();
  // A command of a menu that updates also updates it before it runs, whether
  // from the menu, its shortcut or its tool button.
  for (TMenuItem* menu : {mnuFile, mnuEdit, mnuView, mnuTools})
    for (int i = 0; i < menu->Count(); ++i)
      if (TAction* action = menu->Items(i)->Action())
        action->OnExecute = [menu, run = action->OnExecute](TObject* Sender) {
          // A shortcut or a tool button can run a command whose menu was not opened since the last
          // change, so its states may be out of date. The whole menu is updated, not just this one
          // command.
          menu->UpdateActions();
          // The old handler was copied into run before the assignment replaced it. It is called
          // whatever the update found, so a command that needs a picture or a file has to test for
          // it itself.
          if (run) run(Sender);
        };
  SetMenu(MainMenu1);
}

// The small functions at the top come in two kinds. hasFile, still, loaded and selected answer
// whether a command is enabled; edit, change, turn and onFile wrap the work and repeat the needed
// test when it runs. They are copied into the handlers that outlive this method, so they may
// capture this and each other by value, but no local by reference.
void TfrmViewer::CreateCommands() {
  // Stays true after a failed load, because LoadImage leaves the file current. So Next, Previous
  // and Re-Open still work on a file that can't be shown.
  const auto hasFile = [this] { return !currentFile_.empty(); };
  const auto still = [this] { return Still(); };
  // The file's own picture, still or playing.
  const auto loaded = [this] { return !currentFile_.empty() && imageLoaded_; };
  // Still() is asked first, so the selection counts only while there is a picture to edit.
  const auto selected = [this] { return Still() && Raster1->HasSelection(); };
  // An edit of the picture shown, its progress in the status bar; nothing
  // while there is none.
  const auto edit = [this](std::function<void()> Run) {
    // Still() is tested each time the command runs, not when the table is built. RunWithProgress
    // takes the progress handler off and hides the status bar afterwards, even when Run throws.
    return [this, Run] {
      if (Still()) RunWithProgress(Run);
    };
  };
  // An edit that may change the picture; Run answers whether it did (an
  // edit that fails part way counts as one), and the picture then differs
  // from its file.
  const auto change = [this, edit](std::function<bool()> Run) {
    // The result passes through edit, so without a still picture neither Run nor the marking takes
    // place. The mark is only ever set here; a successful LoadImage clears it.
    return edit([this, Run] {
      // Starts as true so that an exception from Run, which skips the assignment below, still
      // marks the picture as changed.
      bool changed = true;
      // Declared after changed, which it holds by reference, so it runs while that variable still
      // exists.
      TScopeExit mark{[this, &changed] {
        if (changed) pictureChanged_ = true;
      }};
      // Only a normal return can bring this to false, for example Undo with nothing to undo. A
      // mark left by an earlier edit then stays.
      changed = Run();
    });
  };
  // A turn refits the window around the turned picture.
  const auto turn = [this](int Angle) {
    // The angle counts counterclockwise: Rotate Left passes 90 and Rotate Right -90.
    return [this, Angle] {
      Raster1->Rotate(Angle, false);
      // After the turn, because a quarter turn swaps the picture's width and height.
      FitFormToImage();
      // There is no way to cancel a turn, so it always counts as a change.
      return true;
    };
  };
  // A command on the current file; nothing without one.
  const auto onFile = [this](std::function<void()> Run) {
    // For commands that need just the file on disk, such as e-mail, FTP and zip. They work on the
    // saved file, so edits not yet saved are not in what they pass on.
    return [this, Run] {
      if (!currentFile_.empty()) Run();
    };
  };

  // Entries stand in menu order, with MenuLine between groups. Menu names the parent and the field
  // that receives the item; Button does the same for the tool bar. One letter may serve several
  // commands through its modifiers: R turns right and Shift+R reopens, so check a new shortcut
  // against the whole table. Last File passes -1 for an empty folder list, which GotoFileIndex
  // refuses. Delete has no wrapper, because DeleteCurrentFile itself tests that the file exists.
  MakeCommands(this, *ActionList1, {
    {.Caption = "&Open...", .Tag = 1002, .ShortCut = Key('O'), .Execute = [this] { OpenFromDialog(); },
     .Menu = {mnuFile, &miOpen}, .Button = {&tbOpen, vgOpen, "Open"}},
    {.Caption = "&Re-Open", .Tag = 1003, .ShortCut = Key('R', ssShift),
     .Execute = onFile([this] { OpenImageFile(currentFile_); }), .Enabled = hasFile, .Menu = {mnuFile, &miReOpen}},
    MenuLine(mnuFile),
    {.Caption = "&Save", .Tag = 1005, .ShortCut = Key('S', ssCtrl), .Execute = edit([this] { SaveImage(); }),
     .Enabled = still, .Menu = {mnuFile, &miSave}},
    // Saving under another name needs the file's own picture as much as Save does.
    {.Caption = "Save &As...", .Tag = 1006, .ShortCut = Key('S', TShiftState(ssCtrl) | ssAlt),
     .Execute = [this, loaded] { if (loaded()) SaveAsFromDialog(); }, .Enabled = loaded, .Menu = {mnuFile, &miSaveAs},
     .Button = {&tbSaveAs, vgSaveAs, "Save As..."}},
    MenuLine(mnuFile),
    {.Caption = "&Print", .Execute = [this] { if (Still()) PrintImage(); }, .Enabled = still, .Menu = {mnuFile, &miPrint}},
    MenuLine(mnuFile),
    {.Caption = "E&xit", .Tag = 1001, .Execute = [this] { Close(); }, .Menu = {mnuFile, &miExit}},

    {.Caption = "&Undo", .Tag = 2001, .ShortCut = Key('Z', ssCtrl),
     .Execute = change([this] {
       // Answering false keeps the picture from being marked as changed when nothing was undone.
       if (!Raster1->CanUndo()) return false;
       FitViewAfterEdit([this] { Raster1->Undo(); });
       // An undo counts as a change as well, even if it brings back the picture as it was loaded.
       return true;
     }),
     .Enabled = [this] { return Still() && Raster1->CanUndo(); }, .Menu = {mnuEdit, &miUndo}},
    MenuLine(mnuEdit),
    {.Caption = "Crop Selection", .Tag = 2002, .ShortCut = Key('Y', ssCtrl),
     .Execute = change([this] {
       // Enabled asks the same, but the handler runs whatever the state of the menu item, so the
       // test is needed here too.
       if (!Raster1->HasSelection()) return false;
       // The crop is handed over to be run inside FitViewAfterEdit, as Undo and Original Size are,
       // because it changes the size of the picture.
       FitViewAfterEdit([this] { Raster1->Crop(); });
       return true;
     }),
     .Enabled = selected, .Menu = {mnuEdit, &miCrop}},
    {.Caption = "Deselect Selection", .Tag = 2004,
     .Execute = edit([this] { if (Raster1->HasSelection()) Raster1->Deselect(); }), .Enabled = selected,
     .Menu = {mnuEdit, &miDeselect}},
    MenuLine(mnuEdit),
    {.Caption = "&Copy", .Tag = 2005, .ShortCut = Key('C', ssCtrl), .Execute = edit([this] {
       // A selection limits the copy to that part; without one the whole picture is copied.
       // Copying goes through edit and not change, since the picture stays as it is.
       if (Raster1->HasSelection()) Raster1->CopySelectionToClipboard();
       else Raster1->CopyToClipboard();
     }),
     .Enabled = still, .Menu = {mnuEdit, &miCopy}},
    {.Caption = "Cu&t", .Tag = 2003, .ShortCut = Key('X', ssCtrl),
     .Execute = change([this] {
       // Unlike Copy, Cut does not fall back on the whole picture: without a selection it does
       // nothing and marks nothing.
       if (!Raster1->HasSelection()) return false;
       Raster1->CutSelectionToClipboard();
       return true;
     }),
     .Enabled = selected, .Menu = {mnuEdit, &miCutSel}},
    {.Caption = "&Delete", .Tag = 2006, .ShortCut = Key(VK_DELETE), .Execute = [this] { DeleteCurrentFile(); },
     .Enabled = still, .Menu = {mnuEdit, &miDelete}},
    MenuLine(mnuEdit),
    {.Caption = "Resize", .Tag = 2007, .Execute = change([this] { return ResizeViewerImage(*this, false); }),
     .Enabled = still, .Menu = {mnuEdit, &miResize}},
    {.Caption = "Resample", .Tag = 2008, .Execute = change([this] { return ResizeViewerImage(*this, true); }),
     .Enabled = still, .Menu = {mnuEdit, &miResample}},
    MenuLine(mnuEdit),
    {.Caption = "Rotate &Left", .Tag = 3002, .ShortCut = Key('L'), .Execute = change(turn(90)),
     .Enabled = still, .Menu = {mnuEdit, &miRotateLeft}},
    {.Caption = "Rotate &Right", .Tag = 3003, .ShortCut = Key('R'), .Execute = change(turn(-90)),
     .Enabled = still, .Menu = {mnuEdit, &miRotateRight}},
    {.Caption = "Flip &Vertical", .Tag = 3004, .ShortCut = Key('V'), .Execute = change([this] { return Raster1->Flip(1), true; }),
     .Enabled = still, .Menu = {mnuEdit, &miFilpVertical}},
    {.Caption = "Flip &Horizontal", .Tag = 3005, .ShortCut = Key('H'), .Execute = change([this] { return Raster1->Flip(0), true; }),
     .Enabled = still, .Menu = {mnuEdit, &miFlipHorizontal}},
    MenuLine(mnuEdit),
    {.Caption = "Convert to &Greyscale", .Tag = 3006, .ShortCut = Key('G'),
     .Execute = change([this] { return Raster1->ConvertToGray(), true; }), .Enabled = still, .Menu = {mnuEdit, &miGreyscale}},
    {.Caption = "&Negative", .Tag = 3007, .ShortCut = Key('N'), .Execute = change([this] { return Raster1->Negative(), true; }),
     .Enabled = still, .Menu = {mnuEdit, &miNegative}},
    {.Caption = "&Enhance Colors...", .Tag = 3008, .ShortCut = Key('G', ssCtrl),
     .Execute = change([this] { return Raster1->ShowPreviewsDialog(kEnhanceColorPages); }), .Enabled = still,
     .Menu = {mnuEdit, &miEnhanceColors}},
    {.Caption = "&Special Effects...", .Tag = 3009, .ShortCut = Key('X'),
     .Execute = change([this] { return Raster1->ShowPreviewsDialog(kSpecialEffectPages); }), .Enabled = still,
     .Menu = {mnuEdit, &miEffects}},

    // The facts are the loaded picture's: a failed load has none.
    {.Caption = "Information...", .Tag = 3001, .ShortCut = Key('I'),
     .Execute = [this, loaded] { if (loaded()) ShowImageInfo(); }, .Enabled = hasFile,
     .Menu = {mnuView, &miInformation}},
    MenuLine(mnuView),
    {.Caption = "&Next File in Directory", .Tag = 5001, .ShortCut = Key(VK_SPACE), .Execute = [this] { StepFile(true); },
     .Enabled = hasFile, .Menu = {mnuView, &miNextImage}, .Button = {&tbNext, vgNext, "Next File In Directory"}},
    {.Caption = "&Previous Image in Directory", .Tag = 5002, .ShortCut = Key(VK_BACK),
     .Execute = [this] { StepFile(false); }, .Enabled = hasFile, .Menu = {mnuView, &miPreviousImage},
     .Button = {&tbPrevious, vgPrevious, "Previous File In Directory"}},
    {.Caption = "Fir&st File in Directory", .Tag = 5003, .ShortCut = Key('F', ssCtrl),
     .Execute = [this] { GotoFileIndex(0); }, .Enabled = hasFile, .Menu = {mnuView, &miFirstFile}},
    {.Caption = "&Last File in Directory", .Tag = 5004, .ShortCut = Key('L', ssCtrl),
     .Execute = [this] { GotoFileIndex(folderFiles_.Count() - 1); }, .Enabled = hasFile,
     .Menu = {mnuView, &miLastFile}},
    {.Caption = "&Random File in Directory", .Tag = 5005, .ShortCut = Key('M', ssCtrl),
     .Execute = [this] { GotoFileIndex(RandomFileIndex(folderFiles_.Count())); }, .Enabled = hasFile,
     .Menu = {mnuView, &miRandomFile}},
    {.Caption = "Refres&h", .Tag = 5006, .ShortCut = Key(VK_F5), .Execute = [this] { Raster1->Repaint(); },
     .Enabled = still, .Menu = {mnuView, &miRefresh}},
    MenuLine(mnuView),
    {.Caption = "&Zoom In", .Tag = 5007, .ShortCut = Key(VK_OEM_PLUS), .Execute = [this] { ZoomStep(true); },
     .Enabled = still, .Menu = {mnuView, &miZoomIn}},
    {.Caption = "Zoom &Out", .Tag = 5008, .ShortCut = Key(VK_OEM_MINUS), .Execute = [this] { ZoomStep(false); },
     .Enabled = still, .Menu = {mnuView, &miZoomOut}},
    {.Caption = "Original S&ize", .Tag = 5009, .ShortCut = Key('H', ssCtrl),
     .Execute = edit([this] { FitViewAfterEdit([this] { Raster1->SetZoom(100); }); }), .Enabled = still,
     .Menu = {mnuView, &miOriginalSize}},

    {.Caption = "&E-Mail Image...", .Tag = 7001, .ShortCut = Key('E'),
     .Execute = onFile([this] { EmailImage(currentFile_); }), .Enabled = hasFile,
     .Menu = {mnuTools, &miEmail}, .Button = {&tbEmail, vgEmail, "E-Mail Image"}},
    {.Caption = "&FTP Image...", .Tag = 7002, .ShortCut = Key('F'),
     .Execute = onFile([this] { UploadImage(currentFile_); }), .Enabled = hasFile,
     .Menu = {mnuTools, &miFTPImage}, .Button = {&tbFTP, vgFtp, "FTP Image Upload"}},
    {.Caption = "&Zip Image...", .Tag = 7003, .ShortCut = Key('Z'), .Execute = onFile([this] { ZipImage(); }),
     .Enabled = hasFile,
     .Menu = {mnuTools, &miZip}, .Button = {&tbZip, vgZip, "Zip Image"}},
    MenuLine(mnuTools),
    {.Caption = "&Launch Lumora", .Tag = 7004, .ShortCut = Key('P'), .Execute = [this] { LaunchBrowser(); },
     .Menu = {mnuTools, &miLaunchLumora}, .Button = {&tbLumora, vgLumora, "Launch Lumora"}},
    {.Caption = "&Quadrin...", .Tag = 7006, .Execute = onFile([this] { OpenInQuadrin(); }), .Enabled = hasFile,
     .Menu = {mnuTools, &miQuadrin}, .Button = {&tbQuadrin, vgQuadrin, "Open Image in Quadrin"}},
    MenuLine(mnuTools),
    {.Caption = "Manage &Associations...", .Tag = 7005,
     .Execute = [] { ShowAssociateDialog(ViewerProgramPath(), AppPath() + "associate.ini"); },
     .Menu = {mnuTools, &miManageAssociations}},

    {.Caption = "Keyboard Shortcuts...", .Tag = 6001, .Execute = [this] { ShowKeyboardShortcuts(this); },
     .Menu = {mnuHelp, &miKeyboardShortcuts},
     .Button = {&tbKeyCommands, vgKeyboard, "Keyboard Shortcuts"}},
    MenuLine(mnuHelp),
    {.Caption = "Help Online", .Execute = [] { OpenDocument(kHelpUrl, 0); }, .Menu = {mnuHelp, &miHelpOnline}},
    {.Caption = "&About...", .Execute = [] { ShowAboutViewer(); }, .Menu = {mnuHelp, &miAbout}},
  });
}
