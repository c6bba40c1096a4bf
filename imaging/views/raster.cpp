// TRaster: creation of the owned components and the settings written to both.

#include "imaging/views/raster.h"

// Builds the view together with its processor and its I/O component, both attached to this view so
// that they work on its bitmap. Language, preview font and progress handler are stored in both
// components, so they must be changed through the setters here to stay equal.
TRaster::TRaster(TComponent* AOwner) : TRasterView(AOwner) {
  proc_ = new TRasterProc(this);
  proc_->SetAttachedRaster(this);
  proc_->SetAutoUndo(true);
  io_ = new TRasterIO(this);
  io_->SetAttachedRaster(this);
}

TRaster::~TRaster() {
  proc_->Free();
  io_->Free();
}

void TRaster::Assign(const TPersistent& Source) {
  if (auto* raster = dynamic_cast<const TRaster*>(&Source))
    io_->AssignParams(raster->io_);
  else if (auto* io = dynamic_cast<const TRasterIO*>(&Source))
    io_->AssignParams(io);
  TRasterView::Assign(Source);
}

void TRaster::Assign(const TPersistent* Source) {
  if (Source)
    Assign(*Source);
  else
    TRasterView::Assign(nullptr);
}

// The argument has no effect: even nc8bit converts the bitmap to 24 bits.
void TRaster::SetNColors(TNColors) {
  Bitmap().SetPixelFormat(pf24bit);
  nColors_ = nc24bit;
}

void TRaster::SetOnProgress(const TProgressEvent& Value) {
  proc_->OnProgress = Value;
  io_->OnProgress = Value;
}

void TRaster::SetMsgLanguage(TMsgLanguage Value) {
  proc_->SetMsgLanguage(Value);
  io_->MsgLanguage = Value;
}

void TRaster::SetPreviewFont(const TFontData& Value) {
  proc_->SetPreviewFont(Value);
  io_->PreviewFont = Value;
}
