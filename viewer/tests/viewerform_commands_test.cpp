// The main window's commands: keys, editing, saving under another name and
// starting the other programs.

#include <sys/stat.h>

#include <filesystem>

#include <QFileDialog>
#include <QTimer>

#include "appcore/instancemanager.h"
#include "imaging/base/tests/bitmappixels.h"
#include "imaging/dialogs/previews.h"
#include "mail/advertisingfooter.h"
#include "mail/tests/emailcommandtest.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/toolbar.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/tests/menutestutil.h"
#include "viewer/tests/viewertestutil.h"
#include "zip/tests/zipcommandtest.h"

namespace {

using namespace viewertest;
using testsupport::ReadFile;

// Every command in its places: captions, shortcuts, Tags and lines of the
// menus, hints, Tags and pictures of the tool bar.
TEST_F(ViewerTest, MenusAndToolBarShowEachCommandWhereItBelongs) {
  using V = std::vector<std::string>;
  // In the outline two spaces stand for one menu level, a tab comes before the shortcut, # before
  // the Tag and, on the tool bar, @ before the picture's index. The lists are compared whole, so
  // adding, moving or renaming an item means changing them here. A button and its menu item carry
  // the same Tag, as 1002 for Open.
  TfrmViewer& f = Start();
  EXPECT_EQ(menutest::Outline(*f.MainMenu1->Items()),
            (V{"&File",
               "  &Open...\tO #1002",
               "  &Re-Open\tShift+R #1003",
               "  -",
               "  &Save\tCtrl+S #1005",
               "  Save &As...\tCtrl+Alt+S #1006",
               "  -",
               "  &Print",
               "  -",
               "  E&xit #1001",
               "&Edit",
               "  &Undo\tCtrl+Z #2001",
               "  -",
               "  Crop Selection\tCtrl+Y #2002",
               "  Deselect Selection #2004",
               "  -",
               "  &Copy\tCtrl+C #2005",
               "  Cu&t\tCtrl+X #2003",
               "  &Delete\tDel #2006",
               "  -",
               "  Resize #2007",
               "  Resample #2008",
               "  -",
               "  Rotate &Left\tL #3002",
               "  Rotate &Right\tR #3003",
               "  Flip &Vertical\tV #3004",
               "  Flip &Horizontal\tH #3005",
               "  -",
               "  Convert to &Greyscale\tG #3006",
               "  &Negative\tN #3007",
               "  &Enhance Colors...\tCtrl+G #3008",
               "  &Special Effects...\tX #3009",
               "&View",
               "  Information...\tI #3001",
               "  -",
               "  &Next File in Directory\tSpace #5001",
               "  &Previous Image in Directory\tBkSp #5002",
               "  Fir&st File in Directory\tCtrl+F #5003",
               "  &Last File in Directory\tCtrl+L #5004",
               "  &Random File in Directory\tCtrl+M #5005",
               "  Refres&h\tF5 #5006",
               "  -",
               "  &Zoom In\t= #5007",
               "  Zoom &Out\t- #5008",
               "  Original S&ize\tCtrl+H #5009",
               "&Tools",
               "  &E-Mail Image...\tE #7001",
               "  &FTP Image...\tF #7002",
               "  &Zip Image...\tZ #7003",
               "  -",
               "  &Launch Lumora\tP #7004",
               "  &Quadrin... #7006",
               "  -",
               "  Manage &Associations... #7005",
               "&Help",
               "  Keyboard Shortcuts... #6001",
               "  -",
               "  Help Online",
               "  &About..."}));
  EXPECT_EQ(menutest::Outline(*f.ToolBar1),
            (V{"Open #1002 @0", "Save As... #1006 @1", "|", "Previous File In Directory #5002 @2",
               "Next File In Directory #5001 @3", "|", "E-Mail Image #7001 @4", "FTP Image Upload #7002 @5",
               "Zip Image #7003 @6", "Open Image in Quadrin #7006 @7", "|", "Keyboard Shortcuts #6001 @8",
               "Launch Lumora #7004 @9"}));
}

// The tool buttons and their menu items are one command each: without a
// file both are off, and the menu that holds them brings both back.
TEST_F(ViewerTest, AToolButtonFollowsItsMenuItem) {
  // Without a picture the buttons that need a file are off, while Open and Launch Lumora need none
  // and stay on.
  TfrmViewer& f = Start();
  for (TToolButton* button : {f.tbSaveAs, f.tbPrevious, f.tbNext, f.tbEmail, f.tbFTP, f.tbZip, f.tbQuadrin})
    EXPECT_FALSE(button->Enabled()) << button->Hint();
  EXPECT_TRUE(f.tbOpen->Enabled());
  EXPECT_TRUE(f.tbLumora->Enabled());
  // Emptied here so that the check below sees only a box the click itself brings up.
  boxes.clear();
  f.tbEmail->Click();
  EXPECT_TRUE(boxes.empty()) << "a disabled button does nothing";

  const std::string picture = Picture("a.png", "-size 20x20 xc:red");
  f.OpenImageFile(picture);
  for (TToolButton* button : {f.tbSaveAs, f.tbPrevious, f.tbNext, f.tbEmail, f.tbFTP, f.tbZip, f.tbQuadrin})
    EXPECT_TRUE(button->Enabled()) << button->Hint();
  // The click runs inside the helper, which returns what the e-mail dialog was given. The
  // attachments are a list with a line end after each path, hence the "\n" after a single file.
  const auto dialog = RunEmailCommand([&] { f.tbEmail->Click(); });
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Attachments, picture + "\n");
  EXPECT_EQ(dialog->Signature, AdvertisingFooter());
  EXPECT_EQ(dialog->AdvertisementURL, "https://www.tavrin-hosting.example/cgi-bin/t/swinlink.cgi?045");
}

