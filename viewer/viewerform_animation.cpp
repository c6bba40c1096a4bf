// TfrmViewer: a GIF of two frames or more plays in imgGif; every other
// picture shows in Raster1.

#include "formats/gifpicture/gifoptimize.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/imageformats.h"
#include "imaging/views/raster.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/gui/controls/image.h"
#include "viewer/viewerform.h"

void TfrmViewer::CreateAnimationComponents() {
  imgGif = new TImage(this);
  imgGif->SetParent(this);
  imgGif->SetAutoSize(true);
  imgGif->Hide();
  RasterMView1 = new TRasterMView(this);
  RasterMView1->SetParent(this);
  RasterMView1->SetSelectionWidth(3);
  RasterMView1->SetSelectionColor(clRed);
  RasterMView1->Hide();
  RasterMIO1 = new TRasterMIO(this);
  // Frames that RasterMIO1 loads land in this view, which is how ShowLoadedImage can count them.
  RasterMIO1->SetAttachedMView(RasterMView1);
}

bool TfrmViewer::AnimationShown() const { return imgGif->Visible(); }

void TfrmViewer::ShowLoadedImage(const std::string& Path) {
  RasterMView1->Clear();
  // The picture's painter threads end before another file shows.
  imgGif->Picture().SetGraphic(nullptr);
  bool animated = false;
  const TImageFormat* format = ImageFormatOfFile(Path);
  // Just the formats marked Animates are read here to count frames. With two or more, imgGif loads
  // the file a second time to play it; a GIF of one frame has its frames cleared again and stays
  // with Raster1.
  if (format && format->Animates) {
    RasterMIO1->LoadFromFile(Path);
    if (RasterMView1->ImageCount() >= 2) {
      imgGif->Picture().LoadFromFile(Path);
      animated = true;
    } else {
      RasterMView1->Clear();
    }
  }
  const int top = Raster1->Top();
  imgGif->SetBounds(0, top, imgGif->Width(), imgGif->Height());
  RasterMView1->SetBounds(0, top, Raster1->Width(), Raster1->Height());
  // One of the two is visible at a time, and AnimationShown reads imgGif's visibility as the
  // state.
  Raster1->SetVisible(!animated);
  imgGif->SetVisible(animated);
}

// Raster1 is not shown again here; that is left to the caller.
void TfrmViewer::HideAnimation() {
  imgGif->Hide();
  imgGif->Picture().SetGraphic(nullptr);
  RasterMView1->Clear();
}

void TfrmViewer::SaveAnimation(const std::string& FileName) {
  auto* gif = dynamic_cast<TGIFPicture*>(imgGif->Picture().Graphic());
  // Tested before the stream opens, since fmCreate would empty an existing file even with no GIF
  // to write.
  if (!gif) return;
  TFileStream out(FileName, fmCreate);
  SaveOptimized(*gif, out);
  imgGif->Invalidate();
}
