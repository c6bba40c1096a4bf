// The processing preview dialog, run through TRasterProc::ShowPreviewsDialog
// and driven through its controls on the offscreen platform.

#include "imaging/dialogs/previews.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <functional>
#include <string>

#include "imaging/base/bitmaproutines.h"
#include "imaging/base/colorspaces.h"
#include "imaging/base/tests/bitmappixels.h"
#include "imaging/dialogs/histogrambox.h"
#include "imaging/views/raster.h"
#include "imaging/processing/rasterprocselection.h"
#include "imaging/processing/tests/rasterproc_testimages.h"
#include "imaging/processing/tests/rasterproc_testview.h"
#include "platform/gui/controls/checklistbox.h"
#include "platform/gui/controls/pagecontrol.h"
#include "platform/gui/controls/speedbutton.h"
#include "platform/gui/controls/trackbar.h"
#include "platform/gui/dialogs/dialogs.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/tests/controlinput.h"
#include "platform/gui/tests/controltestutil.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/form.h"
#include "widgets/hsvbox.h"
#include "widgets/rulerbox.h"
#include "widgets/updownedit.h"

namespace {

using bitmappixels::PixelAt;
using controltest::Type;
using procimages::Rose;
using procimages::ToBitmap;

// A press and release of the left button at a client point of View, in the shown dialog.
void ClickView(TfPreviews& D, TControl* View, int X, int Y) {
  // The hook may receive a dialog that is not on screen yet, and mouse events need an exposed
  // window.
  if (!D.Visible()) D.Show();
  controltest::PumpUntil([&] { return D.Window()->windowHandle() && D.Window()->windowHandle()->isExposed(); });
  QWidget* widget = View->Widget();
  // The point goes from the control's client area to the screen, from there into its widget, and
  // at last into the window that receives the event.
  const TPoint client = View->ClientToScreen(TPoint{X, Y});
  const QPoint local = widget->mapFromGlobal(QPoint(client.X, client.Y));
  QWindow* window = D.Window()->windowHandle();
  const QPointF inWindow = widget->mapTo(D.Window(), local);
  // A second between events, kept across calls, stops two clicks in a row from counting as a
  // double click.
  static int clock = 500000;
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    clock += 1000;
    qt_handleMouseEvent(window, inWindow, window->mapToGlobal(inWindow.toPoint()),
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                        Qt::NoModifier, clock);
    // Lets the press be handled before the release is sent.
    controltest::PumpFor(1);
  }
}

bool SameImage(const TBitmap& A, const TBitmap& B) {
  return procimages::DifferingPixels(procimages::ToImage(A), procimages::ToImage(B)) == 0;
}

// Load keeps the picture twice: original_ stays untouched as the reference, while view_ holds the
// one the processor changes. A test may call Load again to start over with another picture or
// after an OK has changed the current one.
class Previews : public ::testing::Test {
protected:
  void SetUp() override { Load(Rose(80, 50)); }
  void TearDown() override { TPreviewForm::SetShowHook(nullptr); }
  void Load(const testsupport::Image& Picture) {
    original_ = ToBitmap(Picture);
    view_ = std::make_unique<procview::ViewedImage>(*original_);
    view_->proc->SetMsgLanguage(msEnglish);
  }
  // Runs the dialog with Pages; Drive acts on it and answers its modal result.
  bool Run(uint16_t Pages, std::function<int(TfPreviews&)> Drive) {
    // Counts the dialogs of this run alone, so zero means that ShowPreviewsDialog refused before
    // showing anything.
    shown_ = 0;
    TPreviewForm::SetShowHook([&](TPreviewForm& Form) {
      ++shown_;
      return Drive(static_cast<TfPreviews&>(Form));
    });
    return view_->proc->ShowPreviewsDialog(Pages);
  }
  static int PressOK(TfPreviews& D) {
    // As in a real session the button's handler runs first; the returned mrOk then lets
    // ShowPreviewsDialog copy the result back.
    D.btnOK->Click();
    return mrOk;
  }
  TBitmap& Image() { return view_->Image(); }

