// The save-parameters dialog, driven through its controls on the offscreen
// platform, checked against the files then written and the reference tools.

#include "imaging/dialogs/iopreviews.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "imaging/base/bitmaproutines.h"
#include "imaging/views/raster.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/window/form.h"

namespace {

using namespace rasteriotest;

// The tests work the dialog from a show hook: Run installs it, the test's function receives the
// dialog, moves its controls and returns the modal result. OK puts the choices into the parameters
// of io_, so a file saved through io_ afterwards can be compared with the sizes and pixels the
// dialog showed. SizeOf answers -1 for a file that cannot be examined, which never matches a size
// above zero.
int64_t SizeOf(const std::string& File) {
  struct stat st {};
  return ::stat(File.c_str(), &st) == 0 ? st.st_size : -1;
}

// The number a size label shows ("Compressed size: 1234 bytes").
int64_t LabelNumber(const TLabel* Label) {
  const std::string& text = Label->Caption();
  // stoll skips the blank after the colon and stops at the one before the unit. Without a colon,
  // npos + 1 wraps to 0 and the whole text is parsed.
  return std::stoll(text.substr(text.find(':') + 1));
}

class IOPreviews : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormatsOnce();
    io_.AttachBitmap(&source_);
    io_.LoadFromFile(MakeSource(dir_));
    io_.MsgLanguage = msEnglish;
  }
  void TearDown() override { TPreviewForm::SetShowHook(nullptr); }
  // Runs the dialog with Pages; Drive acts on it and answers its modal result.
  bool Run(uint8_t Pages, std::function<int(TfIOPreviews&)> Drive) {
    // Reset here, so shown_ tells whether this one run opened the dialog.
    shown_ = 0;
    TPreviewForm::SetShowHook([&](TPreviewForm& Form) {
      ++shown_;
      return Drive(static_cast<TfIOPreviews&>(Form));
    });
    return io_.ShowParamsDialog(Pages);
  }
  static int PressOK(TfIOPreviews& D) {
    // The click runs the button's own handler, while the returned mrOk is what makes
    // ShowParamsDialog answer true.
    D.btnOK->Click();
    return mrOk;
  }

  // Members are destroyed in reverse order: io_ goes before source_, the bitmap attached to it,
  // and the folder goes last.
  testsupport::TempDir dir_;
  TBitmap source_;
  TRasterIO io_{nullptr};
  int shown_ = 0;
};