TEST_F(ViewerTest, ZoomStepsByTenAndStopsAtTen) {
  TfrmViewer& f = Start({Picture("a.png", "-size 40x30 xc:red")});
  // Shift turns the Left arrow from a step through the folder into a zoom step, here from 100 to
  // 110.
  formtest::PressKey(*f.Window(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(f.Raster1->Zoom(), 110);
  EXPECT_EQ(f.Raster1->Width(), f.Raster1->ZoomedWidth()) << "the window follows the zoom";
  // A full step down from 15 would give 5. The zoom is expected to land on 10 instead of staying
  // at 15, and a further step from 10 changes nothing.
  f.Raster1->SetZoom(15);
  f.miZoomOut->Click();
  EXPECT_EQ(f.Raster1->Zoom(), 10);
  formtest::PressKey(*f.Window(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(f.Raster1->Zoom(), 10);
  EXPECT_EQ(Caption(), "a.png - Tavrin Glimra") << "with Shift the arrows do not walk";
  f.miOriginalSize->Click();
  EXPECT_EQ(f.Raster1->Zoom(), 100);
}

// One key has two meanings, told apart by whether a selection exists: the first press only removes
// it and leaves the window open, and the second finds none and closes the window.
TEST_F(ViewerTest, EscapeRemovesTheSelectionFirstThenCloses) {
  TfrmViewer& f = Start({Picture("a.png", "-size 40x30 xc:red")});
  f.Raster1->SelectRect(2, 2, 20, 20);
  ASSERT_TRUE(f.Raster1->HasSelection());
  formtest::PressKey(*f.Window(), Qt::Key_Escape);
  EXPECT_FALSE(f.Raster1->HasSelection());
  EXPECT_TRUE(f.Visible());
  formtest::PressKey(*f.Window(), Qt::Key_Escape);
  EXPECT_FALSE(f.Visible());
}

TEST_F(ViewerTest, EditsWorkOnTheShownPictureAndRefitTheWindow) {
  TfrmViewer& f = Start({Picture("a.png", "-size 200x100 xc:red")});
  formtest::PressKey(*f.Window(), Qt::Key_L);
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 100);
  // Turned left, the 200x100 picture is 100x200, and the control is one pixel larger than the
  // picture it shows, so its height is 201. The crop below gives 51 for a width of 50 in the same
  // way.
  EXPECT_EQ(f.Raster1->Height(), 201);
  // The selection is now given in pixels of the bitmap, not of the screen. Both corners belong to
  // it, so 0 to 49 is 50 columns.
  f.Raster1->SetSelectionBase(iesbBitmap);
  f.Raster1->SelectRect(0, 0, 49, 29);
  formtest::PressKey(*f.Window(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 50);
  EXPECT_EQ(f.Raster1->Width(), 51);
  formtest::PressKey(*f.Window(), Qt::Key_Z, Qt::ControlModifier);
  // Undo takes back the crop alone: the width returns to the 100 of the turned picture, not to the
  // 200 of the file.
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 100);
  formtest::PressKey(*f.Window(), Qt::Key_N);
  EXPECT_EQ(f.Raster1->Bitmap().Canvas().Pixels(3, 3), clAqua);
}

// The undo copy is the picture before an edit of this file: after a step to
// another file or a hand-over, Undo and Save never bring it over that file.
TEST_F(ViewerTest, OpeningAnotherFileEmptiesTheUndoCopy) {
  // The two pictures have the same size and differ in colour, so a copy of a.jpg brought over
  // b.jpg shows up as red even where the width of 40 would match.
  const std::string a = Picture("a.jpg", "-size 40x30 xc:red"), b = Picture("b.jpg", "-size 40x30 xc:blue");
  TfrmViewer& f = Start({a});
  formtest::PressKey(*f.Window(), Qt::Key_R);
  ASSERT_TRUE(f.Raster1->CanUndo());
  formtest::PressKey(*f.Window(), Qt::Key_Space);
  ASSERT_EQ(f.CurrentFile(), b);
  f.UpdateMenus();
  EXPECT_FALSE(f.miUndo->Enabled());
  // The keys are pressed although the menu item is off, because a shortcut must not reach the old
  // undo copy either. With nothing edited in b.jpg, the save that follows has nothing to write.
  formtest::PressKey(*f.Window(), Qt::Key_Z, Qt::ControlModifier);
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Near(ShownPixel(5, 5), 0, 0, 255));
  const testsupport::Image saved = testsupport::ReferenceDecode(b);
  ASSERT_EQ(saved.width, 40) << "b.jpg keeps its own picture";
  EXPECT_TRUE(Near(QColor(saved.rgb[0], saved.rgb[1], saved.rgb[2]), 0, 0, 255));

  // A new edit fills the undo copy again, so the hand-over below has something to drop.
  formtest::PressKey(*f.Window(), Qt::Key_R);
  ASSERT_TRUE(f.Raster1->CanUndo());
  // This plays the part of a second start within one process: the path is put where a handed-over
  // one arrives, and the notification is then called by hand.
  InstanceManagerViewer.InstanceText = a;
  InstanceManagerViewer.InstanceNotify();
  f.UpdateMenus();
  EXPECT_FALSE(f.miUndo->Enabled()) << "after a hand-over";
  EXPECT_FALSE(f.Raster1->CanUndo());
}

TEST_F(ViewerTest, SaveAsWritesTheFormatOfTheNewNameAndShowsTheNewFile) {
  TfrmViewer& f = Start({Picture("a.jpg", "-size 40x30 xc:red")});
  const std::string png = pictures.File("copy.png");
  int filterIndex = 0;
  // The hook answers in place of the dialog: true stands for OK with the name set, false for
  // Cancel. It belongs to the class and refers to local variables here, so it is taken away again
  // before they go out of scope.
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    filterIndex = Dialog.FilterIndex();
    Dialog.SetFileName(png);
    return true;
  });
  f.tbSaveAs->Click();
  TOpenDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(filterIndex, 1) << "the dialog starts at the JPEG filter";
  // A PNG file has the letters PNG in its second to fourth byte, so this proves the format
  // followed the new name and not the JPEG that was open.
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
  EXPECT_EQ(f.CurrentFile(), png);
  EXPECT_EQ(Caption(), "copy.png - Tavrin Glimra");
}

