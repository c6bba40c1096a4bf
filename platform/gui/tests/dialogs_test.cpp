/*
 * Drives the file, colour and message dialogs through Qt's own widgets and compares what the
 * wrappers hand back. Execute() and MessageBox() block until the dialog ends, so a test first
 * queues its action with WhenShown, and the action then runs inside the dialog's event loop. Other
 * tests install a hook that answers in place of a dialog or box. The hooks are set through static
 * or free functions and outlive the object under test, and several capture locals of the test, so
 * they have to be cleared with nullptr before the test returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/gui/controls/extctrls.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/filefilter.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controltestutil.h"
#include "testsupport/testsupport.h"

using controltest::PumpUntil;

namespace {

// Description and masks alternate between the bars, giving eleven pairs. TOpenDialog counts them
// from one while ParseFileFilter's vector counts from zero, so FilterIndex 2 and filters[1] are
// both the JPEG entry.
const std::string kOpenFilter =
    "All graphics|*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.pcx;*.png;*.bmp;*.wmf;*.emf;*.ico;*.cur|JPEG Bitmap "
    "(JPG;JPEG)|*.jpg;*.jpeg|Graphics Interchange Format (GIF)|*.gif|PaintBrush (PCX)|*.pcx|Portable Network "
    "Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|Enhanced Windows Metafile "
    "(EMF)|*.emf|Windows Metafile (WMF)|*.wmf|Icon resource (ICO)|*.ico|Cursor Resource (CUR)|*.cur";

// Runs Action on the modal dialog of type D once it shows.
template <class D>
void WhenShown(std::function<void(D&)> Action) {
  // Has to be called before the blocking call, since the timer fires once that call's event loop
  // runs. Action is copied into the lambda because the parameter is gone by then. Whatever Action
  // itself captured by reference must live until the dialog has ended.
  QTimer::singleShot(0, [Action] {
    D* dialog = nullptr;
    // The timer can fire before the dialog is the active modal widget, so events are pumped until
    // a widget of type D turns up. The cast leaves null for a modal widget of another type, and
    // the wait goes on.
    PumpUntil([&] { return (dialog = qobject_cast<D*>(QApplication::activeModalWidget())) != nullptr; });
    ASSERT_NE(dialog, nullptr);
    Action(*dialog);
  });
}

TEST(FileFilter, PairsOfDescriptionAndMasksInOrder) {
  const std::vector<TFileFilter> filters = ParseFileFilter(kOpenFilter);
  ASSERT_EQ(filters.size(), 11u);
  EXPECT_EQ(filters[1].Description, "JPEG Bitmap (JPG;JPEG)");
  EXPECT_EQ(filters[1].Masks, (std::vector<std::string>{"*.jpg", "*.jpeg"}));
  EXPECT_EQ(filters[0].Masks.size(), 12u);

  // Blanks around a mask are trimmed and its case is kept. A last description without masks gets
  // "*.*".
  const std::vector<TFileFilter> odd = ParseFileFilter("Text|*.txt; *.TXT2 |All");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].Masks, (std::vector<std::string>{"*.txt", "*.TXT2"}));
  EXPECT_EQ(odd[1].Masks, std::vector<std::string>{"*.*"});
  EXPECT_EQ(ParseFileFilter("A|*.a||B|*.b").size(), 1u) << "an empty description ends the list";
  EXPECT_TRUE(ParseFileFilter("").empty());
}

TEST(FileFilter, QtMatchesTheMasksAsThePlatformDoes) {
  testsupport::TempDir dir;
  for (const char* name : {"a.JPG", "b.jpeg", "c.Png", "noext", "d.gif"}) testsupport::WriteFile(dir.File(name), "x");
  auto matching = [&](const std::string& filter) {
    // The description may hold brackets of its own, as in "JPEG (JPG;JPEG) (...)", so the patterns
    // are taken from after the last opening bracket, and chopped(1) drops the closing one.
    const QString qt = QtNameFilter(ParseFileFilter(filter)[0]);
    const QString patterns = qt.mid(qt.lastIndexOf('(') + 1).chopped(1);
    return QDir(QString::fromStdString(dir.Path())).entryList(patterns.split(' '), QDir::Files, QDir::Name);
  };
  EXPECT_EQ(matching("JPEG (JPG;JPEG)|*.jpg;*.jpeg"), (QStringList{"a.JPG", "b.jpeg"}));
  EXPECT_EQ(matching("PNG|*.PNG"), QStringList{"c.Png"});
  // "noext" has no dot and still has to match: "*.*" means all files here, not names with a dot in
  // them.
  EXPECT_EQ(matching("All|*.*"), (QStringList{"a.JPG", "b.jpeg", "c.Png", "d.gif", "noext"}));
  // Each letter becomes a pair of both cases, so that "a.JPG" matches "*.jpg" even where Qt
  // compares names case by case.
  EXPECT_EQ(QtNameFilter(ParseFileFilter("JPEG Bitmap (JPG;JPEG)|*.jpg")[0]), "JPEG Bitmap (JPG;JPEG) (*.[jJ][pP][gG])");
}

TEST(FileDialog, HookAnswersExecuteWithoutShowingAnything) {
  TSaveDialog save(nullptr);
  save.SetFilter("PNG|*.png");
  save.SetInitialDir("/somewhere");
  std::vector<std::string> seen;
  // The hook set on TOpenDialog serves TSaveDialog too. It gets the dialog itself, and its return
  // value becomes the result of Execute().
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    seen.push_back(Dialog.InitialDir() + (Dialog.IsSaveDialog() ? " save" : " open"));
    Dialog.SetFileName("/somewhere/picture.png");
    return true;
  });
  EXPECT_TRUE(save.Execute());
  TOpenDialog open(nullptr);
  EXPECT_TRUE(open.Execute());
  TOpenDialog::SetExecuteHook(nullptr);
  // The second entry starts with a blank because the open dialog was given no initial folder.
  EXPECT_EQ(seen, (std::vector<std::string>{"/somewhere save", " open"}));
  EXPECT_EQ(save.FileName(), "/somewhere/picture.png");
}

TEST(FileDialog, OpenHandsBackTheChosenFileAsItsBytesAndTheFilterShown) {
  testsupport::TempDir dir;
  // The two leading bytes can't occur in UTF-8, so a path converted carelessly on its way through
  // QString would come back changed and miss the file on disk.
  const std::string odd = "\xff\xfe name.jpg";  // not UTF-8
  testsupport::WriteFile(dir.File(odd), "x");
  testsupport::WriteFile(dir.File("other.png"), "x");
  TOpenDialog dialog(nullptr);
  dialog.SetFilter(kOpenFilter);
  dialog.SetFilterIndex(2);
  dialog.SetInitialDir(dir.Path());
  dialog.SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist);
  std::vector<std::string> events;
  dialog.OnShow = [&](TObject*) { events.push_back("show"); };
  dialog.OnClose = [&](TObject*) { events.push_back("close"); };
  WhenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.directory().absolutePath().toStdString(), dir.Path());
    EXPECT_EQ(d.selectedNameFilter(), "JPEG Bitmap (JPG;JPEG)") << "shown without its patterns";
    // A name that is not there is refused with the platform's message; the dialog stays.
    std::vector<std::string> boxes;
    // The hook answers the message box at once, so accept() returns and the test can see that the
    // dialog is still open.
    SetMessageBoxHook([&](const TMessageBoxCall& Call) {
      boxes.push_back(Call.Text);
      return IDOK;
    });
    d.selectFile("missing.jpg");
    // QFileDialog declares accept() protected while QDialog has it public. The call through the
    // base is virtual and still runs the file dialog's own checks.
    static_cast<QDialog&>(d).accept();
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"missing.jpg\nFile not found.\nCheck the file name and try again."});
    EXPECT_TRUE(d.isVisible());
    d.selectFile(QFile::decodeName(QByteArray::fromStdString(odd)));
    static_cast<QDialog&>(d).accept();  // as the OK button does
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File(odd));
  ASSERT_EQ(dialog.Files().Count(), 1);
  EXPECT_EQ(dialog.Files()[0], dir.File(odd));
  EXPECT_EQ(dialog.FilterIndex(), 2);
  // Each event came once, although the first accept() was refused: a refusal neither closes the
  // dialog nor shows it anew.
  EXPECT_EQ(events, (std::vector<std::string>{"show", "close"}));

  // A cancelled dialog keeps the name it had.
  WhenShown<QFileDialog>([](QFileDialog& d) { d.reject(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File(odd));
}

TEST(FileDialog, SaveAddsTheDefaultExtensionToABareName) {
  testsupport::TempDir dir;
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Portable Network Graphics (PNG)|*.png");
  dialog.SetDefaultExt("png");
  dialog.SetFileName(dir.File("old.png"));
  WhenShown<QFileDialog>([&](QFileDialog& d) {
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(d.directory().absolutePath().toStdString(), dir.Path()) << "the folder of FileName";
    // Replaces the old.png that FileName had put in. The bare "photo" has to come back as
    // photo.png in the same folder, the dot being added to the "png" of SetDefaultExt.
    d.selectFile("photo");
    static_cast<QDialog&>(d).accept();  // as the OK button does
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir.File("photo.png"));
}

// A save dialog that lets the test reach its panel room.
class TPanelSaveDialog : public TSaveDialog {
public:
  // The sizes are set before the dialog shows, because the test later expects the right panel to
  // keep its width of 120 and the lower one to be at least 40 high.
  explicit TPanelSaveDialog(TComponent* AOwner) : TSaveDialog(AOwner) {
    right.SetBounds(0, 0, 120, 90);
    below.SetBounds(0, 0, 300, 40);
  }
  // As members of the derived class, the panels are destroyed before the base part of the dialog
  // they were given as owner.
  TPanel right{this}, below{this};
  std::string typed;

protected:
  // Runs in each Execute(), so both runs of the test start with the panels placed and "photo"
  // entered. What FileSpec() reads back is kept in typed, to be checked after the dialog has gone.
  void DoShow() override {
    PlacePanels(&right, &below);
    SetFileSpec("photo");
    typed = FileSpec();
    TSaveDialog::DoShow();
  }
};

TEST(FileDialog, SaveAsksBeforeReplacingTheSuffixedNameAndLetsOnCanCloseRefuse) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("photo.png"), "x");
  TPanelSaveDialog dialog(nullptr);
  dialog.SetFilter("Portable Network Graphics (PNG)|*.png");
  dialog.SetDefaultExt("png");
  dialog.SetInitialDir(dir.Path());
  dialog.SetOptions(ofOverwritePrompt);
  std::vector<std::string> boxes, asked;
  int answer = IDNO;
  // Both answer and allow are captured by reference, so the action can change the replies between
  // one accept() and the next while the dialog stays open.
  SetMessageBoxHook([&](const TMessageBoxCall& Call) {
    boxes.push_back(Call.Text);
    return answer;
  });
  bool allow = false;
  dialog.OnCanClose = [&](TObject*, bool& CanClose) {
    // FileName() already holds the full path with its suffix here, so a handler can judge the file
    // that would really be written.
    asked.push_back(dialog.FileName());
    CanClose = allow;
  };
  for (int run = 0; run < 2; ++run) {
    boxes.clear();
    asked.clear();
    WhenShown<QFileDialog>([&](QFileDialog& d) {
      EXPECT_EQ(dialog.right.Widget()->parentWidget(), &d);
      EXPECT_TRUE(dialog.below.Widget()->isVisible());
      EXPECT_EQ(dialog.right.Width(), 120) << "the panel on the right keeps its width";
      EXPECT_GE(dialog.below.Height(), 40);
      // Three attempts follow. No ends the first before OnCanClose is asked; Yes lets the second
      // reach OnCanClose, which refuses; the third passes both. That makes three questions and two
      // OnCanClose calls in each run.
      answer = IDNO;
      static_cast<QDialog&>(d).accept();
      EXPECT_TRUE(d.isVisible()) << "No keeps the dialog";
      answer = IDYES;
      allow = false;
      static_cast<QDialog&>(d).accept();
      EXPECT_TRUE(d.isVisible()) << "OnCanClose refused";
      allow = true;
      static_cast<QDialog&>(d).accept();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.typed, "photo");
    EXPECT_EQ(dialog.FileName(), dir.File("photo.png"));
    EXPECT_EQ(boxes, std::vector<std::string>(3, "photo.png already exists.\nDo you want to replace it?"));
    EXPECT_EQ(asked, std::vector<std::string>(2, dir.File("photo.png")));
    // The panels came out of the dialog before it went, so a second run finds them whole.
    EXPECT_EQ(dialog.right.Widget()->parentWidget(), nullptr);
  }
  SetMessageBoxHook(nullptr);
}

TEST(ColorDialog, ExecuteReturnsTheChosenColour) {
  TColorDialog dialog(nullptr);
  dialog.SetColor(clRed);
  WhenShown<QColorDialog>([](QColorDialog& d) {
    EXPECT_EQ(d.currentColor(), QColor(255, 0, 0));
    d.setCurrentColor(QColor(1, 2, 3));
    static_cast<QDialog&>(d).accept();  // as the OK button does
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color(), RGB(1, 2, 3));

  // A hook that returns false makes Execute() report a cancel, but the colour it set stays:
  // nothing is rolled back to the earlier value.
  TColorDialog::SetExecuteHook([](TColorDialog& D) {
    D.SetColor(clBlue);
    return false;
  });
  EXPECT_FALSE(dialog.Execute());
  TColorDialog::SetExecuteHook(nullptr);
  EXPECT_EQ(dialog.Color(), clBlue);
}

// A short text under a long caption: the window manager would cut the
// caption ("Ta... a") in a box only as wide as its text.
TEST(MessageBox, IsWideEnoughForItsCaption) {
  const std::string caption = "Tavrin Lumora Send Outcome";
  int width = 0, wanted = 0;
  // The box exists only while MessageBox() runs, so its width is taken here and compared
  // afterwards. Clicking the default button ends the box with IDOK.
  WhenShown<QMessageBox>([&](QMessageBox& Box) {
    QFont bold = Box.font();
    bold.setBold(true);
    // The caption is measured in bold, with 100 pixels to spare on top of the text.
    wanted = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption)) + 100;
    width = Box.width();
    Box.defaultButton()->click();
  });
  EXPECT_EQ(MessageBox(0, "No.", caption, MB_OK | MB_ICONERROR), IDOK);
  // Guards the next check: had the action never run, both numbers would still be 0 and the
  // comparison of widths would pass for nothing.
  EXPECT_GT(wanted, 100);
  EXPECT_GE(width, wanted);
}

}  // namespace
