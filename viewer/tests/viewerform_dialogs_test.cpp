// The viewer's dialogs through its commands, as a user works them: the
// resize and resample dialog on a real photo, the keyboard list, the about
// box and the association dialog over a desktop of its own.

#include <QEvent>
#include <QTimer>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "appcore/associateform.h"
#include "formats/imageformats.h"
#include "imaging/dialogs/previews.h"
#include "imaging/dialogs/rasterdialogs.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/memo.h"
#include "platform/gui/controls/menus.h"
#include "platform/gui/controls/statusbar.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/dialogs/filefilter.h"
#include "viewer/aboutform.h"
#include "viewer/keyboardform.h"
#include "viewer/resizeform.h"
#include "viewer/tests/viewertestutil.h"

namespace {

using namespace viewertest;
using formtest::Click;
using formtest::PressKey;

// The dialog of type T that Owner or the application owns.
template <class T>
T* FindDialog(TComponent* Owner) {
  // Owner is searched before Application, and a null entry ends its inner loop at once. Only
  // direct components are looked at, and the first match in component order wins.
  for (TComponent* o : {Owner, static_cast<TComponent*>(Application)})
    for (int i = 0; o && i < o->ComponentCount(); ++i)
      if (T* d = dynamic_cast<T*>(o->Components(i))) return d;
  return nullptr;
}

// WithDialog drives one command's dialog from opening to release. Type and Retype feed the edits
// key by key, so a dialog's change handling runs as it does for a user, and Identify reads the
// saved file with a separate program instead of trusting the viewer's own raster.
class ViewerDialogsTest : public ViewerTest {
protected:
  // Clicks Command and runs Act on the dialog it shows once it is up.
  template <class T>
  void WithDialog(TMenuItem* Command, const std::function<void(T&)>& Act) {
    bool acted = false;
    // The shot has to be queued before Click, because Click returns only after the dialog has
    // closed. The callback then runs while the dialog is up, with acted and Act, both captured by
    // reference, still alive.
    QTimer::singleShot(0, [&] {
      T* d = nullptr;
      // The predicate stores what it finds in d. Waiting for Active as well as for the object
      // keeps keys from being sent before the dialog can take them.
      const bool up = controltest::PumpUntil([&] { return (d = FindDialog<T>(form.get())) && d->Active(); });
      EXPECT_TRUE(up);
      if (!up) return;
      // Act has to close the dialog itself, by a button or a key, or Click below would not come
      // back.
      Act(*d);
      acted = true;
    });
    Command->Click();
    EXPECT_TRUE(acted);
    // The same search as above must now find nothing under either owner, so a dialog that was
    // merely hidden fails here.
    EXPECT_EQ(FindDialog<T>(form.get()), nullptr) << "the dialog is let go";
  }
  static void Type(TWinControl& Control, const std::string& Text) {
    Control.SetFocus();
    // Qt's letter key codes are those of the capitals, so 'c' becomes 'c' - 'a' + Key_A, which is
    // Key_C. Digits and the minus sign already equal their key codes. The typed text travels
    // separately as the last argument.
    for (char c : Text) PressKey(*Control.Widget()->window(), c >= 'a' ? c - 'a' + Qt::Key_A : c, {}, QString(QChar(c)));
  }
  // Replaces the text of an edit as typed.
  static void Retype(TEdit& Edit, const std::string& Text) {
    Edit.SetFocus();
    // With everything selected, the first key replaces the old text; otherwise the new digits
    // would join the old number.
    Edit.SelectAll();
    Type(Edit, Text);
  }
  std::string Identify(const std::string& Path) {
    std::string out;
    // The format has no line end, so the output compares directly with text such as "64x16".
    testsupport::Run("/usr/bin/identify -format '%wx%h' " + Quote(Path), &out);
    return out;
  }
};

TEST_F(ViewerDialogsTest, ResampleKeepsTheAspectAndReachesTheTypedSizeWithEachFilter) {
  const std::string photo = Picture("photo.jpg", "-size 640x480 plasma:fractal -seed 4");
  TfrmViewer& f = Start({photo});
  WithDialog<TfResize>(f.miResample, [](TfResize& d) {
    EXPECT_EQ(d.Caption(), "Resample");
    EXPECT_TRUE(d.ComboBox1->Visible());
    EXPECT_EQ(d.ComboBox1->Text(), "Bell");
    EXPECT_EQ(d.Edit1->Text(), "640");
    Retype(*d.Edit1, "320");
    // The locked side follows the proportion: 320 * 480 / 640 = 240.
    EXPECT_EQ(d.Edit2->Text(), "240");
    PressKey(*d.Window(), Qt::Key_Return, {}, "\r");
  });
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 320);
  EXPECT_EQ(f.Raster1->Bitmap().Height(), 240);
  EXPECT_FALSE(f.Raster1->CanUndo());

