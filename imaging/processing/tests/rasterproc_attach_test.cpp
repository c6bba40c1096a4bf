// Attaching the processor to views, image controls and bitmaps, and what
// happens when either side goes first.

#include <gtest/gtest.h>

#include "imaging/base/tests/bitmappixels.h"
#include "imaging/processing/tests/rasterproc_testview.h"
#include "platform/gui/controls/image.h"

using bitmappixels::NewBitmap;
using bitmappixels::PixelAt;
using procview::ViewedImage;

namespace {

// Ties a processor to a view, an image control or a bare bitmap and checks which bitmap it then
// works on, who hears of its changes, and what is left after either side is destroyed.
// CurrentBitmap is the main probe: it must name the bitmap of the latest attachment, or null once
// that is gone. Tests that replace a view's bitmap set the new one first and call NotifyChange
// second, because the notice is what reaches the processor. Two small subclasses make visible how
// often a view is asked for its bitmap and when a processor is destroyed.
const TRsRGB kRed{0, 0, 200};

// TRsRGB lists blue, green, red, so kRed's 200 is the red channel. The caller owns the result and
// has to keep it alive while a view or processor works on it.
std::unique_ptr<TBitmap> RedImage(int Width, int Height) {
  auto image = NewBitmap(pf24bit, Width, Height);
  bitmappixels::Fill(*image, kRed);
  return image;
}

// A view whose current bitmap can be replaced, as a multi-image view's is;
// it counts the processors' questions for it.
class TSwitchingView : public TRsView {
public:
  using TRsView::TRsView;
  // Counts before answering, so a question asked while current is still null is recorded too.
  TBitmap* GetBitmap() override {
    ++lookups;
    return current;
  }
  // Borrowed, not owned: the test keeps the bitmap alive and may swap it at will. Setting it tells
  // nobody; NotifyChange has to follow.
  TBitmap* current = nullptr;
  int lookups = 0;
};

// A processor that tells when it is gone.
class TWatchedProc : public TRasterProc {
public:
  // Gone is kept by reference, so the flag must outlive the processor.
  TWatchedProc(TComponent* AOwner, bool& Gone) : TRasterProc(AOwner), gone_(Gone) {}
  ~TWatchedProc() override { gone_ = true; }

private:
  bool& gone_;
};

// The processor is made to hold an undo step first, so that the later Undo has something stored
// but no bitmap to put it into.
TEST(RasterProcAttach, FreeingTheViewFirstDetachesTheProcessor) {
  auto image = RedImage(8, 6);
  ViewedImage v(*image);
  v.proc->Negative();
  ASSERT_TRUE(v.proc->CanUndo());
  v.view.reset();
  EXPECT_EQ(v.proc->AttachedRaster(), nullptr);
  EXPECT_EQ(v.proc->CurrentBitmap(), nullptr);
  // Everything now works on nothing, and nothing touches the freed view.
  v.proc->Negative();
  v.proc->Undo();
  v.proc->Crop();
  v.proc->Rotate(30, true);
  v.proc->CopyToClipboard();
  v.proc->ImageChanged();
  v.proc->SetBackground(clBlue);
  // With no view left to hold the colour, the processor stores and returns its own.
  EXPECT_EQ(v.proc->GetBackground(), clBlue);
  EXPECT_EQ(v.proc->CurrentBitmap(), nullptr);
}

TEST(RasterProcAttach, FreeingTheProcessorFirstUnregistersItsHandler) {
  TOwnedPtr<TSwitchingView> view(new TSwitchingView(nullptr));
  {
    TOwnedPtr<TRasterProc> proc(new TRasterProc(nullptr));
    proc->SetAttachedRaster(view.get());
  }
  // Read only after the processor is destroyed, since attaching and detaching may ask for the
  // bitmap themselves. Only questions caused by the notice below can then raise the count.
  const int lookups = view->lookups;
  view->NotifyChange();  // a handler left behind would ask the view for its bitmap
  EXPECT_EQ(view->lookups, lookups);
}

TEST(RasterProcAttach, AProcessorOwnedByItsViewGoesWithIt) {
  TOwnedPtr<TRasterView> view(new TRasterView(nullptr));
  bool gone = false;
  // A plain pointer, because the view is the owner and deletes the processor with itself. After
  // view.reset() it must not be used, which is why the test looks at the flag instead.
  auto* proc = new TWatchedProc(view.get(), gone);
  proc->SetAttachedRaster(view.get());
  proc->Negative();
  EXPECT_EQ(proc->AttachedRaster(), view.get());
  view.reset();
  EXPECT_TRUE(gone);
}

// Both images look the same, so the pointers are compared: the processor must work on the very
// bitmap the view holds now, not on an equal one.
TEST(RasterProcAttach, FollowsTheViewsCurrentBitmapThroughItsChangeHandlers) {
  auto first = RedImage(4, 4), second = RedImage(4, 4);
  TOwnedPtr<TSwitchingView> view(new TSwitchingView(nullptr));
  view->current = first.get();
  TRasterProc proc(nullptr);
  proc.SetAttachedRaster(view.get());
  EXPECT_EQ(proc.CurrentBitmap(), first.get());
  view->current = second.get();
  view->NotifyChange();
  EXPECT_EQ(proc.CurrentBitmap(), second.get());

  // A bare bitmap ends the view's attachment, handler included.
  auto bare = RedImage(2, 2);
  proc.AttachBitmap(bare.get());
  EXPECT_EQ(proc.AttachedRaster(), nullptr);
  // The view goes back to a bitmap other than the bare one, so a handler still registered would
  // show up as a changed CurrentBitmap.
  view->current = first.get();
  view->NotifyChange();
  EXPECT_EQ(proc.CurrentBitmap(), bare.get());
}

// One processor has at most one attachment, and a new one replaces the old whatever its kind. Null
// is treated differently by each setter: it ends an attachment of the setter's own kind and leaves
// a view attached through another setter in place.
TEST(RasterProcAttach, AttachmentsExcludeEachOther) {
  auto image = RedImage(4, 4);
  ViewedImage v(*image);
  TOwnedPtr<TImage> control(new TImage(nullptr));
  TRasterProc& proc = *v.proc;

  proc.AttachBitmap(nullptr);  // nil keeps the view
  EXPECT_EQ(proc.AttachedRaster(), v.view.get());
  EXPECT_EQ(proc.CurrentBitmap(), &v.Image());

  proc.SetAttachedTImage(control.get());
  EXPECT_EQ(proc.AttachedRaster(), nullptr);
  EXPECT_EQ(proc.CurrentBitmap(), &control->Picture().Bitmap());

  proc.SetAttachedRaster(v.view.get());
  EXPECT_EQ(proc.AttachedTImage(), nullptr);
  proc.SetAttachedTImage(nullptr);  // detaches an image only
  EXPECT_EQ(proc.AttachedRaster(), v.view.get());

  // Here null goes to the setter that matches the attachment, so the view is let go and no bitmap
  // remains.
  proc.SetAttachedRaster(nullptr);
  EXPECT_EQ(proc.CurrentBitmap(), nullptr);
  auto bare = RedImage(2, 2);
  proc.AttachBitmap(bare.get());
  proc.AttachBitmap(nullptr);  // with nothing else attached, nil drops the bitmap
  EXPECT_EQ(proc.CurrentBitmap(), nullptr);
}

TEST(RasterProcAttach, FreeingTheImageControlDetachesIt) {
  TOwnedPtr<TImage> control(new TImage(nullptr));
  // Gives the control's bitmap real pixels, so Negative has something to change before the control
  // is freed.
  control->Picture().Bitmap().SetSize(5, 5);
  TRasterProc proc(nullptr);
  proc.SetAttachedTImage(control.get());
  proc.Negative();
  control.reset();
  EXPECT_EQ(proc.AttachedTImage(), nullptr);
  EXPECT_EQ(proc.CurrentBitmap(), nullptr);
  // Undo after the control is gone must neither fail nor bring a bitmap back.
  proc.Undo();
  EXPECT_EQ(proc.CurrentBitmap(), nullptr);
}

// While a view is attached, reading and writing the background both go through to it. Yellow
// therefore lands in the view alone, the processor still has 0 after detaching, and aqua set later
// does not reach the view.
TEST(RasterProcAttach, BackgroundIsTheViewsWhileOneIsAttached) {
  auto image = RedImage(4, 4);
  ViewedImage v(*image);
  EXPECT_EQ(v.proc->GetBackground(), clBtnFace);
  v.proc->SetBackground(clYellow);
  EXPECT_EQ(v.view->Background(), clYellow);
  v.proc->SetAttachedRaster(nullptr);
  EXPECT_EQ(v.proc->GetBackground(), 0);  // the component's own, untouched
  v.proc->SetBackground(clAqua);
  EXPECT_EQ(v.proc->GetBackground(), clAqua);
  EXPECT_EQ(v.view->Background(), clYellow);
}

TEST(RasterProcAttach, ChangesAreAnnouncedToTheViewOrTheBitmapsOwner) {
  auto image = RedImage(4, 4);
  ViewedImage v(*image);
  int viewChanges = 0;
  v.view->OnImageChange = [&](TObject*) { ++viewChanges; };
  v.proc->Negative();
  v.proc->Flip(0);
  // One notice for each operation: Negative and Flip make two.
  EXPECT_EQ(viewChanges, 2);

  TOwnedPtr<TImage> control(new TImage(nullptr));
  control->Picture().Bitmap().SetSize(3, 3);
  int pictureChanges = 0;
  control->Picture().OnChange = [&](TObject*) { ++pictureChanges; };
  TRasterProc proc(nullptr);
  proc.SetAttachedTImage(control.get());
  proc.Negative();
  // Only that the picture reports a change is required, not how many times.
  EXPECT_GT(pictureChanges, 0);
  // The new 3x3 bitmap starts black, and its negative is white: 255 - 0 in each channel.
  EXPECT_EQ(PixelAt(control->Picture().Bitmap(), 1, 1), (TRsRGB{255, 255, 255}));

  auto bare = RedImage(2, 2);
  // A bare bitmap has no control to notify, so its Modified flag is the sign of change. It is
  // cleared first because filling the image may already have set it.
  bare->SetModified(false);
  proc.AttachBitmap(bare.get());
  proc.Clear();
  EXPECT_TRUE(bare->Modified());
}

// No bitmap is attached here: the settings can be read and written without one, and the first
// three checks fix their defaults.
TEST(RasterProcAttach, StoredSettingsKeepTheirValues) {
  TRasterProc proc(nullptr);
  EXPECT_TRUE(proc.AutoUndo());
  EXPECT_EQ(proc.MsgLanguage(), msSystem);
  EXPECT_EQ(proc.PreviewsParams(), 0);
  proc.SetMsgLanguage(msGerman);
  proc.SetPreviewsParams(prppDefaultLockPreview);
  TFontData font;
  font.Name = "Serif";
  font.Height = -20;
  proc.SetPreviewFont(font);
  EXPECT_EQ(proc.MsgLanguage(), msGerman);
  EXPECT_EQ(proc.PreviewsParams(), prppDefaultLockPreview);
  EXPECT_EQ(proc.PreviewFont(), font);
}

}  // namespace