TEST_F(ViewerTest, SaveOfAFormatTheViewerDoesNotWriteAsksForANewNameAndKeepsTheOriginal) {
  const std::string ico = Picture("i.ico", "-size 16x16 xc:red");
  std::string cur = ReadFile(ico);
  cur[2] = 2;  // the same picture as a cursor
  testsupport::WriteFile(pictures.File("c.cur"), cur);
  for (const auto& [name, proposedName] : {std::pair<std::string, std::string>{"i.ico", "i.bmp"}, {"c.cur", "c.bmp"}}) {
    SCOPED_TRACE(name);
    const std::string original = pictures.File(name);
    const std::string bytes = ReadFile(original);
    TfrmViewer& f = Start({original});
    std::string proposed;
    int filterIndex = 0, dialogs = 0;
    std::string chosen;
    // While chosen is empty the hook cancels, so the first Save only records what the dialog
    // proposed. Once a name is set, the same hook accepts it.
    TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
      ++dialogs;
      proposed = Dialog.FileName();
      filterIndex = Dialog.FilterIndex();
      if (chosen.empty()) return false;
      Dialog.SetFileName(chosen);
      return true;
    });
    formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 0) << "nothing to save before an edit";
    formtest::PressKey(*f.Window(), Qt::Key_N);
    formtest::PressKey(*f.Window(), Qt::Key_N);  // the picture as it was, but edited
    formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1) << "Save opens the Save As dialog";
    EXPECT_EQ(proposed, proposedName);
    EXPECT_EQ(filterIndex, 3) << "BMP, what a save of it writes";
    EXPECT_EQ(ReadFile(original), bytes);

    // Choosing the original name again writes BMP beside it, never over it,
    // and over a file of that name only when the user says so.
    chosen = original;
    // The older file makes the name with .bmp added, such as i.ico.bmp, a taken one, so the
    // question about replacing it has to come.
    testsupport::WriteFile(original + ".bmp", "an older file");
    answer = IDYES;
    // The cancelled dialog left the edit unsaved, so the same key opens Save As a second time.
    formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
    TOpenDialog::SetExecuteHook(nullptr);
    EXPECT_EQ(LastBox(), name + ".bmp already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadFile(original), bytes);
    EXPECT_EQ(ReadFile(original + ".bmp").substr(0, 2), "BM");
    EXPECT_EQ(f.CurrentFile(), original + ".bmp");
  }
}

