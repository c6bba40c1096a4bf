// TRasterIO's save-parameters dialog.

#include "imaging/base/bitmaproutines.h"
#include "imaging/dialogs/iopreviews.h"
#include "imaging/views/raster.h"
#include "platform/gui/window/form.h"

// Lets the user edit params_ in a modal dialog that previews a copy of the current bitmap, and
// returns true only for mrOk. The dialog is destroyed before ImageChanged runs, and ImageChanged
// also follows a cancel.
bool TRasterIO::ShowParamsDialog(uint8_t Pages) {
  if (!CurrentBitmap()) return false;
  if (CurrentBitmap()->PixelFormat() != pf24bit && CurrentBitmap()->PixelFormat() != pf1bit)
    CurrentBitmap()->SetPixelFormat(pf24bit);
  bool accepted = false;
  {
    TfIOPreviews dialog(this);
    dialog.SetDefaultLockPreview(PreviewsParams & ioppDefaultLockPreview);
    dialog.SetParams(&params_);
    dialog.SetLanguage(MsgLanguage);
    dialog.SetFont(PreviewFont);
    CopyBitmap(*CurrentBitmap(), dialog.Raster1->Bitmap());
    dialog.Raster1->Update();
    // SetPages answers false when it has no page to show; the dialog then stays unshown and the
    // result is false.
    if (dialog.SetPages(Pages)) accepted = dialog.ShowModal() == mrOk;
  }
  ImageChanged();
  return accepted;
}
