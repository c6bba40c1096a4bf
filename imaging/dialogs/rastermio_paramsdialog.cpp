// The multi-frame loader's save-parameters dialog: one item's record, the
// selected picture in the preview.

#include "imaging/base/bitmaproutines.h"
#include "imaging/dialogs/iopreviews.h"
#include "imaging/views/raster.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "platform/gui/window/form.h"

// Edits the record of item Index in a modal dialog whose preview source is the attached view's
// selected bitmap, whichever item that is. Without a view, a bitmap or a record it returns false
// before a dialog is built. Renumber and ImageChanged run after the dialog is destroyed, on cancel
// too.
bool TRasterMIO::ShowParamsDialog(int32_t Index, uint8_t Pages) {
  if (!attachedMView_ || !attachedMView_->SingleTarget().GetBitmap()) return false;
  TIOParamsVals* record = ItemParams(Index);
  if (!record) return false;
  bool accepted = false;
  {
    TfIOPreviews dialog(this);
    dialog.SetDefaultLockPreview(PreviewsParams & ioppDefaultLockPreview);
    dialog.SetParams(record);
    dialog.SetLanguage(MsgLanguage);
    dialog.SetFont(PreviewFont);
    TBitmap& preview = dialog.Raster1->Bitmap();
    CopyBitmap(*attachedMView_->SingleTarget().GetBitmap(), preview);
    // Only the dialog's copy is converted; the view's bitmap keeps its format.
    if (preview.PixelFormat() != pf24bit && preview.PixelFormat() != pf1bit) preview.SetPixelFormat(pf24bit);
    dialog.Raster1->Update();
    if (dialog.SetPages(Pages)) accepted = dialog.ShowModal() == mrOk;
  }
  Renumber();
  ImageChanged();
  return accepted;
}