// Transparency, 16-bit samples or a second page would be lost: Save opens
// Save As on the file's own name, and the real dialog asks before it lets
// that name be written over.
TEST_F(ViewerTest, SaveOfAFileHoldingMoreThanTheSaveWritesBackGoesThroughSaveAs) {
  // Each file is in a format the viewer can write but holds something a save would drop: an alpha
  // channel, 16-bit samples or a second page.
  for (const auto& [name, arguments] : {std::pair<std::string, std::string>{"alpha.png", "xc:none -fill red -draw "
                                                                                         "'circle 20,15 20,5'"},
                                        {"deep.png", "gradient:red-blue -depth 16"},
                                        {"pages.tif", "xc:red xc:blue -depth 8"}}) {
    SCOPED_TRACE(name);
    const std::string path = Picture(name, "-size 40x30 " + arguments);
    const std::string bytes = ReadFile(path);
    TfrmViewer& f = Start({path});
    std::string proposed;
    TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
      proposed = Dialog.FileName();
      return false;
    });
    // The flip is there only to give Save something to write, since an unchanged picture opens no
    // dialog.
    formtest::PressKey(*f.Window(), Qt::Key_H);
    formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
    TOpenDialog::SetExecuteHook(nullptr);
    // The proposed name keeps its ending, unlike that of an icon or cursor, because the format
    // itself can be written.
    EXPECT_EQ(proposed, name);
    EXPECT_EQ(ReadFile(path), bytes);
  }

  // The cancelled dialog left alpha.png as it was, so it serves again, this time with no hook in
  // place and the real dialog opening.
  const std::string alpha = pictures.File("alpha.png"), bytes = ReadFile(alpha);
  TfrmViewer& f = Start({alpha});
  formtest::PressKey(*f.Window(), Qt::Key_H);
  answer = IDNO;
  // The key press below does not return while the dialog is open, so the steps that work the
  // dialog are queued first and run from its own event loop.
  QTimer::singleShot(0, [] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(controltest::PumpUntil(
        [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; }));
    // QFileDialog declares accept() protected, so the call goes through QDialog, where it is
    // public. As the method is virtual, the file dialog's own version still runs, with its
    // question about replacing the file.
    static_cast<QDialog*>(dialog)->accept();  // the name it shows: the file's own
    // After the answer No the dialog stays open, and without this call the key press would not
    // return.
    dialog->reject();
  });
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(LastBox(), "alpha.png already exists.\nDo you want to replace it?");
  EXPECT_EQ(ReadFile(alpha), bytes);
}

TEST_F(ViewerTest, SaveOfAWritableFormatWritesOverTheFileWithoutADialog) {
  const std::string png = Picture("a.png", "-size 40x30 xc:red");
  TfrmViewer& f = Start({png});
  int dialogs = 0;
  // Counts the call and then cancels, so a dialog opened by mistake would fail the count and also
  // leave the file unsaved.
  TOpenDialog::SetExecuteHook([&](TOpenDialog&) { return ++dialogs, false; });
  formtest::PressKey(*f.Window(), Qt::Key_L);  // an edit to save
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  TOpenDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(dialogs, 0);
  // Turning 40x30 gives 30x40, so a width of 30 in the file shows that the edit reached the disk.
  EXPECT_EQ(testsupport::ReferenceDecode(png).width, 30) << "the turned picture was saved";
}

