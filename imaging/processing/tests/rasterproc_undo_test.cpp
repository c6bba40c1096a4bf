// One level of undo: every changing operation saves a copy first, and Undo
// brings back exactly what was there, one-pixel-wide images included.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/processing/tests/rasterproc_testimages.h"
#include "imaging/processing/tests/rasterproc_testview.h"

using namespace procimages;
using procview::ViewedImage;

namespace {

struct Operation {
  std::string name;
  std::function<void(TRasterProc&)> run;
};

const Operation kOperations[] = {
    {"Negative", [](TRasterProc& p) { p.Negative(); }},
    {"ConvertToGray", [](TRasterProc& p) { p.ConvertToGray(); }},
    {"Flip 0", [](TRasterProc& p) { p.Flip(0); }},
    {"Flip 1", [](TRasterProc& p) { p.Flip(1); }},
    {"Rotate 90", [](TRasterProc& p) { p.Rotate(90, false); }},
    {"Rotate 30 anti-aliased", [](TRasterProc& p) { p.Rotate(30, true); }},
    {"Rotate -17", [](TRasterProc& p) { p.Rotate(-17, false); }},
    {"Resample", [](TRasterProc& p) { p.Resample(20, -1, rfLanczos3); }},
    {"Resample halftone", [](TRasterProc& p) { p.Resample(-1, 3, rfNone); }},
    {"ResizeCanvas", [](TRasterProc& p) { p.ResizeCanvas(9, 70); }},
    {"Clear", [](TRasterProc& p) { p.Clear(); }},
    {"Crop", [](TRasterProc& p) { p.Crop(); }},
    {"Cut", [](TRasterProc& p) { p.CutSelectionToClipboard(); }},
};

TEST(RasterProcUndo, UndoAfterEveryOperationRestoresTheImage) {
  const Image rose = Rose(31, 23);
  const Image bilevel = BilevelRose(29, 17);
  const Image strip = Rose(1, 9);
  const Image row = Rose(9, 1);
  struct Picture {
    const char* name;
    const Image& image;
    TPixelFormat format;
  } pictures[] = {{"rose", rose, pf24bit}, {"bilevel", bilevel, pf1bit}, {"1x9", strip, pf24bit},
                  {"9x1", row, pf24bit}, {"1x9 bilevel", strip, pf1bit}};
  const TPoint triangle[] = {{2, 1}, {7, 8}, {0, 6}};
  for (const Picture& picture : pictures)
    for (const Operation& op : kOperations)
      for (bool withSelection : {false, true}) {
        SCOPED_TRACE(testing::Message() << picture.name << ", " << op.name << (withSelection ? ", selected" : ""));
        auto original = ToBitmap(picture.image, picture.format);
        ViewedImage v(*original);
        if (withSelection) v.SelectPolygon(triangle);
        op.run(*v.proc);
        v.proc->Undo();
        EXPECT_EQ(v.Image().PixelFormat(), picture.format);
        EXPECT_EQ(DifferingPixels(ToImage(v.Image()), ToImage(*original)), 0);
      }
}

TEST(RasterProcUndo, TheCopyStaysSoUndoRestoresAgain) {
  auto original = ToBitmap(Rose(12, 10));
  TRasterProc proc(nullptr);
  proc.AttachBitmap(original.get());
  const Image before = ToImage(*original);
  proc.Rotate(90, false);
  proc.Undo();
  proc.Negative();  // saves the restored image
  proc.Undo();
  proc.Flip(1);
  proc.Undo();
  proc.Undo();
  EXPECT_EQ(DifferingPixels(ToImage(*original), before), 0);
}

TEST(RasterProcUndo, ClearUndoAndAutoUndo) {
  auto image = ToBitmap(Rose(12, 10));
  const Image before = ToImage(*image);
  TRasterProc proc(nullptr);
  EXPECT_FALSE(proc.CanUndo());
  proc.Negative();  // nothing attached
  EXPECT_FALSE(proc.CanUndo());

  proc.AttachBitmap(image.get());
  proc.Negative();
  EXPECT_TRUE(proc.CanUndo());
  proc.ClearUndo();
  EXPECT_FALSE(proc.CanUndo());
  proc.Undo();  // nothing to restore
  EXPECT_NE(DifferingPixels(ToImage(*image), before), 0);

  proc.SetAutoUndo(false);
  proc.Negative();
  EXPECT_FALSE(proc.CanUndo());
  EXPECT_EQ(DifferingPixels(ToImage(*image), before), 0);
  proc.SaveUndo();
  proc.Negative();
  proc.Undo();
  EXPECT_EQ(DifferingPixels(ToImage(*image), before), 0);
}

TEST(RasterProcUndo, OperationsThatChangeNothingStillSaveAndAnnounce) {
  auto image = ToBitmap(Rose(12, 10));
  ViewedImage v(*image);
  int changes = 0;
  v.view->OnImageChange = [&](TObject*) { ++changes; };
  v.proc->Resample(-1, -1, rfTriangle);
  EXPECT_TRUE(v.proc->CanUndo());
  EXPECT_EQ(changes, 0);
  v.proc->ClearUndo();
  v.proc->Crop();  // no selection
  EXPECT_TRUE(v.proc->CanUndo());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DifferingPixels(ToImage(v.Image()), ToImage(*image)), 0);
}

}  // namespace
