// The image open and save dialogs, run for real on the offscreen platform:
// the preview and information panels, the name completion and the
// parameters kept or restored around "Advanced...".

#include "imaging/dialogs/rasterdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <set>

#include "formats/imageformats.h"
#include "imaging/base/rsutils.h"
#include "imaging/dialogs/iopreviews.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "imaging/views/rasterview.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/controls/extctrls.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/dialogs/filefilter.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/form.h"
#include "platform/gui/window/screen.h"

namespace {

using namespace rasteriotest;
using controltest::PumpUntil;

// Runs Action on the file dialog once it shows.
void WhenShown(std::function<void(QFileDialog&)> Action) {
  QTimer::singleShot(0, [Action] {
    QFileDialog* dialog = nullptr;
    PumpUntil([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; });
    ASSERT_NE(dialog, nullptr);
    Action(*dialog);
  });
}

// Points the dialog at Name in its folder, as a click in its list does.
void PointAt(QFileDialog& D, const QString& Name) {
  D.selectFile(Name);
  emit D.currentChanged(D.directory().absoluteFilePath(Name));
}

// Chooses filter Index (0-based) as the user does in the type list.
void ChooseFilter(QFileDialog& D, int Index) {
  auto* types = D.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  types->setCurrentIndex(Index);
  emit types->activated(Index);
  emit types->textActivated(types->itemText(Index));
}

QString Typed(QFileDialog& D) { return D.findChild<QLineEdit*>("fileNameEdit")->text(); }

// Types Text into the emptied name box, key by key.
void TypeName(QFileDialog& D, const QString& Text) {
  auto* edit = D.findChild<QLineEdit*>("fileNameEdit");
  edit->clear();
  for (const QChar c : Text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &press);
  }
}

void Accept(QFileDialog& D) { static_cast<QDialog&>(D).accept(); }

// A folder with one.gif (one frame, 20x10), two.gif (two frames, 20x10) and
// three.tiff (pages of 20x10, 30x15 and 40x20), made once, in one run of each tool.
const testsupport::TempDir& FrameFiles() {
  static const testsupport::TempDir dir;
  static const bool made = (testsupport::MustRun(
                                "cd " + Quote(dir.Path()) +
                                " && /usr/bin/convert -size 20x10 xc:green -write one.gif -delete 0--1"
                                " xc:red xc:blue -write two.gif -delete 0--1 -depth 8 -type TrueColor -compress none"
                                " xc:red -write p0.tif -delete 0--1 -size 30x15 xc:lime -write p1.tif -delete 0--1"
                                " -size 40x20 xc:blue p2.tif && /usr/bin/tiffcp p0.tif p1.tif p2.tif three.tiff"),
                            true);
  (void)made;
  return dir;
}

class RasterDialogs : public ::testing::Test {
protected:
  void SetUp() override { RegisterFormatsOnce(); }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    TPreviewForm::SetShowHook(nullptr);
    TOpenDialog::SetExecuteHook(nullptr);
  }
  testsupport::TempDir dir_;
};

