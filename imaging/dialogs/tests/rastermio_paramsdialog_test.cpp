// The multi-frame loader's save-parameters dialog edits the record of the
// item asked for, and only that one.

#include <gtest/gtest.h>

#include "imaging/dialogs/iopreviews.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "imaging/views/tests/rasterview_testutil.h"
#include "platform/gui/controls/stdctrls.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/window/form.h"

namespace {

using testsupport::MustRun;
using testsupport::Quote;
using testsupport::TempDir;

// Drives ShowParamsDialog on a two-frame GIF, with a show hook playing the user. The fixture
// registers the formats and sets the language before anything loads, and its destructor clears the
// static hook, which captures the test's locals. The calls that must be refused come first, so the
// hook's counter shows that none of them opened a dialog.
struct ParamsDialog : viewtest::Fixture<TRasterMView> {
  ParamsDialog() {
    rasteriotest::RegisterFormatsOnce();
    io.MsgLanguage = msEnglish;
  }
  ~ParamsDialog() { TPreviewForm::SetShowHook(nullptr); }
  TRasterMIO io{nullptr};
};

TEST(RasterMIOParamsDialog, EditsTheRecordOfTheItemAskedFor) {
  ParamsDialog f;
  auto& io = f.io;
  auto& view = f.view;
  TempDir dir;
  const std::string gif = dir.File("two.gif");
  MustRun("/usr/bin/convert -size 8x6 xc:red xc:blue " + Quote(gif));
  int shown = 0;
  TPreviewForm::SetShowHook([&](TPreviewForm& Form) {
    ++shown;
    auto& d = static_cast<TfIOPreviews&>(Form);
    d.SetActivePage(ippJPEG);
    d.tbJpegQuality->SetPosition(10);
    d.btnOK->Click();
    return mrOk;
  });
  EXPECT_FALSE(io.ShowParamsDialog(0, 1));  // no view
  io.SetAttachedMView(view.get());
  io.LoadFromFile(gif);
  ASSERT_EQ(view->ImageCount(), 2);
  view->Deselect();
  EXPECT_FALSE(io.ShowParamsDialog(0, 1));  // nothing selected
  // With an item selected, the refusal below comes from the index alone: two frames make 0 and 1
  // valid, not 5.
  view->SelectItem(1);
  EXPECT_FALSE(io.ShowParamsDialog(5, 1));  // no such item
  EXPECT_EQ(shown, 0);
  // Read before the dialog runs, to show later that the 10 went into frame 1 alone.
  const int before = io.ItemParams(0)->JpegQuality;
  ASSERT_TRUE(io.ShowParamsDialog(1, 1));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(io.ItemParams(1)->JpegQuality, 10);
  EXPECT_EQ(io.ItemParams(0)->JpegQuality, before);
  EXPECT_EQ(io.ItemParams(1)->GifPictureIndex, 1);
}

}  // namespace