  std::unique_ptr<TBitmap> original_;
  std::unique_ptr<procview::ViewedImage> view_;
  int shown_ = 0;
};

TEST_F(Previews, PageSetsShowTheirPagesAndTheFirstIsActive) {
  const struct {
    uint16_t pages;
    std::vector<TPreviewPage> shown;
  } cases[] = {
      {2, {ppContrast}},
      {1, {ppContrast, ppHSV, ppHSL, ppRGB, ppUserFilter, ppEqualization, ppBumpMap, ppLens, ppWave}},
      {94, {ppContrast, ppHSV, ppHSL, ppRGB, ppEqualization}},
      {928, {ppUserFilter, ppBumpMap, ppLens, ppWave}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    EXPECT_FALSE(Run(c.pages, [&](TfPreviews& D) {
      std::vector<TPreviewPage> shown;
      for (int i = 0; i < kPreviewPageCount; ++i)
        if (D.PageControl1->Pages(i)->TabVisible()) shown.push_back(static_cast<TPreviewPage>(i));
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(D.ActivePage(), c.shown.front());
      D.btnCancel->Click();
      return mrCancel;
    }));
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(SameImage(Image(), *original_));
  }
}

TEST_F(Previews, OnlyTrueColourPicturesOfTwoByTwoOrMoreOpenTheDialog) {
  CopyBitmap(*ToBitmap(procimages::BilevelRose(20, 20), pf1bit), view_->view->Bitmap());
  // PressOK would make Run true if the dialog opened, so false means that the one-bit picture was
  // refused.
  EXPECT_FALSE(Run(1, PressOK));
  // One side is long enough in each pair, so width and height are each tested by themselves.
  for (auto [w, h] : {std::pair{1, 5}, std::pair{5, 1}}) {
    Load(Rose(w, h));
    EXPECT_FALSE(Run(1, PressOK));
  }
  EXPECT_EQ(shown_, 0);
}

TEST_F(Previews, LockUpChangesOnlyTheNumbersUntilPreviewLockDownIsLive) {
  ASSERT_FALSE(Run(2, [&](TfPreviews& D) {
    EXPECT_FALSE(D.LockDown());
    EXPECT_TRUE(D.btnPreview->Enabled());
    // A copy is needed because the result view's bitmap is redrawn in place by later previews.
    TBitmap unprocessed;
    unprocessed.Assign(D.Raster2->Bitmap());
    // The result covers just the part of the source that is in view, not the whole picture.
    EXPECT_EQ(unprocessed.Width(), D.Raster1->ExtentX());
    D.tbContrast->SetPosition(50);
    EXPECT_EQ(D.edContrast->Text(), "50");
    EXPECT_EQ(D.Values().Contrast, 50);
    // With the lock up, the edit box and the values follow the track bar while the result waits
    // for the Preview button.
    EXPECT_TRUE(SameImage(D.Raster2->Bitmap(), unprocessed));
    D.btnPreview->Click();
    EXPECT_FALSE(SameImage(D.Raster2->Bitmap(), unprocessed));
    TBitmap at50;
    at50.Assign(D.Raster2->Bitmap());

    D.btnLockPreview->Click();
    EXPECT_TRUE(D.LockDown());
    EXPECT_FALSE(D.btnPreview->Enabled());
    // Typing moves the track bar and previews at once; other text counts as 0.
    Type(*D.edBrightness, "40");
    EXPECT_EQ(D.tbBrightness->Position(), 40);
    EXPECT_FALSE(SameImage(D.Raster2->Bitmap(), at50));
    // With both boxes counting as 0 nothing is left to apply, so the result must match the first
    // copy again, pixel for pixel.
    Type(*D.edContrast, "abc");
    Type(*D.edBrightness, "x");
    EXPECT_EQ(D.tbContrast->Position(), 0);
    EXPECT_TRUE(SameImage(D.Raster2->Bitmap(), unprocessed));
    return mrCancel;
  }));
  // The processor's flag is the dialog's starting state, so a new run begins with the lock down.
  view_->proc->SetPreviewsParams(prppDefaultLockPreview);
  Run(2, [&](TfPreviews& D) {
    EXPECT_TRUE(D.LockDown());
    EXPECT_FALSE(D.btnPreview->Enabled());
    return mrCancel;
  });
}

TEST_F(Previews, CopyResultToSourceAppliesTheOperationAndResetsTheBoxes) {
  TBitmap expected;
  CopyBitmap(*original_, expected);
  // Contrast is stretched around the average colour, which is taken anew on every call because the
  // pass before has changed the picture.
  auto contrast50 = [&] {
    int32_t r, g, b;
    AverageColor(expected, r, g, b);
    AdjustContrast(expected, 0, 0, 999, 999, 50, r, g, b, NullProgress);
  };
  ASSERT_FALSE(Run(2, [&](TfPreviews& D) {
    // The second pass starts from the first one's result, which proves that the source really was
    // replaced and the boxes were reset.
    for (int pass = 0; pass < 2; ++pass) {
      D.tbContrast->SetPosition(50);
      D.btnCopyToSource->Click();
      contrast50();
      EXPECT_TRUE(SameImage(D.Raster1->Bitmap(), expected)) << pass;
      // A value left standing would be applied once more to the source that already contains it.
      EXPECT_EQ(D.tbContrast->Position(), 0);
      EXPECT_EQ(D.edContrast->Text(), "0");
      EXPECT_EQ(D.Values().Contrast, 0);
    }
    return mrCancel;
  }));
  EXPECT_TRUE(SameImage(Image(), *original_)) << "Cancel changes nothing";
}

TEST_F(Previews, OkGivesTheWholeResultWithProgressAndUndoRestores) {
  std::vector<int> percents;
  view_->proc->OnProgress = [&](TObject* Sender, int Percent) {
    // Progress is reported in the processor's name, not in that of the dialog doing the work.
    EXPECT_EQ(Sender, view_->proc.get());
    percents.push_back(Percent);
  };
  ASSERT_TRUE(Run(2, [&](TfPreviews& D) {
    // The lowest contrast pulls each pixel onto the average colour, so the whole result is one
    // colour that is easy to check.
    D.tbContrast->SetPosition(-100);
    EXPECT_TRUE(percents.empty()) << "the preview reports nothing";
    return PressOK(D);
  }));
  EXPECT_FALSE(percents.empty());
  int32_t r, g, b;
  AverageColor(*original_, r, g, b);
  // TRsRGB lists blue first, so the averages go in backwards.
  const TRsRGB average{uint8_t(b), uint8_t(g), uint8_t(r)};
  for (int y = 0; y < Image().Height(); ++y)
    for (int x = 0; x < Image().Width(); ++x) ASSERT_EQ(PixelAt(Image(), x, y), average) << x << "," << y;
  // The state before OK was saved ahead of the copy back, so one undo brings back every pixel.
  view_->proc->Undo();
  EXPECT_TRUE(SameImage(Image(), *original_));
}

TEST_F(Previews, OkChangesOnlyTheSelection) {
  const std::vector<TPoint> triangle = {{10, 5}, {70, 5}, {10, 45}};
  for (bool polygon : {false, true}) {
    SCOPED_TRACE(polygon);
    // The pass before has changed the picture, so each selection starts from a fresh one.
    Load(Rose(80, 50));
    if (polygon)
      view_->SelectPolygon(triangle);
    else
      view_->view->SelectRect(20, 10, 59, 39);
    ASSERT_TRUE(Run(16, [&](TfPreviews& D) {
      // The dialog gets the bounding box with both edges counted: 10 to 70 is 61 columns for the
      // triangle, 20 to 59 is 40 for the rectangle.
      EXPECT_EQ(D.Raster1->Bitmap().Width(), polygon ? 61 : 40);
      // Adding 255 drives red to its top whatever it was, while blue and green stay, so a changed
      // pixel is known by its red alone.
      D.tbRed->SetPosition(255);
      return PressOK(D);
    }));
    const TSelectionArea area = polygon ? TSelectionArea::Polygon(Image(), triangle)
                                        : TSelectionArea::Box(Image(), 20, 10, 59, 39);
    int inside = 0;
    for (int y = 0; y < Image().Height(); ++y)
      for (int x = 0; x < Image().Width(); ++x) {
        bool in = false;
        // Spans leave out their right end, hence the < on that side.
        for (const TSpan& s : area.RowSpans(y)) in = in || (x >= s.Left && x < s.Right);
        const TRsRGB now = PixelAt(Image(), x, y), was = PixelAt(*original_, x, y);
        if (in) {
          ++inside;
          ASSERT_EQ(now, (TRsRGB{was.b, was.g, 255})) << x << "," << y;
        } else {
          ASSERT_EQ(now, was) << x << "," << y;
        }
      }
    // Guards against a selection that is empty or too small: the rectangle has 40 * 30 = 1200
    // pixels, and the triangle with legs of 60 and 40 covers about as many.
    EXPECT_GT(inside, polygon ? 1000 : 1199);
  }
}

// The colour spaces' way back rounds down: at their defaults the HSV and
// HSL pages leave the picture exactly as it was.
TEST_F(Previews, OkOnTheHsvAndHslPagesAtTheirDefaultsLeavesThePictureAlone) {
  // Bits 2 and 3 open the HSV page and the HSL page, each by itself.
  for (uint16_t pages : {4, 8}) {
    SCOPED_TRACE(pages);
    ASSERT_TRUE(Run(pages, PressOK));
    EXPECT_TRUE(SameImage(Image(), *original_));
  }
}

TEST_F(Previews, CaptionsComeFromTheTablesInTheChosenLanguage) {
  view_->proc->SetMsgLanguage(msGerman);
  Run(1, [&](TfPreviews& D) {
    EXPECT_EQ(D.Caption(), "Vorschau");
    EXPECT_EQ(D.btnCancel->Caption(), "Abbrechen");
    // The ampersand marks the access key and is part of the caption, so the test expects it.
    EXPECT_EQ(D.btnPreview->Caption(), "&Vorschau");
    EXPECT_EQ(D.lblSource->Caption(), "Quelle:");
    EXPECT_EQ(D.btnLockPreview->Caption(), "Vorschau einfrieren");
    EXPECT_EQ(D.btnCopyToSource->Hint(), "Ergebnis in die Quelle kopieren");
    EXPECT_EQ(D.PageControl1->Pages(ppContrast)->Caption(), "Kontrast");
    // The fourth row, after the three colours, is the grey channel.
    EXPECT_EQ(D.clbChannels->Items()[3], "Grau");
    EXPECT_EQ(D.btnSaveFilter->Caption(), "&Speichern");
    return mrCancel;
  });
}

TEST_F(Previews, WavePageShowsTheWholeSourceWithoutMouseZoom) {
  // Larger than the view, so that showing the whole picture takes a zoom below 100.
  Load(Rose(300, 200));
  Run(1, [&](TfPreviews& D) {
    D.SetActivePage(ppLens);
    EXPECT_TRUE(D.Raster1->MouseInteract().Contains(miZoom));
    // Zoomed far in on the lens page, the view must be zoomed out again by the change to the wave
    // page.
    D.Raster1->SetZoom(400);
    D.SetActivePage(ppWave);
    EXPECT_FALSE(D.Raster1->MouseInteract().Contains(miZoom));
    EXPECT_LT(D.Raster1->Zoom(), 100);
    EXPECT_LE(D.Raster1->ExtentX(), D.Raster1->ClientWidth());
    EXPECT_LE(D.Raster1->ExtentY(), D.Raster1->ClientHeight());
    // The wave result is as large as the zoomed-out source view, not as the picture.
    EXPECT_EQ(D.Raster2->Bitmap().Width(), D.Raster1->ExtentX());
    return mrCancel;
  });
}

// The centre of the visible area, clicked in the result view, becomes the
// lens's (or the light's) centre in source pixels whatever the zoom.
TEST_F(Previews, ClickOnTheResultMapsBackToTheSource) {
  Load(Rose(120, 80));
  Run(1, [&](TfPreviews& D) {
    // Zooms below and above 100 are both tried, on the two pages that keep a centre point.
    for (auto [page, zoom] : {std::pair{ppLens, 50}, std::pair{ppLens, 200}, std::pair{ppLens, 300},
                              std::pair{ppBumpMap, 250}}) {
      SCOPED_TRACE(zoom);
      D.SetActivePage(page);
      D.Raster1->SetZoom(zoom);
      D.Raster1->SetViewXY(30, 20);
      const int ex = D.Raster1->ExtentX(), ey = D.Raster1->ExtentY();
      ClickView(D, D.Raster2, D.Raster2->OffsetX() + ex / 2, D.Raster2->OffsetY() + ey / 2);
      // The clicked point plus the scroll offset is a point of the zoomed picture; dividing by the
      // zoom gives source pixels. At zoom 50 the 120 pixels are 60 wide and cannot scroll, so the
      // middle is (30 + 0) * 100 / 50 = 60.
      const int x = int((ex / 2 + D.Raster1->ViewX()) * 100.0 / zoom);
      const int y = int((ey / 2 + D.Raster1->ViewY()) * 100.0 / zoom);
      const bool lens = page == ppLens;
      EXPECT_EQ(lens ? D.Values().LensX : D.Values().LightX, x);
      EXPECT_EQ(lens ? D.Values().LensY : D.Values().LightY, y);
      EXPECT_EQ((lens ? D.edLensLeft : D.edLightLeft)->Value(), x);
      if (zoom == 50) {
        EXPECT_EQ(x, 60) << "the whole picture is in view";
      }
    }
    // On the HSV page the base colour is the result's pixel under the mouse.
    D.SetActivePage(ppHSV);
    const int px = 7, py = 9;
    ClickView(D, D.Raster2, D.Raster2->OffsetX() + px, D.Raster2->OffsetY() + py);
    int32_t h, s, v;
    // The expected base colour is read from the result's bitmap at the clicked pixel, so the click
    // must land exactly there.
    RGBToHSV(PackTriple(PixelAt(D.Raster2->Bitmap(), px, py)), h, s, v);
    EXPECT_EQ(D.hsvBase->Hue(), h);
    EXPECT_EQ(D.hsvBase->Sat(), s);
    EXPECT_EQ(D.hsvBase->Val(), v);
    // Offsets are the new colour minus the base; the new colour is still at zero, which leaves -h
    // and -v.
    EXPECT_EQ(D.Values().HSVHue, -h);
    EXPECT_EQ(D.tbHSVVal->Position(), -v);
    // A new colour picked: the offsets are its difference from the base.
    ClickView(D, D.hsvNew, 20, 10);
    EXPECT_GT(D.hsvNew->Val(), 80);
    EXPECT_EQ(D.tbHSVVal->Position(), D.hsvNew->Val() - v);
    EXPECT_EQ(std::stoi(D.edHSVSat->Text()), D.hsvNew->Sat() - s);
    EXPECT_EQ(D.Values().HSVHue, D.hsvNew->Hue() - h);
    // ClickView put the dialog on screen, so it is taken down again before the answer.
    D.Hide();
    return mrCancel;
  });
}

class PreviewFilters : public Previews {
protected:
  // A filter file as another program writes it: the header, then ten little-endian Int32.
  std::string WriteFilter(const char* Name, const char* Header) {
    const std::string file = dir_.File(Name);
    // Python writes the bytes, so the test does not depend on the program's own idea of the
    // format. Nine weights of 1 are followed by the divisor 9, a plain average.
    testsupport::MustRun("/usr/bin/python3 -c \"import struct,sys; open(sys.argv[1],'wb').write(bytes([" +
                         std::string(Header) + "]) + struct.pack('<10i', 1,1,1,1,1,1,1,1,1,9))\" " +
                         testsupport::Quote(file));
    return file;
  }
  std::vector<int> Boxes(TfPreviews& D) {
    std::vector<int> values;
    // The boxes come in file order, the nine weights and then the divisor at index 9.
    for (TUpDownEdit* box : D.edFilter) values.push_back(box->Value());
    return values;
  }
  testsupport::TempDir dir_;
};

TEST_F(PreviewFilters, FilterFilesLoadIntoTheBoxesAndBadOnesSayWhy) {
  // The two files differ only in the third header byte, which is enough for the second to be
  // refused.
  const std::string blur = WriteFilter("blur.flt", "1,3,3"), bad = WriteFilter("bad.flt", "1,3,5");
  std::vector<TMessageBoxCall> boxes;
  // Collects the messages instead of showing them, which would otherwise wait for a user.
  SetMessageBoxHook([&](const TMessageBoxCall& Call) {
    boxes.push_back(Call);
    return IDOK;
  });
  TApplication app;
  std::string chosen;
  // One hook serves both buttons: it names the target file when saving and whatever chosen holds
  // at that moment when loading.
  TOpenDialog::SetExecuteHook([&](TOpenDialog& Dialog) {
    EXPECT_EQ(Dialog.Title(), Dialog.IsSaveDialog() ? "Save filter" : "Load filter");
    EXPECT_EQ(Dialog.DefaultExt(), "flt");
    EXPECT_EQ(Dialog.Filter(), "Filter (*.flt)|*.flt");
    Dialog.SetFileName(Dialog.IsSaveDialog() ? dir_.File("saved.flt") : chosen);
    return true;
  });
  ASSERT_TRUE(Run(32, [&](TfPreviews& D) {
    D.btnLockPreview->Click();
    chosen = blur;
    controltest::Press(*D.btnLoadFilter);
    EXPECT_EQ(Boxes(D), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 9}));
    EXPECT_TRUE(boxes.empty());
    // The boxes now differ from the blur file, so it shows if the failed load below changes any of
    // them.
    controltest::ChooseRow(*D.lbPresets, 2);  // Edges
    chosen = bad;
    controltest::Press(*D.btnLoadFilter);
    // The refused file leaves the preset as it was, with -8 in the middle and divisor 1.
    EXPECT_EQ(Boxes(D), (std::vector<int>{1, 1, 1, 1, -8, 1, 1, 1, 1, 1}));
    EXPECT_EQ(D.Values().Filter.Weights[4], -8);
    // Text that is no number in the divisor stands for 1.
    Type(*D.edFilter[9], "7");
    EXPECT_EQ(D.Values().Filter.Divisor, 7);
    Type(*D.edFilter[9], "abc");
    EXPECT_EQ(D.Values().Filter.Divisor, 1);
    // The typed text stays in the box; only the value behind it falls back to 1.
    EXPECT_EQ(D.edFilter[9]->Text(), "abc");
    // Choosing a preset also replaces the text in the divisor box, so the saved file has the
    // divisor 9 again.
    controltest::ChooseRow(*D.lbPresets, 1);  // Blur, saved as another program reads it
    controltest::Press(*D.btnSaveFilter);
    return PressOK(D);
  }));
  TOpenDialog::SetExecuteHook(nullptr);
  SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "unrecognized filter.");
  // Byte for byte the same as the file written by Python, header and byte order included.
  EXPECT_EQ(testsupport::ReadFile(dir_.File("saved.flt")), testsupport::ReadFile(blur));
  TBitmap expected;
  CopyBitmap(*original_, expected);
  // OK must equal the blur preset on the whole 80 by 50 picture; 79 and 49 are its last column and
  // row.
  ApplyUserFilter(expected, kFilterPresets[1].Filter, 0, 0, 79, 49, NullProgress);
  EXPECT_TRUE(SameImage(Image(), expected));
}