  // Each filter, the height typed this time; the width follows the picture's proportion.
  for (int filter = 0; filter < 7; ++filter) {
    const int height = 101 + filter;
    // This is worked out before the dialog changes the bitmap, and each pass starts from the last
    // one's rounded result. From 320 x 240, height 101 gives 134.67, so 135; from 135 x 101,
    // height 102 gives 136.34, so 136.
    const double width = std::nearbyint(height * double(f.Raster1->Bitmap().Width()) / f.Raster1->Bitmap().Height());
    WithDialog<TfResize>(f.miResample, [&](TfResize& d) {
      d.ComboBox1->SetItemIndex(filter);
      Retype(*d.Edit2, std::to_string(height));
      EXPECT_EQ(d.Edit1->Text(), std::to_string(int(width)));
      d.Button1->Click();
    });
    EXPECT_EQ(f.Raster1->Bitmap().Height(), height) << filter;
    EXPECT_EQ(f.Raster1->Bitmap().Width(), int(width)) << filter;
  }
  PressKey(*f.Window(), Qt::Key_S, Qt::ControlModifier);
  // The last pass has filter 6 and therefore height 101 + 6 = 107.
  EXPECT_EQ(Identify(photo), std::to_string(f.Raster1->Bitmap().Width()) + "x107");
  EXPECT_TRUE(boxes.empty()) << LastBox();
}

TEST_F(ViewerDialogsTest, ResizeRefusesWhatItCannotDoAndCancelDropsTheUndoCopy) {
  const std::string photo = Picture("photo.png", "-size 640x480 gradient:red-blue -depth 8");
  TfrmViewer& f = Start({photo});
  // Not a number: the other side follows with 0 and OK changes nothing.
  WithDialog<TfResize>(f.miResize, [](TfResize& d) {
    EXPECT_EQ(d.Caption(), "Resize");
    EXPECT_FALSE(d.ComboBox1->Visible());
    EXPECT_FALSE(d.lblFilter->Visible());
    Retype(*d.Edit1, "abc");
    EXPECT_EQ(d.Edit2->Text(), "0");
    d.Button1->Click();
  });
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 640);

  // Larger than any picture may be: said so, and the picture stays.
  WithDialog<TfResize>(f.miResize, [](TfResize& d) {
    Retype(*d.Edit1, "2000000000");
    // 2000000000 * 480 / 640 = 1500000000. Both sides still fit a 32-bit int, so the refusal
    // concerns the picture's size and not an unreadable number.
    EXPECT_EQ(d.Edit2->Text(), "1500000000");
    d.Button1->Click();
  });
  EXPECT_EQ(LastBox(), "The picture cannot be made 2000000000 x 1500000000 pixels: a picture that large does not fit "
                       "in memory.");
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 640);

  // Cancel after an edit: the size stays, the undo copy goes.
  f.miNegative->Click();
  // Without an undo copy at this point, its absence after Cancel would prove nothing, hence the
  // ASSERT.
  ASSERT_TRUE(f.Raster1->CanUndo());
  WithDialog<TfResize>(f.miResize, [](TfResize& d) {
    Retype(*d.Edit1, "10");
    PressKey(*d.Window(), Qt::Key_Escape, {}, "\x1b");
  });
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 640);
  EXPECT_FALSE(f.Raster1->CanUndo());

  // Without the lock each side is its own; Resize stretches without a filter.
  WithDialog<TfResize>(f.miResize, [](TfResize& d) {
    // The lock has to go before typing: with it on, entering 16 as the height would turn the width
    // just typed into 21 (16 * 640 / 480).
    d.CheckBox1->SetChecked(false);
    Retype(*d.Edit1, "64");
    Retype(*d.Edit2, "16");
    d.Button1->Click();
  });
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 64);
  EXPECT_EQ(f.Raster1->Bitmap().Height(), 16);
  f.miSave->Click();
  EXPECT_EQ(Identify(photo), "64x16");
}

