// The pictures of the FTP dialogs: the publish list and the profile box draw
// a file's or a server's picture before the text, the folder dialog shows
// folders with theirs, and the banner leads to the hosting page.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

#include "ftp/ftpdirform.h"
#include "ftp/ftppictures.h"
#include "ftp/ftpuploadform.h"
#include "platform/gui/controls/image.h"
#include "platform/gui/controls/imagelist.h"
#include "platform/gui/controls/listview.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/formtestutil.h"
#include "testsupport/testsupport.h"
#include "widgets/enhcombo.h"
#include "widgets/imagecombo.h"
#include "widgets/listboxhrz.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::TempDir;

// Whether a pixel of Color lies within Area of Image.
bool Shows(const QImage& Image, const QRect& Area, QRgb Color) {
  // QRect's bottom and right are inclusive, hence the <=. Positions outside the image are skipped,
  // and the mask leaves alpha out of the comparison.
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x)
      if (Image.valid(x, y) && (Image.pixel(x, y) & 0xFFFFFF) == (Color & 0xFFFFFF)) return true;
  return false;
}

class FtpPictures : public ::testing::Test {
protected:
  FtpPictures() {
    // Answers each message box with IDOK and keeps its text, so a test does not wait for a user.
    SetMessageBoxHook([this](const TMessageBoxCall& c) {
      boxes.push_back(c.Text);
      return IDOK;
    });
  }
  // The hook captures this fixture, so it has to be removed before the fixture goes.
  ~FtpPictures() override { SetMessageBoxHook(nullptr); }

  // The order matters: the ScopedEnv members below take their paths from these folders and are
  // destroyed before them.
  TempDir home, program;
  ScopedEnv homeDir{"HOME", home.Path().c_str()};
  ScopedEnv config{"XDG_CONFIG_HOME", home.File("config").c_str()};
  ScopedEnv data{"XDG_DATA_HOME", home.File("data").c_str()};
  ScopedEnv programDir{"LUMORA_PROGRAM_DIR", program.Path().c_str()};
  std::vector<std::string> boxes;
};

// Colours only one picture each has: the binary file's digits, the text
// file's lines, the server's lamp, the closed folder's front.
constexpr QRgb kDigits = qRgb(30, 90, 190), kLines = qRgb(140, 140, 150), kLamp = qRgb(40, 200, 60),
               kFolderFront = qRgb(250, 210, 90);

TEST_F(FtpPictures, FilesAndProfilesShowTheirPicturesBeforeTheirNames) {
  TfrmFTPUpload form(nullptr);
  // The extension is given in capitals while the file is a.png, so the match has to ignore case.
  form.Session->SetImageExtensions({".PNG"});
  form.lbPublish->Items().Add("/pictures/a.png");
  form.lbPublish->Items().Add("/pictures/notes.txt");
  form.cbProfiles->Items().Add("Loopback");
  form.cbProfiles->SetItemIndex(0);
  form.Show();
  // Lets the pending layout and paint events run before the widgets are grabbed.
  QApplication::processEvents();

  // The viewport has no frame or scroll bars, so the first row starts at y 0 in the image.
  auto* rows = static_cast<QAbstractScrollArea*>(form.lbPublish->Widget()->focusProxy())->viewport();
  const QImage list = rows->grab().toImage();
  // Limits the search to the strip left of the text: the picture's width plus 2 pixels.
  const int row = form.lbPublish->ItemHeight(), picture = form.ImageList->Width() + 2;
  EXPECT_TRUE(Shows(list, QRect(0, 0, picture, row), kDigits));
  // Checking that the other picture's colour is absent shows that the rows do not simply share one
  // picture.
  EXPECT_FALSE(Shows(list, QRect(0, 0, picture, row), kLines));
  EXPECT_TRUE(Shows(list, QRect(0, row, picture, row), kLines));
  EXPECT_FALSE(Shows(list, QRect(0, row, picture, row), kDigits));

  const QImage combo = form.cbProfiles->Widget()->grab().toImage();
  EXPECT_TRUE(Shows(combo, combo.rect(), kLamp));
}

TEST_F(FtpPictures, TheFolderDialogShowsClosedFoldersAndTheOpenOneLast) {
  TfrmFTPUpload upload(nullptr);
  // The dialog uses the upload form's session and image list, so that form is declared first and
  // destroyed last.
  TFTPDirFrm form(&upload, *upload.Session, *upload.ImageList);
  form.SetHostPath("/www/pictures");
  // The path gives one entry per folder, "www" and "pictures", with none for the root. The last is
  // the current folder and gets the open picture.
  ASSERT_EQ(form.cbFolders->Items().Count(), 2);
  EXPECT_EQ(form.cbFolders->GetImageComboItem(0)->ImageIndex, fpFolder);
  EXPECT_EQ(form.cbFolders->GetImageComboItem(1)->ImageIndex, fpOpenFolder);

  const std::string listing = home.File("listing.txt");
  testsupport::WriteFile(listing, "drwxr-xr-x   2 owner    group        4096 Dec 13 13:00 html\r\n");
  // Asserted, as is the count, because item 0 is read next.
  ASSERT_TRUE(form.LoadFolderList(listing));
  ASSERT_EQ(form.lvFolders->Items().Count(), 1);
  EXPECT_EQ(form.lvFolders->Items()[0]->ImageIndex(), fpFolder);
  form.Show();
  QApplication::processEvents();
  const QImage folders = form.lvFolders->Widget()->grab().toImage();
  EXPECT_TRUE(Shows(folders, folders.rect(), kFolderFront));
}

TEST_F(FtpPictures, TheBannerOpensTheHostingPageAndOverlongAddressesAreRefused) {
  const std::string opener = home.File("opener"), record = home.File("opener.rec");
  testsupport::WriteRecordingProgram(opener, record);
  // The recording program stands in for the web browser and writes down the address it is given.
  ScopedEnv useOpener("LUMORA_OPENER", opener.c_str());
  TfrmFTPUpload form(nullptr);
  EXPECT_EQ(form.imgAdvertisementOne->Hint(), "Click here for fabulous web hosting packages!");
  // 256 characters exceed the limit, so a message appears and nothing is opened.
  form.OpenWebAddress(std::string(256, 'a'), "", 4, "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The path to the file is too long, please ensure the path is less than 255 characters.");

  formtest::ShowAndActivate(form);
  // Ten pixels in from the banner's corner, so that the click lands on the image and not on its
  // edge.
  formtest::Click(*form.Widget(), QPoint(form.imgAdvertisementOne->Left() + 10, form.imgAdvertisementOne->Top() + 10));
  // The opener is a process of its own, so its record may appear only after the click has
  // returned.
  ASSERT_TRUE(testsupport::WaitForFile(record));
  EXPECT_EQ(testsupport::ReadFile(record), "https://www.corvane-hosting.example/packages/\n");
  // Still the one box from the overlong address: opening the page shows no message.
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
