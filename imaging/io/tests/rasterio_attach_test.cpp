// What TRasterIO is attached to, and how attachments end.

#include <gtest/gtest.h>

#include "imaging/io/rasterio.h"
#include "imaging/io/tests/rasterio_testutil.h"
#include "platform/gui/controls/image.h"

namespace {

using namespace rasteriotest;

// Attaches a TRasterIO to a view, a TImage or a bare bitmap and checks which bitmap it then works
// on. CurrentBitmap is the main probe: it is compared with the bitmap the target holds at that
// moment, so a stale pointer shows up after the target swaps its bitmap. The later tests follow
// what else passes along the attachment: loaded pixels, the background colour and the defaults of
// Params. Views and images are sometimes freed before the component and sometimes after it, as the
// link has to end cleanly from either side.
TEST(RasterIOAttach, AViewGivesItsBitmapAndItsReplacements) {
  TRecordingView view;
  TRasterIO io(nullptr);
  io.SetAttachedRaster(&view);
  EXPECT_EQ(io.CurrentBitmap(), view.GetBitmap());
  view.ReplaceBitmap();
  EXPECT_EQ(io.CurrentBitmap(), view.GetBitmap());

  // Once detached, the second ReplaceBitmap must not bring a bitmap back; a handler still
  // registered with the view would do so.
  io.SetAttachedRaster(nullptr);
  EXPECT_EQ(io.CurrentBitmap(), nullptr);
  view.ReplaceBitmap();
  EXPECT_EQ(io.CurrentBitmap(), nullptr) << "unregistered";
}

// Moving the first component to a bare bitmap ends only its own registration. The view's next
// replacement must still reach the second component and must not overwrite the first one's bitmap.
TEST(RasterIOAttach, TwoComponentsOnOneViewDetachIndependently) {
  TRecordingView view;
  TRasterIO first(nullptr), second(nullptr);
  first.SetAttachedRaster(&view);
  second.SetAttachedRaster(&view);
  TBitmap bare;
  first.AttachBitmap(&bare);
  EXPECT_EQ(first.AttachedRaster(), nullptr);
  view.ReplaceBitmap();
  EXPECT_EQ(first.CurrentBitmap(), &bare);
  EXPECT_EQ(second.CurrentBitmap(), view.GetBitmap());
}

TEST(RasterIOAttach, AttachmentsReplaceEachOther) {
  TRecordingView view;
  TImage image(nullptr);
  TBitmap bare;
  TRasterIO io(nullptr);

  io.SetAttachedRaster(&view);
  io.SetAttachedTImage(&image);
  EXPECT_EQ(io.AttachedRaster(), nullptr);
  EXPECT_EQ(io.CurrentBitmap(), &image.Picture().Bitmap());

  io.AttachBitmap(nullptr);  // keeps the TImage
  EXPECT_EQ(io.AttachedTImage(), &image);
  EXPECT_EQ(io.CurrentBitmap(), &image.Picture().Bitmap());

  io.SetAttachedRaster(&view);
  EXPECT_EQ(io.AttachedTImage(), nullptr);
  EXPECT_EQ(io.CurrentBitmap(), view.GetBitmap());

  io.AttachBitmap(&bare);
  EXPECT_EQ(io.AttachedRaster(), nullptr);
  EXPECT_EQ(io.CurrentBitmap(), &bare);
  // The same call that left the TImage attached above clears the attachment here, because now a
  // bare bitmap is the current one.
  io.AttachBitmap(nullptr);
  EXPECT_EQ(io.CurrentBitmap(), nullptr);
}

TEST(RasterIOAttach, FreeNotificationWorksBothWays) {
  // The view and the image live on the heap because they are freed while the components, which are
  // locals, still exist. Both components must then report null instead of a dangling pointer.
  auto* view = new TRecordingView;
  auto* image = new TImage(nullptr);
  TRasterIO viewIO(nullptr), imageIO(nullptr);
  viewIO.SetAttachedRaster(view);
  imageIO.SetAttachedTImage(image);
  view->Free();
  image->Free();
  EXPECT_EQ(viewIO.AttachedRaster(), nullptr);
  EXPECT_EQ(viewIO.CurrentBitmap(), nullptr);
  EXPECT_EQ(imageIO.AttachedTImage(), nullptr);
  EXPECT_EQ(imageIO.CurrentBitmap(), nullptr);

  // The component going first leaves no handler behind in the view.
  TRecordingView lasting;
  auto* io = new TRasterIO(nullptr);
  io->SetAttachedRaster(&lasting);
  io->Free();
  lasting.ReplaceBitmap();  // would reach the freed component
}

TEST(RasterIOAttach, ATImageGetsTheImageAndIsToldOfIt) {
  RegisterFormatsOnce();
  testsupport::TempDir dir;
  const std::string file = MakeSource(dir);
  TImage image(nullptr);
  TRasterIO io(nullptr);
  io.SetAttachedTImage(&image);
  io.LoadFromFile(file);
  // The image from MakeSource is 97 pixels wide, while the TImage started without any size set.
  EXPECT_EQ(image.Picture().Width(), 97);
  EXPECT_TRUE(image.Picture().Bitmap().Modified());
  EXPECT_EQ(DifferingPixels(BitmapImage(image.Picture().Bitmap()), testsupport::ReferenceDecode(file)), 0u);
}

// The TImage's picture given another graphic after attaching: loads and
// saves reach the picture's graphic of now, not the freed one.
TEST(RasterIOAttach, ATImageWhosePictureGetsAnotherGraphicIsLoadedAndSavedAsItIsNow) {
  RegisterFormatsOnce();
  testsupport::TempDir dir;
  const std::string file = MakeSource(dir);
  TImage image(nullptr);
  // This 3 x 3 bitmap is the graphic present when the component attaches. Assign replaces it
  // later, so a bitmap pointer kept from the time of attaching would be out of date.
  image.Picture().Bitmap().SetSize(3, 3);
  TRasterIO io(nullptr);
  io.SetAttachedTImage(&image);

  TPicture other;
  other.Bitmap().SetSize(5, 4);
  image.Picture().Assign(other);
  io.LoadFromFile(file);
  EXPECT_EQ(image.Picture().Width(), 97);
  EXPECT_EQ(DifferingPixels(BitmapImage(image.Picture().Bitmap()), testsupport::ReferenceDecode(file)), 0u);

  // The graphic is swapped a second time, now between a load and a save. The saved file must
  // measure 6 x 2; 97 x 61 would mean that the earlier graphic was written.
  image.Picture().SetGraphic(std::make_unique<TBitmap>());
  image.Picture().Bitmap().SetPixelFormat(pf24bit);
  image.Picture().Bitmap().SetSize(6, 2);
  const std::string saved = dir.File("saved.bmp");
  io.SaveToFile(saved);
  TBitmap back;
  // A second component with its own bitmap reads the file back, so the size checked comes from the
  // file and not from state left in the first component.
  TRasterIO reader(nullptr);
  reader.AttachBitmap(&back);
  reader.LoadFromFile(saved);
  EXPECT_EQ(back.Width(), 6);
  EXPECT_EQ(back.Height(), 2);
}

// The component keeps a colour of its own, red here, and passes reads and writes on to the view
// while one is attached. Setting blue therefore changes the view only, and red is back after
// detaching.
TEST(RasterIOAttach, BackgroundIsTheViewsWhileOneIsAttached) {
  TRecordingView view;
  TRasterIO io(nullptr);
  EXPECT_EQ(io.Background(), 0);
  io.SetBackground(clRed);
  io.SetAttachedRaster(&view);
  EXPECT_EQ(io.Background(), clBtnFace);
  io.SetBackground(clBlue);
  EXPECT_EQ(view.Background(), clBlue);
  io.SetAttachedRaster(nullptr);
  EXPECT_EQ(io.Background(), clRed);
}

TEST(RasterIOAttach, ParamsComeFromAnotherComponentOrARecord) {
  TRasterIO source(nullptr), target(nullptr);
  source.Params().JpegQuality = 90;
  source.Params().ColorMap.assign(256, TRsRGB{1, 2, 3});
  target.AssignParams(&source);
  EXPECT_EQ(target.Params().JpegQuality, 90);
  EXPECT_EQ(target.Params().ColorMapCount(), 256);
  // IOOwner is the exception to the copy: it has to go on naming the component that holds the
  // record, not the one the values came from.
  EXPECT_EQ(target.Params().IOOwner, &target);

  TIOParamsVals record;
  record.PngCompression = 9;
  target.AssignParams(record);
  EXPECT_EQ(target.Params().PngCompression, 9);

  // A bitmap is neither a component with parameters nor a record, so the 9 set just before has to
  // survive.
  TBitmap other;
  target.AssignParams(&other);  // ignored
  EXPECT_EQ(target.Params().PngCompression, 9);
}

TEST(RasterIOAttach, ParamsDefaultsFollowTheAttachedBitmapAndView) {
  TRecordingView view;
  view.GetBitmap()->SetSize(12, 7);
  // The two resolutions differ so that swapped axes would be noticed. The size comes from the
  // bitmap, the resolution from the view.
  view.SetDpi(150, 75);
  TRasterIO io(nullptr);
  io.SetAttachedRaster(&view);
  io.Params().ResetDefaults();
  EXPECT_EQ(io.Params().Width, 12);
  EXPECT_EQ(io.Params().Height, 7);
  EXPECT_EQ(io.Params().DpiX, 150);
  EXPECT_EQ(io.Params().DpiY, 75);
}

}  // namespace
