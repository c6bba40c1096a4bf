// The command table on the main window: which commands are enabled for the
// selection, the context menu, the tool bar's pop-ups, Select All, the file
// list as text, Quadrin, the about box, the web links and the commands of
// later parts.

#include <QTimer>

#include <algorithm>

#include "browser/aboutplusform.h"
#include "appcore/associateform.h"
#include "browser/tests/mainformtestutil.h"
#include "mail/advertisingfooter.h"
#include "mail/tests/emailcommandtest.h"
#include "zip/tests/zipcommandtest.h"
#include "platform/core/registry.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/tests/captionfit.h"
#include "platform/gui/tests/menutestutil.h"

namespace {

using namespace mainformtest;

// Fixture for the commands of the main window. Tests put a folder of pictures in place, start the
// browser on it and compare the states of the commands as one value, so that a failure shows all
// of them together.
class CommandTest : public MainFormTest {
protected:
  // The folder and the view are written to the settings before Start, because the browser takes
  // both from there as it opens. View is the stored number as text; "4" is the thumbnail view.
  TfrmMain& StartWithPictures(const char* View) {
    for (const char* name : {"a.png", "b.jpg", "c.bmp"}) Picture(pictures, name, "-size 20x20 xc:red");
    WriteIni("Folders", "Last", pictures.Path());
    WriteIni("General", "LastViewType", View);
    return Start();
  }
  // One flag for each group of commands that change together: send stands for Email, FTP and Zip,
  // wallpaper for the tiled and stretched items and their tool button.
  struct States {
    bool selectAll, table, send, wallpaper;
    bool operator==(const States&) const = default;
  };
  // Returns one member of each group after checking that the others agree with it, so a test
  // comparing the result also covers the tool bar and the wallpaper pop-up.
  States Now() {
    TfrmMain& f = *form;
    // Each command and its tool button or pop-up twin agree.
    EXPECT_EQ(f.miHTMLTable->Enabled(), f.tbHtmlTable->Enabled());
    EXPECT_EQ(f.miEmail->Enabled(), f.tbEmail->Enabled());
    EXPECT_EQ(f.miFTP->Enabled(), f.miEmail->Enabled());
    EXPECT_EQ(f.tbZip->Enabled(), f.miEmail->Enabled());
    EXPECT_EQ(f.tbWallpaper->Enabled(), f.miTiledWallpaper->Enabled());
    EXPECT_EQ(f.pmStretchedWallpaper->Enabled(), f.miTiledWallpaper->Enabled());
    return {f.miSelectAll->Enabled(), f.miHTMLTable->Enabled(), f.miEmail->Enabled(), f.miTiledWallpaper->Enabled()};
  }
  // The enabled state of the context menu's items as it pops up.
  std::vector<bool> ContextMenu() {
    // The handler sets the items' states, so it has to run before they are read. Calling it
    // directly avoids opening a real menu, which would wait for a choice.
    form->pumRightClick->OnPopup(form->pumRightClick);
    std::vector<bool> out;
    for (TMenuItem* item : {form->miRightOpen, form->miRightQuadrin, form->miRightEmail, form->miRightSelectAll})
      out.push_back(item->Enabled());
    return out;
  }
};

// Every command in its places: captions, shortcuts, Tags, lines, hints and
// pictures of the menus, the pop-up menus and the tool bar.
TEST_F(CommandTest, MenusPopUpsAndToolBarShowEachCommandWhereItBelongs) {
  using V = std::vector<std::string>;
  TfrmMain& f = Start();
  EXPECT_EQ(menutest::Outline(*f.MainMenu1->Items()),
            (V{"&File", "  E&xit", "&Edit", "  Se&lect All\tCtrl+A", "&View", "  &Thumbnail", "  Lar&ge Icons",
               "  S&mall Icons", "  &List", "  &Details", "&Special", "  Build HTML &Table",
               "  HTML Thumbnail &Frame Pages (hidden)", "  -", "  &Centered Wallpaper", "  &Tiled Wallpaper",
               "  &Stretched Wallpaper", "&Tools", "  &Email Selected Files... #5001",
               "  &FTP Selected Files... #5002", "  &Zip Selected Files... #5003", "  -", "  &Quadrin... #5004", "  -",
               "  Manage &Associations... #7005", "&Help", "  Help Online...", "  &About"}));
  EXPECT_EQ(menutest::Outline(*f.pumViews->Items()),
            (V{"&Thumbnail", "Lar&ge Icons", "S&mall Icons", "&List", "&Details"}));
  EXPECT_EQ(menutest::Outline(*f.WallPaperPopupMenu->Items()),
            (V{"&Centered Wallpaper", "&Tiled Wallpaper", "&Stretched Wallpaper"}));
  // Email, FTP, Zip and Quadrin carry the numbers 5001 to 5004 here, in the main menu and on the
  // tool bar alike; a command renumbered in one place alone fails this test.
  EXPECT_EQ(menutest::Outline(*f.pumRightClick->Items()),
            (V{"&Open... (default)", "-", "&Email Selected Files... #5001", "&FTP Selected Files... #5002",
               "&Zip Selected Files... #5003", "Quadrin... #5004", "-", "&Select All"}));
  EXPECT_EQ(menutest::Outline(*f.ToolBar1),
            (V{"Set Desktop Wallpaper @0", "|", "Generate HTML Table @1", "Open Quadrin #5004 @2", "|",
               "E-mail Image(s) #5001 @3", "FTP Image(s) #5002 @4", "Zip Image(s) #5003 @5", "|", "View @6", "|"}));
}

TEST_F(CommandTest, SelectionDecidesWhatIsEnabledInBothViews) {
  // The browser is started afresh for each view, since thumbnails and the other views are shown by
  // two different list controls that must enable the same commands.
  for (const char* view : {"4", "0"}) {
    TfrmMain& f = StartWithPictures(view);
    // Both controls share a base class, which lets the same clicks serve either view.
    TCustomListView& list = f.ViewType() == vtThumbnail ? *f.lvThumbs : static_cast<TCustomListView&>(*f.ScShellList1);
    ASSERT_EQ(f.ItemCount(), 3) << view;
    // With nothing selected the table is still on offer, as it can take the whole folder, while
    // sending and wallpaper need a file.
    EXPECT_EQ(Now(), (States{true, true, false, false})) << view;
    EXPECT_EQ(ContextMenu(), (std::vector<bool>{false, false, false, true})) << view;

    ClickItem(list, *list.Items()[0]);
    EXPECT_EQ(Now(), (States{true, true, true, true})) << view;
    EXPECT_EQ(ContextMenu(), (std::vector<bool>{true, true, true, true})) << view;

    // Set directly rather than clicked, as a plain click would drop the first item from the
    // selection.
    list.Items()[1]->SetSelected(true);
    EXPECT_EQ(f.SelectedCount(), 2);
    EXPECT_EQ(Now(), (States{true, true, true, false})) << "two files: no wallpaper, " << view;
    // Open and the context menu's Quadrin take exactly one file and go off with two; sending takes
    // any number from one up.
    EXPECT_EQ(ContextMenu(), (std::vector<bool>{false, false, true, true})) << view;
    // Quadrin and the associations are never disabled.
    EXPECT_TRUE(f.miQuadrin->Enabled());
    EXPECT_TRUE(f.tbQuadrin->Enabled());
    EXPECT_TRUE(f.miManageAssociations->Enabled());
  }
}

TEST_F(CommandTest, AnEmptyFolderAndSearchResultsDisableTheTable) {
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  EXPECT_EQ(f.ItemCount(), 0);
  EXPECT_EQ(Now(), (States{false, false, false, false}));
  // Made while the browser is already showing the folder, so the item can appear only if the list
  // notices the change on disk.
  Picture(pictures, "a.png", "-size 20x20 xc:red");
  // Word of the change arrives as an event, so messages have to be handled until the item is
  // there.
  ASSERT_TRUE(controltest::PumpUntil([&] { return f.ScShellList1->Items().Count() == 1; })) << "the list follows the disk";
  f.SetViewType(vtThumbnail);
  EXPECT_EQ(Now(), (States{true, true, false, false}));
  // The heading of a search keeps the table off.
  f.kzhContents->SetCaption("Search Results:");
  f.UpdateCommandStates();
  // The item is still listed and Select All stays on; the heading alone turns the table off.
  EXPECT_EQ(Now(), (States{true, false, false, false}));
}

TEST_F(CommandTest, SelectAllSelectsEveryItemWithoutPreviewingEach) {
  for (const char* view : {"4", "0"}) {
    TfrmMain& f = StartWithPictures(view);
    // Sent as a key to the window, so the shortcut is tested along with the command.
    formtest::PressKey(*f.Window(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.SelectedCount(), 3) << view;
    EXPECT_FALSE(f.tnPreview->Visible()) << view;
    // The flag has to be down again afterwards, or later selections would go on being treated as
    // part of Select All.
    EXPECT_FALSE(f.SelectingAll());
    // The paths are separated by a carriage return and line feed, with none after the last.
    EXPECT_EQ(f.GetSelectedFilesText(),
              pictures.File("a.png") + "\r\n" + pictures.File("b.jpg") + "\r\n" + pictures.File("c.bmp"))
        << view;
  }
}

// The list holds one path to a line, so a name with a line break would read as two files that do
// not exist.
TEST_F(CommandTest, ANameWithALineBreakIsLeftOutOfTheFileList) {
  Picture(pictures, "a.png", "-size 20x20 xc:red");
  std::filesystem::copy_file(pictures.File("a.png"), pictures.File("two\nlines.png"));
  TfrmMain& f = StartInThumbnails(pictures);
  // The file is still shown in the window; it is left out of the text alone.
  ASSERT_EQ(f.ItemCount(), 2);
  f.SelectAllItems();
  EXPECT_EQ(f.GetSelectedFilesText(), pictures.File("a.png"));
}

TEST_F(CommandTest, TheViewButtonPopsItsMenuBelowTheToolBar) {
  TfrmMain& f = StartWithPictures("0");
  int x = 0, y = 0;
  // The hook takes the place of showing the menu: it receives the menu and its position and
  // returns the item to choose, or null for none. Any menu but the view one thus chooses nothing.
  TPopupMenu::SetPopupHook([&](TPopupMenu& Menu, int X, int Y) -> TMenuItem* {
    x = X;
    y = Y;
    return &Menu == f.pumViews ? f.pmDetails : nullptr;
  });
  f.tbView->Click();
  // The hook belongs to the class and refers to local variables of this test, so it must be taken
  // out before they go out of scope.
  TPopupMenu::SetPopupHook(nullptr);
  // The button's place is relative to the window, and adding the window's own gives the position
  // on the screen.
  EXPECT_EQ(x, f.tbView->Left() + f.Left());
  EXPECT_EQ(y, f.Top() + 80);
  EXPECT_EQ(f.ViewType(), vtDetails);
  EXPECT_EQ(f.ScShellList1->ViewStyle(), vsReport);
  EXPECT_TRUE(f.miDetails->Checked());
  EXPECT_TRUE(f.pmDetails->Checked());
  EXPECT_FALSE(f.miSmallIcons->Checked());
}

TEST_F(CommandTest, OpeningAMenuRunsNoCommand) {
  TfrmMain& f = StartWithPictures("4");
  // With a file selected the commands in the menu are enabled, so one run by mistake would have
  // something to act on.
  f.lvThumbs->Items()[0]->SetSelected(true);
  boxes.clear();
  f.mnuTools->Click();
  EXPECT_TRUE(boxes.empty()) << "the Tools menu opening is no command";
}

// Quadrin starts from the program folder on the selected file, one argument
// however many blanks and quotes its path holds; on nothing without one.
TEST_F(CommandTest, QuadrinStartsOnTheSelectedFileOrOnNothing) {
  TempDir odd;
  std::filesystem::create_directory(odd.File("Holiday Pics"));
  // The blank and the quotes would split or end the argument if the path were pasted into a
  // command line unquoted.
  const std::string picture = odd.File("Holiday Pics/my \"odd\" pic.jpg");
  testsupport::MustRun("/usr/bin/convert -size 20x20 xc:red " + Quote(picture));
  WriteIni("Folders", "Last", odd.File("Holiday Pics"));
  WriteIni("General", "LastViewType", "4");
  TfrmMain& f = Start();
  const std::string record = home.File("quadrin.txt");
  // The recording program is put under the name and in the folder where the browser looks for
  // Quadrin.
  WriteRecordingProgram(program.File("quadrin"), record, true);
  ASSERT_EQ(f.ItemCount(), 1);
  f.lvThumbs->Items()[0]->SetSelected(true);
  f.miRightQuadrin->Click();
  ASSERT_TRUE(testsupport::WaitForFile(record));
  // The whole path arrives on one line, followed by the program's folder.
  EXPECT_EQ(testsupport::ReadFile(record), picture + "\n" + program.Path() + "\n");

  // The old record has to go, or the wait below would be satisfied by the first run's file.
  std::filesystem::remove(record);
  f.lvThumbs->Items()[0]->SetSelected(false);
  f.tbQuadrin->Click();
  ASSERT_TRUE(testsupport::WaitForFile(record));
  EXPECT_EQ(testsupport::ReadFile(record), program.Path() + "\n") << "no argument";
  EXPECT_TRUE(boxes.empty()) << LastBox();

  // With the program gone the command must say so in a box that names the full path it tried.
  std::filesystem::remove(program.File("quadrin"));
  f.miQuadrin->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "File not found: \n\n" + program.File("quadrin"));
  EXPECT_EQ(boxes[0].Caption, kBrowserTitle);
}

// The about box: the features word for word, its web-site button going
// through the main window's, open over the page, and Escape closing it.
TEST_F(CommandTest, AboutListsTheFeaturesAndLeadsToTheMakersSite) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  // This script appends to its record, so a page opened twice would leave two lines and fail the
  // comparison at the end.
  testsupport::WriteFile(opener, "#!/bin/sh\necho \"$@\" >> " + Quote(record) + "\n");
  // Written as an ordinary file, the script needs the right to be executed before it can be
  // started.
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  TfrmMain& f = StartWithPictures("0");
  bool shown = false;
  // The about box holds up the click that opens it, so everything done to the box is queued
  // beforehand and runs while it is open.
  QTimer::singleShot(0, [&] {
    TfrmPlusAbout* d = nullptr;
    controltest::PumpUntil([&] { return (d = OpenForm<TfrmPlusAbout>()) != nullptr; });
    // The outcome is kept for the check after the click; without a box there is nothing to press
    // here.
    if (!(shown = d != nullptr)) return;
    EXPECT_EQ(d->Caption(), "About");
    EXPECT_EQ(d->lblAppName->Caption(), "Tavrin Lumora");
    const std::vector<std::string> features = {
        "- View all images in a folder with a tap of the spacebar !",
        "- Built-in Email to send images to your friends !",
        "- Built-in FTP to upload images to your website !",
        "- Built-in Zip to put your images where you want !",
        "- Built-in Thumbnail Wizard to create Web pages for your images !",
        "- Search your computer for images by filename",
        "- Slice your Images and auto create a Web friendly page ",
        "- Supports .GIF, .JPG, .BMP, Animated GIFs, .PNG, and more ",
        "- Zoom, Rotate, Flip, Crop, Convert, Resize, and more ...",
        "",
        "Description:",
        ""};
    const TStringList& lines = d->memoFeatures->Lines();
    // The memo has 20 lines, of which the 12 listed above are compared word for word and the
    // remaining 8 only counted.
    EXPECT_EQ(lines.Count(), 20);
    // The smaller of the two counts keeps a memo that is too short from being read past its end.
    for (int i = 0; i < std::min(lines.Count(), static_cast<int>(features.size())); ++i)
      EXPECT_EQ(lines[i], features[i]) << i;
    EXPECT_TRUE(d->memoFeatures->ReadOnly());
    EXPECT_EQ(controltest::CaptionFaults(*d), std::vector<std::string>{});
    formtest::Click(*d->btnMoreSoftware->Widget(), QPoint(5, 5));
    // An expectation and not an assertion: an assertion would leave this function before Escape is
    // sent, and the box would stay open with the click waiting for it.
    EXPECT_TRUE(testsupport::WaitForFile(record));
    EXPECT_TRUE(d->Visible()) << "the box stays open";
    formtest::PressKey(*d->Window(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  });
  f.miAbout->Click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(OpenForm<TfrmPlusAbout>(), nullptr) << "closed and let go";
  // One line and no more, so the button opened the page once.
  EXPECT_EQ(testsupport::ReadFile(record), "https://www.tavrin-software.example/\n");
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

// The web links: the maker's home page and the hosting brand's link page.
TEST_F(CommandTest, WebLinksOpenTheirPages) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  WriteRecordingProgram(opener, record);
  TfrmMain& f = StartWithPictures("0");
  const struct {
    TControl* control;
    const char* page;
  } links[] = {{f.btnMoreSoftware, "https://www.tavrin-software.example/"},
               {f.imgAdvertise, "https://www.tavrin-hosting.example/cgi-bin/t/swinlink.cgi?045"},
               {f.imgQuote, "https://www.tavrin-hosting.example/cgi-bin/t/swinlink.cgi?045"}};
  for (const auto& link : links) {
    // Each link must write its own record; one left from the link before would end the wait too
    // early.
    std::filesystem::remove(record);
    TControl& c = *link.control;
    // The click goes to the parent's widget at the middle of the control, in the parent's
    // coordinates: a control at left 10 and 40 wide is hit at 30. It takes effect only if nothing
    // else lies over the control there.
    formtest::Click(*c.Parent()->Widget(), QPoint(c.Left() + c.Width() / 2, c.Top() + c.Height() / 2));
    ASSERT_TRUE(testsupport::WaitForFile(record)) << link.page;
    EXPECT_EQ(testsupport::ReadFile(record), std::string(link.page) + "\n");
  }
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

TEST_F(CommandTest, ZipPutsTheSelectionInAnArchiveAndHandsItToEmail) {
  TfrmMain& f = StartWithPictures("4");
  f.lvThumbs->Items()[0]->SetSelected(true);
  // The first and third items are chosen, so the archive must hold a.png and c.bmp and leave out
  // b.jpg between them.
  f.lvThumbs->Items()[2]->SetSelected(true);
  std::vector<std::string> names;
  // Two dialogs follow one another. The inner call runs the zip command and leaves its prompt by
  // the email button, and the outer one catches the email dialog this brings up.
  const auto dialog = RunEmailCommand([&] {
    for (const ZipDirEntry& e : RunZipCommand(program.Path(), home.File("pictures.zip"), &TfrmZipPrompt::btnEmail,
                                              [&] { f.miRightZip->Click(); }))
      names.push_back(e.EntryName);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"a.png", "c.bmp"}));
  ASSERT_TRUE(dialog);
  // The archive itself is attached, not the pictures in it.
  EXPECT_EQ(dialog->Attachments, home.File("pictures.zip") + "\n");
}

TEST_F(CommandTest, EmailSendsTheSelectedFiles) {
  TfrmMain& f = StartWithPictures("4");
  f.lvThumbs->Items()[0]->SetSelected(true);
  f.lvThumbs->Items()[1]->SetSelected(true);
  // The main menu's item and the context menu's must lead to the same dialog with the same files.
  for (TMenuItem* item : {f.miEmail, f.miRightEmail}) {
    const auto dialog = RunEmailCommand([&] { item->Click(); });
    ASSERT_TRUE(dialog) << item->Caption();
    // Every path here ends in a line feed, the last one included, unlike the text of the selected
    // files.
    EXPECT_EQ(dialog->Attachments, pictures.File("a.png") + "\n" + pictures.File("b.jpg") + "\n") << item->Caption();
    EXPECT_EQ(dialog->Signature, AdvertisingFooter());
  }
}

// The association dialog makes the viewer beside the browser the handler.
TEST_F(CommandTest, ManageAssociationsGivesThePictureTypesToTheViewer) {
  // Both variables name the system-wide folders of the desktop's settings. Pointing them into the
  // temporary home keeps the associations of the machine running the test out of the result.
  ScopedEnv configDirs("XDG_CONFIG_DIRS", home.File("etc").c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", home.File("share").c_str());
  TfrmMain& f = StartWithPictures("0");
  bool shown = false;
  // Queued ahead of the click for the same reason as with the about box: the dialog keeps the
  // click from returning until Escape closes it.
  QTimer::singleShot(0, [&] {
    TfrmAssociate* d = nullptr;
    controltest::PumpUntil([&] { return (d = OpenForm<TfrmAssociate>()) != nullptr; });
    if (!(shown = d != nullptr)) return;
    EXPECT_EQ(d->IniFileName, program.File("associate.ini"));
    // One type is enough to have the viewer's open command written.
    d->chkBMP->SetChecked(true);
    d->btnAssociate->Click();
    formtest::PressKey(*d->Window(), Qt::Key_Escape, Qt::NoModifier, "\x1b");
  });
  f.miManageAssociations->Click();
  ASSERT_TRUE(shown);
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  // False asks for the key not to be created, so the assertion fails if the dialog did not write
  // it.
  ASSERT_TRUE(reg.OpenKey("\\TavrinImage\\Shell\\Open\\Command", false));
  // The viewer's path is in quotes so that blanks in it do no harm, and "%1" is where the
  // picture's path goes.
  EXPECT_EQ(reg.ReadString(""), "\"" + program.File("viewer") + "\" \"%1\"");
}

// Help Online goes to the desktop's opener; when that cannot open the page
// (no web browser installed), the box names the page and says why.
TEST_F(CommandTest, HelpOnlineOpensTheHelpPageAndShowsWhyItCannot) {
  // The part of the message common to all failures; the reason is added after the blank line.
  const std::string kUnableToOpenHelp =
      "Unable to open:\n\nhttps://www.tavrin-software.example/help/viewer/index.html\n\n";
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmMain& f = StartWithPictures("0");
  WriteRecordingProgram(opener, record);
  f.miHelpOnline->Click();
  ASSERT_TRUE(testsupport::WaitForFile(record));
  EXPECT_EQ(testsupport::ReadFile(record), "https://www.tavrin-software.example/help/viewer/index.html\n");
  EXPECT_TRUE(boxes.empty());

  struct Case {
    // What the opener exits with; the box takes its reason from this number.
    int exitCode;
    const char* reason;
  } cases[] = {{3, "There is no application associated with the given filename extension."},
               {2, "The specified file was not found."}};
  for (const Case& c : cases) {
    testsupport::WriteFile(opener, "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
    // Emptied for each case, so that the count of one below belongs to this click.
    boxes.clear();
    f.miHelpOnline->Click();
    ASSERT_EQ(boxes.size(), 1u) << c.exitCode;
    EXPECT_EQ(boxes[0].Text, kUnableToOpenHelp + c.reason);
    EXPECT_EQ(boxes[0].Caption, kBrowserTitle);
    EXPECT_EQ(boxes[0].Type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  }
  // A slow search for a web browser that finds none is reported when it ends.
  testsupport::WriteFile(opener, "#!/bin/sh\nsleep 3\nexit 3\n");
  boxes.clear();
  f.miHelpOnline->Click();
  // The click has come back without waiting for the opener, which is still asleep, so there is
  // nothing to report yet.
  EXPECT_TRUE(boxes.empty());
  // Five seconds leave room for the three the script sleeps. It then exits with 3, which gives the
  // reason of the first case.
  ASSERT_TRUE(controltest::PumpUntil([&] { return !boxes.empty(); }, 5000));
  EXPECT_EQ(boxes[0].Text, kUnableToOpenHelp + cases[0].reason);
}

// A broken file's preview fails once per selection: the box does not come
// again when the selection moves on from it.
TEST_F(CommandTest, ABrokenFileSelectedShowsOneBox) {
  for (const char* name : {"a.png", "c.bmp"}) Picture(pictures, name, "-size 20x20 xc:red");
  // Text under a picture's extension: the file is listed and a preview is tried, which then fails.
  testsupport::WriteFile(pictures.File("b.pcx"), "just some text\n");
  WriteIni("Folders", "Last", pictures.Path());
  TfrmMain& f = Start();
  ASSERT_EQ(f.ItemCount(), 3);
  TCustomListView& list = *f.ScShellList1;
  // Finds an item by its caption, so the test does not depend on the list's order. An unknown
  // caption is recorded as a failure and the first item returned, which gives the caller something
  // valid to use.
  auto item = [&](const std::string& Caption) {
    for (int i = 0; i < list.Items().Count(); ++i)
      if (list.Items()[i]->Caption() == Caption) return list.Items()[i];
    ADD_FAILURE() << Caption;
    return list.Items()[0];
  };
  ClickItem(list, *item("a.png"));
  EXPECT_EQ(f.tnPreview->Title(), "a.png");
  ClickItem(list, *item("b.pcx"));
  EXPECT_EQ(boxes.size(), 1u);
  ClickItem(list, *item("c.bmp"));
  // Moving on takes the selection off the broken file before the new one gets it, and neither
  // change may try the broken file again.
  EXPECT_EQ(boxes.size(), 1u) << "leaving the broken file";
  EXPECT_EQ(f.tnPreview->Title(), "c.bmp");
  // Chosen again, it fails again, once.
  ClickItem(list, *item("b.pcx"));
  ClickItem(list, *item("a.png"));
  // The boxes were not cleared in between, so two in all means one for each time the file was
  // chosen.
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(f.tnPreview->Title(), "a.png");
  // The count above does not stop the test when it is wrong, so this keeps the next line from
  // reading an empty list.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].Caption, "Tavrin Lumora");
}

TEST_F(CommandTest, ThePointerOverAnItemShowsItsPath) {
  for (const char* view : {"4", "1"}) {
    TfrmMain& f = StartWithPictures(view);
    TCustomListView& list = f.ViewType() == vtThumbnail ? *f.lvThumbs : static_cast<TCustomListView&>(*f.ScShellList1);
    TListItem* item = list.Items()[1];
    // The pointer is moved and no button pressed, so the path has to appear without the item being
    // selected.
    MouseAt(list, CentreOf(*item), TMouse::Move);
    EXPECT_EQ(f.lblFileName->Caption(), pictures.File(item->Caption())) << view;
    // Four pixels in from the lower right corner no item lies under the pointer, as the three
    // small ones do not reach that far, and the label has to be emptied.
    MouseAt(list, {list.ClientWidth() - 4, list.ClientHeight() - 4}, TMouse::Move);
    EXPECT_EQ(f.lblFileName->Caption(), "") << view;
  }
}

}  // namespace