// Calls Seen for each paint of a widget.
class PaintWatch : public QObject {
public:
  // Qt drops an event filter when the filter object is destroyed, so watching ends with this
  // object's scope. Whatever Seen captures has to outlive it.
  PaintWatch(QWidget& Widget, std::function<void()> Seen) : seen_(std::move(Seen)) { Widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* Event) override {
    // Seen runs before the widget handles the paint, and returning false lets that paint go ahead
    // as usual.
    if (Event->type() == QEvent::Paint) seen_();
    return false;
  }

private:
  std::function<void()> seen_;
};

// A long edit paints the window anew once it starts, where its dialog was,
// and shows its progress in the status bar until it is done. Resample offers
// the filter chosen last.
TEST_F(ViewerDialogsTest, LongEditsShowTheirProgressAndResampleKeepsTheFilter) {
  TfrmViewer& f = Start({Picture("photo.jpg", "-size 640x480 plasma:fractal -seed 4")});
  // The list and the counter are declared ahead of the two watches that refer to them, so they are
  // destroyed after them.
  std::vector<std::string> shown;
  int windowPaintsWhileWorking = 0;
  PaintWatch bar(*f.StatusBar1->Widget(), [&] { shown.push_back(f.StatusBar1->SimpleText()); });
  PaintWatch window(*f.Window(), [&] {
    if (f.StatusBar1->Visible()) ++windowPaintsWhileWorking;
  });
  // Differing first and last texts show that the progress moved on. The records are emptied at the
  // end so that the next edit is judged by its own paints. A failed ASSERT leaves only this
  // lambda, not the test, and skips that emptying.
  const auto expectProgressShown = [&](const char* Edit) {
    EXPECT_GE(windowPaintsWhileWorking, 1) << Edit;
    ASSERT_GE(shown.size(), 3u) << Edit;
    EXPECT_EQ(shown.front().rfind("Processing... ", 0), 0u) << Edit;
    EXPECT_NE(shown.front(), shown.back()) << Edit;
    EXPECT_FALSE(f.StatusBar1->Visible()) << Edit;
    shown.clear();
    windowPaintsWhileWorking = 0;
  };

  WithDialog<TfResize>(f.miResample, [&](TfResize& d) {
    EXPECT_EQ(d.ComboBox1->Text(), "Bell");
    d.ComboBox1->SetItemIndex(5);
    Retype(*d.Edit1, "320");
    d.Button1->Click();
  });
  EXPECT_EQ(f.Raster1->Bitmap().Width(), 320);
  expectProgressShown("Resample");
  WithDialog<TfResize>(f.miResample, [&](TfResize& d) {
    EXPECT_EQ(d.ComboBox1->Text(), "Lanczos3") << "the filter chosen last";
    PressKey(*d.Window(), Qt::Key_Escape, {}, "\x1b");
  });

  // The hook stands in for showing the preview form and its return value is the dialog's result.
  // The cast relies on the Effects command showing a TfPreviews. The hook is static, so it is
  // cleared after the click to keep it from catching later forms.
  TPreviewForm::SetShowHook([](TPreviewForm& Form) {
    auto& d = static_cast<TfPreviews&>(Form);
    d.SetActivePage(ppWave);
    d.btnOK->Click();
    return mrOk;
  });
  f.miEffects->Click();
  TPreviewForm::SetShowHook(nullptr);
  expectProgressShown("Wave");
}

