#pragma once
// A processor attached to a real view holding a picture, selections made in
// bitmap pixels, and what the clipboard holds afterwards.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <span>
#include <vector>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterproc.h"
#include "imaging/views/rasterview.h"
#include "platform/gui/clipboard/clipboard.h"
#include "testsupport/testsupport.h"

namespace procview {

struct ViewedImage {
  explicit ViewedImage(const TBitmap& Image) {
    CopyBitmap(Image, view->Bitmap());
    view->Update();
    view->SetSelectionBase(iesbBitmap);
    proc->SetAttachedRaster(view.get());
  }
  void SelectPolygon(std::span<const TPoint> Points) {
    view->Deselect();
    for (const TPoint& p : Points) view->AddSelectionPoint(p.X, p.Y);
  }
  TBitmap& Image() { return view->Bitmap(); }

  TOwnedPtr<TRasterView> view{new TRasterView(nullptr)};
  TOwnedPtr<TRasterProc> proc{new TRasterProc(nullptr)};
};

// Leaves nothing on the clipboard.
inline void EmptyTheClipboard() {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  CloseClipboard();
}

// The CF_DIB block on the clipboard; empty when there is none.
inline std::vector<uint8_t> ClipboardDib() {
  std::vector<uint8_t> dib;
  if (!OpenClipboard(0)) return dib;
  if (HGLOBAL block = GetClipboardData(CF_DIB)) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    dib.assign(p, p + GlobalSize(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return dib;
}

// The clipboard's image/bmp as ImageMagick decodes it.
inline testsupport::Image ClipboardBmpByImageMagick() {
  const QByteArray file = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("clip.bmp"), file.toStdString());
  return testsupport::ReferenceDecode(dir.File("clip.bmp"));
}

}  // namespace procview