// Writing a picture the file already holds would only lose detail to the
// JPEG coding: Save writes once there is an edit, and once only.
TEST_F(ViewerTest, SaveWritesOnlyAPictureChangedSinceItWasLoadedOrSaved) {
  const std::string jpeg = pictures.File("photo.jpg");
  // The fractal fills the picture with fine detail, so coding it as JPEG a second time would be
  // expected to change the bytes. A plain colour might come out the same and hide a needless
  // write.
  testsupport::MustRun("/usr/bin/convert -size 64x48 plasma:fractal -quality 92 " + Quote(jpeg));
  const std::string bytes = ReadFile(jpeg);
  // With two files in the folder a step either way leads to the other one, so Space and then
  // Backspace end at photo.jpg again.
  Picture("other.jpg", "-size 40x30 xc:blue");
  TfrmViewer& f = Start({jpeg});
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  f.miSave->Click();
  EXPECT_EQ(ReadFile(jpeg), bytes) << "byte for byte";
  // Walking away and back loads it again, unchanged.
  formtest::PressKey(*f.Window(), Qt::Key_Space);
  formtest::PressKey(*f.Window(), Qt::Key_Backspace);
  ASSERT_EQ(f.CurrentFile(), jpeg);
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(jpeg), bytes);

  formtest::PressKey(*f.Window(), Qt::Key_R);
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  // The width tells which picture the file holds: 64 as first made, 48 once turned, and 64 again
  // after Undo and another save.
  EXPECT_EQ(testsupport::ReferenceDecode(jpeg).width, 48) << "the turned picture was saved";
  // Undo is an edit as well.
  formtest::PressKey(*f.Window(), Qt::Key_Z, Qt::ControlModifier);
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(testsupport::ReferenceDecode(jpeg).width, 64);
  // Saved: the file holds it now, whatever happens to the file meanwhile.
  testsupport::WriteFile(jpeg, "marker");
  // No edit came after the last save, so Save must leave even this changed file alone. A write
  // would replace the marker with a picture.
  formtest::PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(jpeg), "marker");
}

TEST_F(ViewerTest, OpenShowsTheChosenFile) {
  // The viewer starts without a file, so no folder of a current picture can be the one the dialog
  // opens in.
  TfrmViewer& f = Start();
  const std::string png = Picture("chosen.png", "-size 20x20 xc:red");
  std::string initialDir;
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    initialDir = Dialog.InitialDir();
    Dialog.SetFileName(png);
    return true;
  });
  formtest::PressKey(*f.Window(), Qt::Key_O);
  TOpenDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(initialDir, program.Path() + "/") << "the program folder without samples";
  EXPECT_EQ(f.CurrentFile(), png);
}