TEST_F(RasterDialogs, SaveCompletesTheNameFromTheFilterAndAsksBeforeReplacing) {
  testsupport::MustRun("mkdir " + Quote(dir_.File("a.b")));
  testsupport::WriteFile(dir_.File("a.b/taken.png"), "x");
  TSaveRasterDialog dialog(nullptr);
  dialog.SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);
  dialog.SetFilterIndex(5);  // PNG
  dialog.SetInitialDir(dir_.File("a.b"));
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](const TMessageBoxCall& Call) {
    boxes.push_back(Call.Text);
    return IDNO;
  });
  // A folder with a dot in its name does not lend the name an extension.
  WhenShown([](QFileDialog& D) {
    D.selectFile("photo");
    Accept(D);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), dir_.File("a.b/photo.png"));

  // Another filter rewrites the typed extension, after the last dot only.
  WhenShown([](QFileDialog& D) {
    D.selectFile("my.photo.png");
    ChooseFilter(D, 0);
    EXPECT_EQ(Typed(D), "my.photo.jpg");
    D.findChild<QLineEdit*>("fileNameEdit")->setText("");
    ChooseFilter(D, 4);
    EXPECT_EQ(Typed(D), "") << "nothing typed stays nothing";
    D.selectFile("taken");
    Accept(D);  // asked, and No keeps the dialog
    EXPECT_TRUE(D.isVisible());
    D.reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(boxes, std::vector<std::string>{"taken.png already exists.\nDo you want to replace it?"});
  EXPECT_EQ(ChangeFileExt("/x.y/name", ".png"), "/x.y/name.png");
}

TEST_F(RasterDialogs, AdvancedEditsTheAttachedParametersAndCancelPutsThemBack) {
  TBitmap picture;
  TRasterIO io(nullptr);
  io.AttachBitmap(&picture);
  io.LoadFromFile(MakeSource(dir_));
  io.MsgLanguage = msItalian;
  io.Params().JpegQuality = 50;
  TSaveRasterDialog dialog(nullptr);
  dialog.MsgLanguage = msItalian;
  dialog.SetAttachedRasterIO(&io);
  dialog.SetInitialDir(dir_.Path());
  std::vector<uint8_t> pages;
  TPreviewForm::SetShowHook([&](TPreviewForm& Form) {
    auto& d = static_cast<TfIOPreviews&>(Form);
    pages.push_back(d.Pages());
    d.tbJpegQuality->SetPosition(90);
    d.btnOK->Click();
    return mrOk;
  });
  for (const bool cancel : {true, false}) {
    WhenShown([&](QFileDialog& D) {
      auto* advanced = D.findChild<QPushButton*>();
      for (QPushButton* button : D.findChildren<QPushButton*>())
        if (button->text().startsWith("Avanzate")) advanced = button;
      ASSERT_EQ(advanced->text(), "Avanzate...");
      EXPECT_TRUE(advanced->isVisible());
      EXPECT_EQ(dialog.PreviewCheck->Caption(), "Anteprima");
      D.selectFile("photo.jpg");
      advanced->click();
      EXPECT_EQ(io.Params().JpegQuality, 90);
      if (cancel) D.reject();
      else Accept(D);
    });
    EXPECT_EQ(dialog.Execute(), !cancel);
    EXPECT_EQ(io.Params().JpegQuality, cancel ? 50 : 90);
  }
  EXPECT_EQ(pages, (std::vector<uint8_t>{4, 4}));
}

TEST_F(RasterDialogs, SaveForAFrameLoaderNeedsAnItemToSave) {
  TRasterMView view(nullptr);
  TRasterMIO loader(nullptr);
  loader.SetAttachedMView(&view);
  TSaveRasterDialog dialog(nullptr);
  dialog.SetAttachedRasterIO(&view);  // not an I/O component
  EXPECT_EQ(dialog.AttachedRasterIO(), nullptr);
  dialog.SetAttachedRasterIO(&loader);
  int runs = 0;
  TOpenDialog::SetExecuteHook([&](TOpenDialog&) { return ++runs, true; });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(runs, 0) << "no dialog for a loader without items";
  view.InsertImage(0);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(runs, 1);
}

TEST_F(RasterDialogs, OpenShowsTheFileAndItsInformation) {
  const std::string jpeg = dir_.File("x.jpg"), text = dir_.File("notes.txt");
  testsupport::MustRun("/usr/bin/convert -size 640x480 plasma: -quality 80 " + Quote(jpeg));
  testsupport::WriteFile(text, "not a picture");
  TOpenRasterDialog dialog(nullptr);
  dialog.MsgLanguage = msEnglish;
  dialog.SetInitialDir(dir_.Path());
  dialog.SetFilter("All|*.*");
  WhenShown([&](QFileDialog& D) {
    EXPECT_EQ(dialog.PicturePanel->Widget()->parentWidget(), &D);
    EXPECT_EQ(dialog.ZoomCombo->Text(), "Fit");
    EXPECT_EQ(D.pos(), QPoint((Screen->Width() - D.width()) / 2, (Screen->Height() - D.height()) / 3));
    PointAt(D, "x.jpg");
    EXPECT_EQ(dialog.PicLabel1->Caption(), "640 x 480 pixel");
    EXPECT_EQ(dialog.PicLabel2->Caption(), "16777216 Colors (24 bit)");
    const int64_t size = FileSizeByName(jpeg);
    EXPECT_EQ(dialog.InfoLabel2->Caption(),
              "File: " + std::to_string(size / 1024) + " Kb   Mem: 900 Kb");
    EXPECT_EQ(dialog.RasterView->Bitmap().Width(), 640);
    EXPECT_TRUE(dialog.PreviewButton->Enabled());
    // A file of no known kind shows no numbers, none of the picture before.
    PointAt(D, "notes.txt");
    EXPECT_TRUE(dialog.PicLabel1->Caption().empty());
    EXPECT_TRUE(dialog.InfoLabel1->Caption().empty());
    D.reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.PicturePanel->Widget()->parentWidget(), nullptr) << "taken out before the dialog went";
  EXPECT_TRUE(dialog.RasterView->Bitmap().Empty() || dialog.RasterView->Bitmap().Width() <= 1);
}

TEST_F(RasterDialogs, OpenShowsTheFramesOfAnimationsAndMultiPageFilesAndPlaysThem) {
  TOpenRasterDialog dialog(nullptr);
  dialog.MsgLanguage = msEnglish;
  dialog.SetInitialDir(FrameFiles().Path());
  TRasterMView& frames = *dialog.RasterMView;
  auto framesShown = [&](int Count) {
    EXPECT_TRUE(dialog.PlayButton->Enabled());
    EXPECT_FALSE(dialog.ZoomCombo->Enabled());
    EXPECT_TRUE(frames.Visible());
    EXPECT_FALSE(dialog.RasterView->Visible());
    EXPECT_EQ(frames.ImageCount(), Count);
    EXPECT_EQ(frames.Selected(), 0);
  };
  WhenShown([&](QFileDialog& D) {
    PointAt(D, "two.gif");
    framesShown(2);
    EXPECT_EQ(dialog.PicLabel1->Caption(), "20 x 10 pixel , 2 frames");
    dialog.PlayButton->Click();
    EXPECT_TRUE(frames.Playing());
    EXPECT_FALSE(dialog.PreviewButton->Enabled()) << "no larger preview while playing";
    dialog.PlayButton->Click();
    EXPECT_FALSE(frames.Playing());
    EXPECT_TRUE(dialog.PreviewButton->Enabled());
    dialog.PlayButton->Click();

    // One frame is a single picture, shown whole, and ends the playing.
    PointAt(D, "one.gif");
    EXPECT_FALSE(frames.Playing());
    EXPECT_EQ(frames.ImageCount(), 0);
    EXPECT_FALSE(dialog.PlayButton->Enabled());
    EXPECT_FALSE(dialog.PlayButton->Down());
    EXPECT_TRUE(dialog.ZoomCombo->Enabled());
    EXPECT_EQ(dialog.ZoomCombo->Text(), "Fit");
    EXPECT_TRUE(dialog.RasterView->Visible());
    EXPECT_FALSE(frames.Visible());
    EXPECT_EQ(dialog.RasterView->Bitmap().Width(), 20);
    EXPECT_EQ(dialog.PicLabel1->Caption(), "20 x 10 pixel");

    // Each page is a frame, and choosing one shows what it is.
    PointAt(D, "three.tiff");
    framesShown(3);
    EXPECT_EQ(dialog.PicLabel1->Caption(), "20 x 10 pixel , 3 frames");
    frames.MoveSelection(smNext);
    EXPECT_EQ(dialog.PicLabel1->Caption(), "30 x 15 pixel , 3 frames");
    dialog.PlayButton->Click();
    EXPECT_TRUE(frames.Playing());
    D.reject();
  });
  EXPECT_FALSE(dialog.Execute());
  // Closing stops the playing and lets the frames go.
  EXPECT_FALSE(frames.Playing());
  EXPECT_EQ(frames.ImageCount(), 0);
  EXPECT_EQ(dialog.RasterMIO->ItemParamsCount(), 0);
  EXPECT_FALSE(dialog.PlayButton->Down());

  // The panels were taken out of the first run's dialog: a second run has them whole.
  WhenShown([&](QFileDialog& D) {
    EXPECT_EQ(dialog.PicturePanel->Widget()->parentWidget(), &D);
    EXPECT_FALSE(dialog.PlayButton->Enabled());
    EXPECT_TRUE(dialog.RasterView->Visible());
    PointAt(D, "two.gif");
    framesShown(2);
    Accept(D);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), FrameFiles().File("two.gif"));
  EXPECT_EQ(frames.ImageCount(), 0);
}

TEST_F(RasterDialogs, OpenPreviewsANameTypedIntoTheNameBox) {
  TOpenRasterDialog dialog(nullptr);
  dialog.MsgLanguage = msEnglish;
  dialog.SetInitialDir(FrameFiles().Path());
  std::vector<std::string> pointed;
  dialog.OnSelectionChange = [&](TObject*) { pointed.push_back(ExtractFileName(dialog.FileName())); };
  WhenShown([&](QFileDialog& D) {
    TypeName(D, "one.gif");
    EXPECT_EQ(dialog.PicLabel1->Caption(), "20 x 10 pixel");
    EXPECT_EQ(dialog.RasterView->Bitmap().Width(), 20);
    // A name that is no file, not yet complete, shows nothing.
    TypeName(D, "two.gi");
    EXPECT_TRUE(dialog.PicLabel1->Caption().empty());
    EXPECT_FALSE(dialog.PreviewButton->Enabled());
    TypeName(D, "two.gif");
    EXPECT_EQ(dialog.RasterMView->ImageCount(), 2);
    // A click in the list writes the name box as well: one preview, not two.
    pointed.clear();
    PointAt(D, "one.gif");
    EXPECT_EQ(pointed, std::vector<std::string>{"one.gif"});
    D.reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

// The filters' texts are the system's own; "All graphics" names every
// extension of the format table, each other mask a format of it, and the
// save filter only formats the table writes.
TEST_F(RasterDialogs, FileFiltersNameTheFormatsOfTheTable) {
  auto extensions = [](const TFileFilter& Filter) {
    std::set<std::string> found;
    for (const std::string& mask : Filter.Masks) found.insert(LowerCase(mask.substr(1)));
    return found;
  };
  TOpenRasterDialog open(nullptr);
  const std::vector<TFileFilter> filters = ParseFileFilter(open.Filter());
  ASSERT_FALSE(filters.empty());
  const std::vector<std::string> table = ImageExtensions();
  EXPECT_EQ(extensions(filters[0]), std::set<std::string>(table.begin(), table.end()));
  for (const TFileFilter& filter : filters)
    for (const std::string& ext : extensions(filter)) EXPECT_NE(ImageFormatOfFile(ext), nullptr) << ext;
  TSaveRasterDialog save(nullptr);
  for (const TFileFilter& filter : ParseFileFilter(save.Filter()))
    for (const std::string& ext : extensions(filter)) {
      const TImageFormat* format = ImageFormatOfFile(ext);
      EXPECT_TRUE(format && format->Write) << ext;
    }
}

TEST(RasterDialogHelpers, PagesAndPreviewWindowSizes) {
  const struct { const char* extension; uint8_t pages; } cases[] = {
      {".jpg", 4}, {".jpeg", 4}, {"tif", 8}, {".tiff", 8}, {".gif", 16}, {"bmp", 32}, {".pcx", 64}, {"png", 128},
      {".ico", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParamsPagesOfExtension(c.extension), c.pages) << c.extension;
  EXPECT_EQ(PreviewWindowExtent(80, 1024), 100);
  EXPECT_EQ(PreviewWindowExtent(640, 1024), 640);
  EXPECT_EQ(PreviewWindowExtent(4000, 1024), 1024);
}

}  // namespace