// Each case picks a page and one setting, reads the size after a preview and accepts; the file
// then saved with the same parameters must have exactly that many bytes.
TEST_F(IOPreviews, CompressedSizeIsTheSizeOfTheFileThenSaved) {
  const struct {
    const char* file;
    TIOPreviewPage page;
    std::function<void(TfIOPreviews&)> choose;
  } cases[] = {
      {"q.jpg", ippJPEG, [](TfIOPreviews& D) { D.tbJpegQuality->SetPosition(10); }},
      {"p.png", ippPNG, [](TfIOPreviews& D) { controltest::ChooseItem(*D.cbPngColors, 1); }},
      {"b.bmp", ippBMP,
       [](TfIOPreviews& D) {
         controltest::ChooseItem(*D.cbBmpColors, 2);
         controltest::ChooseItem(*D.cbBmpCompression, 1);
       }},
      {"x.pcx", ippPCX, [](TfIOPreviews& D) { controltest::ChooseItem(*D.cbPcxColors, 1); }},
      {"g.gif", ippGIF, [](TfIOPreviews& D) { controltest::ChooseItem(*D.cbGifColors, 0); }},
      {"t.tif", ippTIFF, [](TfIOPreviews& D) { controltest::ChooseItem(*D.cbTiffPhotometric, 5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    int64_t shownSize = 0;
    ASSERT_TRUE(Run(1, [&](TfIOPreviews& D) {
      D.SetActivePage(c.page);
      c.choose(D);
      // The preview is not locked, so the new setting reaches the size label only through this
      // button.
      D.btnPreview->Click();
      shownSize = LabelNumber(D.lblCompressedSize);
      return PressOK(D);
    }));
    const std::string file = dir_.File(c.file);
    io_.SaveToFile(file);
    EXPECT_GT(shownSize, 0);
    EXPECT_EQ(shownSize, SizeOf(file));
  }
  // The sizes alone do not prove that the settings took effect, so the tools look into two files:
  // the TIFF must have four separated inks and the GIF exactly two colours.
  std::string out;
  testsupport::Run("/usr/bin/tiffinfo " + Quote(dir_.File("t.tif")), &out);
  EXPECT_NE(out.find("Samples/Pixel: 4"), std::string::npos) << out;
  EXPECT_NE(out.find("separated"), std::string::npos) << out;
  EXPECT_EQ(io_.Params().SamplesPerPixel, 4);
  EXPECT_EQ(io_.Params().BitsPerSample, 8);
  testsupport::Run("/usr/bin/identify -format %k " + Quote(dir_.File("g.gif")), &out);
  EXPECT_EQ(out, "2");
}

TEST_F(IOPreviews, JpegPreviewIsTheDecodedFileAndLockPreviewFollowsEveryChange) {
  TBitmap preview;
  int64_t beforeLock = 0, afterLock = 0, locked = 0;
  ASSERT_TRUE(Run(1 << 2, [&](TfIOPreviews& D) {
    EXPECT_FALSE(D.LockDown());
    EXPECT_TRUE(D.btnPreview->Enabled());
    beforeLock = LabelNumber(D.lblCompressedSize);
    D.tbJpegQuality->SetPosition(10);
    EXPECT_EQ(D.edJpegQuality->Text(), "10");
    afterLock = LabelNumber(D.lblCompressedSize);  // the lock is up: no new preview yet
    D.btnLockPreview->Click();
    EXPECT_FALSE(D.btnPreview->Enabled());
    locked = LabelNumber(D.lblCompressedSize);
    // The dialog is gone once Run returns, so the picture is copied out while it still exists.
    CopyBitmap(D.Raster2->Bitmap(), preview);
    return PressOK(D);
  }));
  EXPECT_EQ(afterLock, beforeLock);
  // Quality 10 must give a smaller file than the starting quality, which shows that locking made a
  // new preview at once.
  EXPECT_LT(locked, beforeLock);
  const std::string file = dir_.File("q.jpg"), decoded = dir_.File("q.ppm");
  io_.SaveToFile(file);
  testsupport::MustRun("/usr/bin/djpeg -outfile " + Quote(decoded) + " " + Quote(file));
  // An outside decoder must give the same pixels as the preview, so the preview shows the real
  // compression loss and not just the source.
  EXPECT_EQ(DifferingPixels(BitmapImage(preview), testsupport::ReadPnm(decoded)), 0u);
  std::string quality;
  testsupport::Run("/usr/bin/identify -format %Q " + Quote(file), &quality);
  EXPECT_EQ(quality, "10");
}

TEST_F(IOPreviews, OkWritesOnlyTheActivePageAndCancelNothing) {
  io_.Params().JpegQuality = 50;
  // A quality typed on the JPEG page is dropped by the change to TIFF.
  ASSERT_TRUE(Run(1, [](TfIOPreviews& D) {
    D.SetActivePage(ippJPEG);
    controltest::Type(*D.edJpegQuality, "abc");
    EXPECT_EQ(D.Work().JpegQuality, 50) << "text that is no number counts as 50";
    D.tbJpegQuality->SetPosition(90);
    D.SetActivePage(ippTIFF);
    // Only this choice survives OK: the quality of 90 set before belongs to a page that is no
    // longer active.
    controltest::ChooseItem(*D.cbTiffCompression, 8);
    return PressOK(D);
  }));
  EXPECT_EQ(io_.Params().JpegQuality, 50);
  EXPECT_EQ(io_.Params().TiffCompression, 8);

  // Taken before the second run, whose two-colour preview builds a colour map of its own that must
  // not reach io_.
  const std::vector<TRsRGB> map = io_.Params().ColorMap;
  EXPECT_FALSE(Run(1, [](TfIOPreviews& D) {
    D.SetActivePage(ippGIF);
    controltest::ChooseItem(*D.cbGifColors, 0);
    D.btnPreview->Click();
    // The preview has its own parameters, so two colours here and eight bits in io_ after the
    // cancel are both right.
    EXPECT_EQ(D.PreviewIO().Params().ColorMapCount(), 2);
    EXPECT_EQ(D.Raster2->Bitmap().PixelFormat(), pf1bit) << "shown in the file's two colours";
    D.btnCancel->Click();
    return mrCancel;
  }));
  EXPECT_EQ(io_.Params().BitsPerSample, 8);
  EXPECT_EQ(io_.Params().ColorMap, map) << "the preview's colour map is the dialog's own";
}

TEST_F(IOPreviews, PageSetTwoShowsTheFileTypesPageOrNothing) {
  io_.Params().FileType = FileKind::BMP;
  std::vector<bool> visible;
  EXPECT_FALSE(Run(2, [&](TfIOPreviews& D) {
    for (int i = 0; i < kIOPreviewPageCount; ++i) visible.push_back(D.PageControl1->Pages(i)->TabVisible());
    EXPECT_EQ(D.ActivePage(), ippBMP);
    EXPECT_EQ(D.Caption(), "Parameters Preview");
    return mrCancel;
  }));
  // Only the fourth page, the one for BMP, has a visible tab.
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false, true, false, false}));
  io_.Params().FileType = FileKind::None;
  // The answer mrOk would make Run true if the dialog opened, so false shows that SetPages
  // refused.
  EXPECT_FALSE(Run(2, [](TfIOPreviews&) { return mrOk; }));
  EXPECT_EQ(shown_, 0) << "no page for the file type: the dialog is not shown";
}

TEST(IOPreviewsSize, OriginalSizeIsComputedIn64Bits) {
  // Rows are padded to four bytes: 97 pixels of three bytes are 291, stored as 292. At one bit
  // each they need 13 bytes, stored as 16.
  EXPECT_EQ(OriginalImageSize(97, 61, false), 292 * 61);
  EXPECT_EQ(OriginalImageSize(97, 61, true), 16 * 61);
  // 300000 bytes a row times 100000 rows is 30000000000, more than 32 bits hold.
  EXPECT_EQ(OriginalImageSize(100000, 100000, false), int64_t{30000000000});
}

}  // namespace