// Enhance Colors offers the colour pages, Special Effects the effects; OK
// changes the picture shown, and Undo takes the change back.
TEST_F(ViewerTest, EnhanceColorsAndSpecialEffectsOpenTheProcessingDialog) {
  // #C08040 is red C0, green 80 and blue 40, and the expected values below list blue first, hence
  // {0x40, 0x80, 0xC0}.
  TfrmViewer& f = Start({Picture("a.png", "-size 20x20 xc:#C08040")});
  const struct {
    TMenuItem* item;
    std::vector<TPreviewPage> pages;
    std::function<void(TfPreviews&)> change;
    TRsRGB after;
  } commands[] = {
      {f.miEnhanceColors, {ppContrast, ppHSV, ppHSL, ppRGB, ppEqualization},
       [](TfPreviews& D) {
         D.SetActivePage(ppRGB);
         // Red is 192, and 192 - 255 falls below zero, so it stops at 0 while the other two
         // channels stay as they were.
         D.tbRed->SetPosition(-255);
       },
       {0x40, 0x80, 0}},
      // The user filter's "None" changes nothing.
      {f.miEffects, {ppUserFilter, ppBumpMap, ppLens, ppWave}, [](TfPreviews&) {}, {0x40, 0x80, 0xC0}},
  };
  for (const auto& c : commands) {
    std::vector<TPreviewPage> shown;
    // The hook gets the dialog that would have been shown. Both commands open a TfPreviews, which
    // makes the cast valid, and the tabs are read before c.change moves to another page.
    TPreviewForm::SetShowHook([&](TPreviewForm& Form) {
      auto& D = static_cast<TfPreviews&>(Form);
      // The index of a tab is taken as its TPreviewPage value, so the tabs of PageControl1 and the
      // enum have to keep the same order.
      for (int i = 0; i < kPreviewPageCount; ++i)
        if (D.PageControl1->Pages(i)->TabVisible()) shown.push_back(static_cast<TPreviewPage>(i));
      c.change(D);
      D.btnOK->Click();
      return mrOk;
    });
    c.item->Click();
    TPreviewForm::SetShowHook(nullptr);
    EXPECT_EQ(shown, c.pages) << c.item->Caption();
    EXPECT_EQ(bitmappixels::PixelAt(f.Raster1->Bitmap(), 5, 5), c.after) << c.item->Caption();
    // OK leaves an undo copy even when the effect changed no pixel, as with the user filter's
    // "None".
    EXPECT_TRUE(f.Raster1->CanUndo());
    // Undo also resets the picture for the next round, so each command starts from the same
    // colour.
    formtest::PressKey(*f.Window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(bitmappixels::PixelAt(f.Raster1->Bitmap(), 5, 5), (TRsRGB{0x40, 0x80, 0xC0}));
  }
}

TEST_F(ViewerTest, ZipPutsThePictureInAnArchiveAndHandsItToEmail) {
  const std::string picture = Picture("photo.png", "-size 64x48 plasma:");
  TfrmViewer& f = Start({picture});
  std::vector<ZipDirEntry> entries;
  // The helpers are nested because one dialog leads to the other: the menu click opens the zip
  // dialog, its btnEmail goes on to the e-mail dialog, and the outer helper catches that one.
  const auto dialog = RunEmailCommand([&] {
    entries = RunZipCommand(program.Path(), pictures.File("photo.zip"), &TfrmZipPrompt::btnEmail,
                            [&] { f.miZip->Click(); });
  });
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].EntryName, "photo.png");
  EXPECT_EQ(entries[0].UncompressedSize, testsupport::ReadFile(picture).size());
  ASSERT_TRUE(dialog);
  // What is attached is the archive, not the picture packed in it.
  EXPECT_EQ(dialog->Attachments, pictures.File("photo.zip") + "\n");
}

TEST_F(ViewerTest, QuadrinAndTheBrowserStartFromTheProgramFolder) {
  // The space and the quotation marks in the name show whether the path reaches the other program
  // as one unchanged argument.
  const std::string picture = Picture("Say \"cheese\".png", "-size 20x20 xc:red");
  TfrmViewer& f = Start({picture});
  testsupport::WriteRecordingProgram(program.File("quadrin"), pictures.File("quadrin.txt"), true);
  testsupport::WriteRecordingProgram(program.File("lumora"), pictures.File("lumora.txt"), true);
  f.miQuadrin->Click();
  // The program runs as a process of its own, so its record may appear some time after the click
  // has returned.
  ASSERT_TRUE(testsupport::WaitForFile(pictures.File("quadrin.txt")));
  // The record holds the picture's path on the first line and the program folder on the second.
  EXPECT_EQ(ReadFile(pictures.File("quadrin.txt")), picture + "\n" + program.Path() + "\n");
  f.tbLumora->Click();
  EXPECT_TRUE(testsupport::WaitForFile(pictures.File("lumora.txt")));
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

TEST_F(ViewerTest, AMissingBrowserOrQuadrinIsReported) {
  // Nothing is placed in the program folder here, so both commands fail to find their program.
  // Each has its own message, and both name the full path that was looked for.
  TfrmViewer& f = Start({Picture("a.png", "-size 20x20 xc:red")});
  f.miLaunchLumora->Click();
  EXPECT_EQ(LastBox(), "Could not launch the Tavrin Lumora Application!\n\nThe following file was not found: \n\n" +
                           program.Path() + "/lumora\n\nYou may need to reinstall in order to restore this file.");
  f.miQuadrin->Click();
  EXPECT_EQ(LastBox(), "File not found: \n\n" + program.Path() + "/quadrin");
}

}  // namespace
