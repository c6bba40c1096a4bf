// TRasterProc's clipboard operations: packed DIBs under CF_DIB. There is no
// paste; the viewer only copies and cuts.

#include <cstring>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocselection.h"
#include "platform/core/exceptions.h"
#include "platform/gui/clipboard/clipboard.h"

// Puts the current bitmap, or its selected part, on the clipboard as packed DIB bytes. The copy
// and cut methods check the bitmap, turn it or the area into a DIB and end in PutOnClipboard.
// Without a selection, copying takes the whole bitmap, while cutting does nothing.
void TRasterProc::PutOnClipboard(const std::vector<uint8_t>& Dib) {
  // The block is made before the clipboard opens, so a failure leaves it closed.
  HGLOBAL block = GlobalAlloc(GHND, Dib.size());
  if (!block) throw EOutOfMemory();
  // GHND allocates a movable block, so its address has to be obtained by locking.
  std::memcpy(GlobalLock(block), Dib.data(), Dib.size());
  GlobalUnlock(block);
  if (OpenClipboard(0)) {
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);  // copies the bytes
    CloseClipboard();
  }
  GlobalFree(block);
}

void TRasterProc::CopyAreaToClipboard(const TBitmap& Bitmap, const TSelectionArea& Area) {
  if (Area.IsEmpty()) return;
  TBitmap copy;
  CopyArea(Bitmap, Area, GetBackground(), copy);
  PutOnClipboard(BitmapToPackedDib(copy, 0, 0, -1, -1));
}

void TRasterProc::CopyToClipboard() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap) || bitmap->Empty()) return;
  PutOnClipboard(BitmapToPackedDib(*bitmap, 0, 0, -1, -1));
}

void TRasterProc::CopySelectionToClipboard() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap)) return;
  bool selected = false;
  const TSelectionArea area = SelectedArea(*bitmap, selected);
  // A selection that turns out empty copies nothing; it does not fall back to the whole bitmap.
  if (selected)
    CopyAreaToClipboard(*bitmap, area);
  else
    CopyToClipboard();
}

void TRasterProc::CutSelectionToClipboard() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !PixelFormatSupported(*bitmap)) return;
  bool selected = false;
  const TSelectionArea area = SelectedArea(*bitmap, selected);
  if (!selected) return;
  SaveUndoIfAuto();
  // The copy must come before the fill, or the clipboard would receive plain background.
  CopyAreaToClipboard(*bitmap, area);
  FillArea(*bitmap, area, GetBackground());
  ImageChanged();
}