TEST_F(ViewerDialogsTest, TheAspectLockHasNothingToFollowForAnEmptyPictureAndStaysInRange) {
  // The dialog is made directly, without a picture, so the starting sizes can be set by hand to
  // values no real picture has.
  TfResize d(nullptr);
  d.Edit2->SetText("7");
  d.Edit1->SetText("50");
  EXPECT_EQ(d.Edit2->Text(), "7") << "no starting width to divide by";
  d.StartingWidth = 1;
  d.StartingHeight = 2147483647;
  d.Edit1->SetText("2147483647");
  // The exact result, 2147483647 * 2147483647 / 1, is far beyond an int and is held at the largest
  // one. Below, -5 * 2147483647 is held at -2147483647, the same limit with its sign turned.
  EXPECT_EQ(d.Edit2->Text(), "2147483647");
  d.Edit1->SetText("-5");
  EXPECT_EQ(d.Edit2->Text(), "-2147483647");
}

TEST_F(ViewerDialogsTest, KeyboardShortcutsListTheKeysInOneColumn) {
  TfrmViewer& f = Start();
  WithDialog<TfrmKeyboard>(f.miKeyboardShortcuts, [&](TfrmKeyboard& d) {
    EXPECT_EQ(d.Caption(), "Keyboard Shortcuts");
    EXPECT_EQ(d.Owner(), &f);
    const TStringList& lines = d.Memo1->Lines();
    // An ASSERT, because the lines below are read by index up to 36, the empty last one.
    ASSERT_EQ(lines.Count(), 37);
    EXPECT_EQ(lines[0], "Keyboard Shortcuts:");
    // The number of tabs varies with the length of the name: with stops every eight characters, 22
    // characters and two tabs reach column 32, as do 26 with one and "Save" with four.
    EXPECT_EQ(lines[4], "Next File in Directory\t\tSpace or ->");
    EXPECT_EQ(lines[5], "Previous File in Directory\tBkSpc or <-");
    EXPECT_EQ(lines[19], "Save\t\t\t\tS");
    EXPECT_EQ(lines[35], "Enhance Colors\t\t\tCtrl-G");
    EXPECT_EQ(lines[36], "");
    EXPECT_EQ(d.btnClose->Tag(), 6001);
    PressKey(*d.Window(), Qt::Key_Escape, {}, "\x1b");
  });
}

TEST_F(ViewerDialogsTest, AboutNamesTheProgramAndItsLinkOpensTheMakersSite) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  testsupport::WriteRecordingProgram(opener, record);
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmViewer& f = Start();
  WithDialog<TfrmAboutViewer>(f.miAbout, [&](TfrmAboutViewer& d) {
    EXPECT_EQ(d.Caption(), "About Tavrin Glimra");
    // The click goes to the widget of the label's parent, at the label's position plus five
    // pixels, and has to reach the label from there.
    Click(*d.Label3->Parent()->Widget(), QPoint(d.Label3->Left() + 5, d.Label3->Top() + 5));
    // The opener is a program of its own, so its record may appear some time after the click.
    EXPECT_TRUE(testsupport::WaitForFile(record));
    Click(*d.btnClose->Widget(), QPoint(5, 5));
  });
  EXPECT_EQ(testsupport::ReadFile(record), "https://www.tavrin-software.example/\n");
}

