// TRasterProc's processing preview dialog.

#include <algorithm>

#include "imaging/base/bitmaproutines.h"
#include "imaging/dialogs/previews.h"
#include "imaging/views/raster.h"
#include "imaging/processing/rasterprocselection.h"
#include "platform/gui/window/form.h"

// Hands the selection's bounding box to a modal dialog as its source bitmap and, on OK, copies the
// dialog's result back span by span. Anything but a 24-bit picture of at least 2 by 2 pixels with
// a non-empty selection is refused.
bool TRasterProc::ShowPreviewsDialog(uint16_t Pages) {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || bitmap->PixelFormat() != pf24bit || bitmap->Width() < 2 || bitmap->Height() < 2) return false;
  bool selected = false;
  const TSelectionArea area = SelectedArea(*bitmap, selected);
  if (area.IsEmpty()) return false;
  const TRect& box = area.Bounds();
  TfPreviews dialog(this);
  dialog.SetDefaultLockPreview(previewsParams_ & prppDefaultLockPreview);
  dialog.SetLanguage(msgLanguage_);
  dialog.SetFont(previewFont_);
  dialog.SetProgress(OnProgress, this);
  // The box excludes its right and bottom edges while the copy includes its last corner, hence the
  // - 1.
  CopyBitmapRect(*bitmap, dialog.Raster1->Bitmap(), box.Left, box.Top, box.Right - 1, box.Bottom - 1);
  dialog.Raster1->Update();
  dialog.SetPages(Pages);
  if (dialog.ShowModal() != mrOk) return false;
  // Undo is saved after OK and before the first pixel changes, so a cancel leaves no undo step.
  SaveUndoIfAuto();
  // Back through the selection: a polygon's outside keeps its pixels.
  const TBitmap& result = dialog.Raster1->Bitmap();
  for (int32_t y = box.Top; y < box.Bottom && y - box.Top < result.Height(); ++y) {
    const uint8_t* from = result.ScanLine(y - box.Top);
    uint8_t* to = bitmap->ScanLine(y);
    for (const TSpan& s : area.RowSpans(y)) {
      const int32_t right = std::min(s.Right, box.Left + result.Width());
      // Three bytes a pixel: with box.Left 10, a span starting at 20 reads from byte 30 and writes
      // from byte 60.
      if (right > s.Left)
        std::copy(from + 3 * size_t(s.Left - box.Left), from + 3 * size_t(right - box.Left), to + 3 * size_t(s.Left));
    }
  }
  ImageChanged();
  return true;
}