// Small pictures, tiny visible parts and extreme values return at once.
TEST_F(Previews, EqualizationAndWaveCopeWithSmallPicturesAndExtremeValues) {
  // Two columns is the narrowest picture the dialog accepts, and 600 rows make its view very thin.
  for (auto [w, h] : {std::pair{10, 10}, std::pair{2, 600}}) {
    Load(Rose(w, h));
    EXPECT_TRUE(Run(1, [&](TfPreviews& D) {
      D.btnLockPreview->Click();
      D.SetActivePage(ppEqualization);
      D.btnEqualize->Click();
      D.SetActivePage(ppWave);
      D.edAmplitude->SetText("32767");
      // One step above the largest amplitude must stay at 32767 and not wrap round.
      D.edAmplitude->StepBy(1);
      D.edWaveLength->SetText("1");
      // Steps the wave length down to 0, with the preview locked, so a wave of no length has to be
      // handled too.
      D.edWaveLength->StepBy(-1);
      EXPECT_EQ(D.Values().Amplitude, 32767);
      EXPECT_EQ(D.Values().WaveLength, 0);
      D.SetActivePage(ppEqualization);
      D.btnEqualize->Click();
      return PressOK(D);
    }));
  }
}

TEST_F(Previews, EqualizationRulersSetTheTickedChannels) {
  ASSERT_TRUE(Run(64, [&](TfPreviews& D) {
    // The upper grip starts at the top of the range, so untouched levels cover all 256 values.
    EXPECT_EQ(D.rulerLevels->GetGripPosition(1), 255);
    EXPECT_EQ(D.rulerLevels->GetGripColor(0), TColor(0x808080));
    EXPECT_EQ(D.rulerThreshold->GetGripKind(1), gkTab);
    EXPECT_EQ(D.Histogram->HistogramKind(), hkGray);
    // The ruler spans exactly the histogram's plot, without its labels, so that a grip stands
    // under the level it sets.
    EXPECT_EQ(D.rulerThreshold->Left(), D.Histogram->HistogramLeft());
    EXPECT_EQ(D.rulerThreshold->Left() + D.rulerThreshold->Width(), D.Histogram->Left() + D.Histogram->Width());
    // Gray ticked: every channel.
    D.rulerLevels->SetGripPosition(0, 40.7);
    EXPECT_EQ(D.Values().LevelsLow, (TRsRGB{40, 40, 40}));
    EXPECT_EQ(D.lblLevelLow->Caption(), "40");
    // Only red ticked: red alone; a grip pushed below the other takes it along.
    controltest::Tick(*D.clbChannels, 3, false);
    controltest::Tick(*D.clbChannels, 0, true);
    EXPECT_EQ(D.Histogram->HistogramKind(), hkRed);
    D.rulerThreshold->SetGripPosition(0, 60);
    // The upper grip goes to 20, below the lower one at 60, so the lower one is taken along to 20.
    D.rulerThreshold->SetGripPosition(1, 20);
    EXPECT_EQ(D.rulerThreshold->GetGripPosition(0), 20);
    // Red is the last of the three values; blue and green keep their full range from 0 to 255.
    EXPECT_EQ(D.Values().ThresholdLow, (TRsRGB{0, 0, 20}));
    EXPECT_EQ(D.Values().ThresholdHigh, (TRsRGB{255, 255, 20}));
    return PressOK(D);
  }));
  TBitmap expected;
  CopyBitmap(*original_, expected);
  // The packed colours have red in the high byte: 0x14 is the red threshold of 20, and 0x28 in
  // each byte is the level 40. The threshold comes first and the levels then stretch its result,
  // the order in which OK must apply them.
  ApplyThreshold(expected, 0, 0, 79, 49, 0x140000, 0x14FFFF, 0, 0xFFFFFF, NullProgress);
  StretchLevels(expected, 0, 0, 79, 49, 0x282828, 0xFFFFFF, NullProgress);
  EXPECT_TRUE(SameImage(Image(), expected));
}

}  // namespace
