// The histogram box draws the attached processor's histogram as the
// processor computes it, with or without labels and scale bar.

#include <gtest/gtest.h>

#include "imaging/dialogs/histogrambox.h"
#include "imaging/processing/rasterproc.h"
#include "platform/gui/tests/controltestutil.h"

namespace {

template <class Control>
using Fixture = controltest::ShownControl<Control>;

struct Boxed : Fixture<THistogramBox> {
  Boxed() : Fixture<THistogramBox>(256, 105) {
    image.SetPixelFormat(pf24bit);
    image.SetSize(50, 50);  // all black
    proc->AttachBitmap(&image);
  }
  TBitmap image;
  TOwnedPtr<TRasterProc> proc{new TRasterProc(nullptr)};
};

TEST(HistogramBox, WithoutAProcessorOnlyTheBackground) {
  Boxed f;
  f.view->SetBackground(RGB(10, 20, 30));
  const QImage s = f.Surface();
  for (int y = 0; y < 105; y += 13)
    for (int x = 0; x < 256; x += 17) ASSERT_EQ(controltest::ToColor(s.pixel(x, y)), RGB(10, 20, 30));
}

TEST(HistogramBox, ABlackImageIsOneFullBarAtLevelZero) {
  Boxed f;
  f.view->SetLeft(7);
  f.view->SetLabels(0);
  f.view->SetCompBar(false);
  f.view->SetAttachedRasterProc(f.proc.get());
  f.view->Update();
  EXPECT_EQ(f.view->HistogramLeft(), 7);
  const QImage s = f.Surface();
  for (int y = 0; y < 105; ++y) ASSERT_EQ(controltest::ToColor(s.pixel(0, y)), clBlack) << y;
  // Empty levels keep only the baseline.
  for (int y = 0; y < 104; ++y) ASSERT_EQ(controltest::ToColor(s.pixel(128, y)), clWhite) << y;

  // 650 of 2500 pixels at red 255: a bar of Round(650 / 1850 x 105) = 37 rows, in the red pen.
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 50; ++x) f.image.ScanLine(y)[3 * x + 2] = 255;
  f.view->SetHistogramKind(hkRed);
  const QImage red = f.Surface();
  EXPECT_EQ(controltest::ToColor(red.pixel(255, 67)), clRed);
  EXPECT_EQ(controltest::ToColor(red.pixel(255, 66)), clWhite);
  EXPECT_EQ(controltest::ToColor(red.pixel(0, 0)), clRed);
}

TEST(HistogramBox, LabelsMoveThePlotAndTheScaleBarShowsLevels) {
  Boxed f;
  f.view->SetAttachedRasterProc(f.proc.get());
  f.view->Update();
  EXPECT_GT(f.view->HistogramLeft(), f.view->Left() + 10);  // "2500" and 2 pixels
  const int m = f.view->HistogramLeft() - f.view->Left();
  const QImage s = f.Surface();
  // The scale bar: black at its left end, light grey at its right end.
  EXPECT_EQ(controltest::ToColor(s.pixel(m, 104)), clBlack);
  EXPECT_GT(qRed(s.pixel(255, 104)), 240);
  EXPECT_EQ(qRed(s.pixel(255, 104)), qBlue(s.pixel(255, 104)));
  // The vertical axis left of the plot.
  EXPECT_EQ(controltest::ToColor(s.pixel(m - 1, 30)), clBlack);
}

TEST(HistogramBox, DropsAProcessorThatIsFreed) {
  TOwnedPtr<THistogramBox> box(new THistogramBox(nullptr));
  auto* proc = new TRasterProc(nullptr);
  box->SetAttachedRasterProc(proc);
  proc->Free();
  EXPECT_EQ(box->AttachedRasterProc(), nullptr);
  box->Update();
}

}  // namespace
