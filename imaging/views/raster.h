#pragma once
// TRaster: the image view that windows place to show and work on one image.
// It owns one processor and one I/O component, both attached to itself, and
// republishes their most used settings and operations, so that a window needs
// this one component. Beyond the view everything here is forwarding; further
// components may attach to the same view and work on the same bitmap.

#include <cstdint>
#include <string>

#include "imaging/io/rasterio.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/views/rasterview.h"

enum TNColors { nc8bit, nc24bit };

class TRaster : public TRasterView {
public:
  explicit TRaster(TComponent* AOwner);
  ~TRaster() override;

  // The owned components, for what is not republished here.
  TRasterProc& Proc() { return *proc_; }
  TRasterIO& IO() { return *io_; }

  // Parameters from a TRaster or TRasterIO source first, then the view's own
  // Assign (which ignores an I/O source).
  void Assign(const TPersistent& Source) override;
  // nil fills the image with Background, as for the view.
  void Assign(const TPersistent* Source);

  // Always ends at nc24bit with a 24-bit bitmap.
  TNColors NColors() const { return nColors_; }
  void SetNColors(TNColors Value);

  bool AutoUndo() const { return proc_->AutoUndo(); }
  void SetAutoUndo(bool Value) { proc_->SetAutoUndo(Value); }
  const TProgressEvent& OnProgress() const { return proc_->OnProgress; }
  void SetOnProgress(const TProgressEvent& Value);
  TMsgLanguage MsgLanguage() const { return proc_->MsgLanguage(); }
  void SetMsgLanguage(TMsgLanguage Value);
  uint8_t ProcPreviewsParams() const { return proc_->PreviewsParams(); }
  void SetProcPreviewsParams(uint8_t Value) { proc_->SetPreviewsParams(Value); }
  uint8_t IOPreviewsParams() const { return io_->PreviewsParams; }
  void SetIOPreviewsParams(uint8_t Value) { io_->PreviewsParams = Value; }
  const TFontData& PreviewFont() const { return io_->PreviewFont; }
  void SetPreviewFont(const TFontData& Value);
  bool StreamHeaders() const { return io_->StreamHeaders; }
  void SetStreamHeaders(bool Value) { io_->StreamHeaders = Value; }

  void SaveUndo() { proc_->SaveUndo(); }
  void ClearUndo() { proc_->ClearUndo(); }
  void Undo() { proc_->Undo(); }
  bool CanUndo() const { return proc_->CanUndo(); }
  void Negative() { proc_->Negative(); }
  void ConvertToGray() { proc_->ConvertToGray(); }
  void Rotate(int32_t Angle, bool AntiAlias) { proc_->Rotate(Angle, AntiAlias); }
  // 0 left-right, 1 top-bottom.
  void Flip(int32_t Direction) { proc_->Flip(Direction); }
  void Resample(int32_t NewWidth, int32_t NewHeight, TResampleFilter Filter) {
    proc_->Resample(NewWidth, NewHeight, Filter);
  }
  void Clear() { proc_->Clear(); }
  void CopySelectionToClipboard() { proc_->CopySelectionToClipboard(); }
  void CopyToClipboard() { proc_->CopyToClipboard(); }
  void CutSelectionToClipboard() { proc_->CutSelectionToClipboard(); }
  void Crop() { proc_->Crop(); }
  bool ShowPreviewsDialog(uint16_t Pages) { return proc_->ShowPreviewsDialog(Pages); }

  // The frame count.
  int32_t LoadGIFFile(const std::string& FileName) { return io_->LoadGIFFile(FileName); }
  void LoadFromFile(const std::string& FileName) { io_->LoadFromFile(FileName); }
  void SaveToFile(const std::string& FileName) { io_->SaveToFile(FileName); }
  void SaveJPEGFile(const std::string& FileName) { io_->SaveJPEGFile(FileName); }
  void SaveGIFFile(const std::string& FileName) { io_->SaveGIFFile(FileName); }
  void SaveBMPFile(const std::string& FileName) { io_->SaveBMPFile(FileName); }
  TIOParamsVals& Params() { return io_->Params(); }

private:
  TNColors nColors_ = nc24bit;
  TRasterProc* proc_;  // owned as components, freed first by the destructor
  TRasterIO* io_;
};