TEST_F(ViewerDialogsTest, ManageAssociationsMakesTheViewerTheDesktopsDefaultAndGivesTheTypeBack) {
  // These directories lie in the test's own home, which keeps the machine's associations out of
  // what xdg-mime answers.
  ScopedEnv configDirs("XDG_CONFIG_DIRS", home.File("etc").c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", home.File("share").c_str());
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  const std::string apps = home.File("data/applications");
  std::filesystem::create_directories(apps);
  for (const std::string& p : {program.File("viewer"), home.File("other")}) {
    testsupport::WriteFile(p, "#!/bin/sh\n");
    chmod(p.c_str(), 0755);
  }
  testsupport::WriteFile(apps + "/other.desktop",
                         "[Desktop Entry]\nType=Application\nName=Other\nExec=" + home.File("other") + " %U\n");
  // PNG needs an earlier default before the viewer takes it over, or Restore would have nothing to
  // give back.
  testsupport::MustRun("/usr/bin/xdg-mime default other.desktop image/png");
  const auto query = [] {
    std::string out;
    testsupport::Run("/usr/bin/xdg-mime query default image/png", &out);
    // Cuts the line end; if there is none, find yields npos and the whole answer is kept.
    return out.substr(0, out.find('\n'));
  };
  TfrmViewer& f = Start();
  WithDialog<TfrmAssociate>(f.miManageAssociations, [&](TfrmAssociate& d) {
    EXPECT_EQ(d.Caption(), "Associate File Extensions");
    EXPECT_EQ(d.Extensions(), AssociatedExtensions()) << "the boxes stand for the types the format table associates";
    Click(*d.chkPng->Widget(), QPoint(5, 5));
    EXPECT_TRUE(d.chkPng->Checked());
    Click(*d.btnAssociate->Widget(), QPoint(5, 5));
    EXPECT_EQ(query(), "viewer.desktop");
    Click(*d.btnRestore->Widget(), QPoint(5, 5));
    EXPECT_EQ(query(), "other.desktop");
    PressKey(*d.Window(), Qt::Key_Escape, {}, "\x1b");
  });
  // The record of the earlier program is still there after Restore. The %U of its Exec line
  // appears as %1 in ParamString.
  EXPECT_EQ(testsupport::ReadFile(program.File("associate.ini")),
            "[.png]\nOpenWith=" + home.File("other") + "\nExtDescription=other\nFileDescription=Other\n"
            "ParamString=%1\n");
}

// The open filter's texts are the system's own; every mask names a format
// of the table, and "All graphics" names every picture the viewer walks. The
// save filter names only formats the table writes.
TEST_F(ViewerDialogsTest, FileFiltersNameTheFormatsOfTheTable) {
  TfrmViewer& f = Start();
  auto extensions = [](const TFileFilter& Filter) {
    std::set<std::string> found;
    // Dropping the star turns "*.PNG" into ".PNG". Lower case and the set then merge masks that
    // differ only in case.
    for (const std::string& mask : Filter.Masks) found.insert(LowerCase(mask.substr(1)));
    return found;
  };
  const std::vector<TFileFilter> open = ParseFileFilter(f.dlgOpen->Filter());
  ASSERT_FALSE(open.empty());
  std::set<std::string> pictures;
  // A description is put in front because the parser expects pairs. The loop body assigns and does
  // not add, so it counts on the string holding a single pair.
  for (const TFileFilter& filter : ParseFileFilter("All|" + PictureFileMask()))
    pictures = extensions(filter);
  // Equality works both ways: a picture type left out of the first filter fails, and so does an
  // extra one.
  EXPECT_EQ(extensions(open[0]), pictures);
  for (const TFileFilter& filter : open)
    for (const std::string& ext : extensions(filter)) EXPECT_NE(ImageFormatOfFile(ext), nullptr) << ext;
  for (const TFileFilter& filter : ParseFileFilter(f.dlgSave->Filter()))
    for (const std::string& ext : extensions(filter)) {
      // The bare extension, such as ".png", serves as the file name for the lookup.
      const TImageFormat* format = ImageFormatOfFile(ext);
      EXPECT_TRUE(format && format->Write) << ext;
    }
}

}  // namespace
