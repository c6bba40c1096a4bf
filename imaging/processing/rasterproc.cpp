/*
 * Holds the part of the raster processor that its editing operations rest on: which bitmap is
 * worked on, the saved copy for undo and the area to change. Attachment calls are passed to
 * attachment_, and every method here asks it for the current bitmap instead of keeping a pointer.
 * An operation saves undo before it changes pixels and calls ImageChanged afterwards.
 */
#include "imaging/processing/rasterproc.h"

#include <algorithm>
#include <span>

#include "imaging/base/bitmaproutines.h"
#include "imaging/processing/rasterprocselection.h"
#include "imaging/base/rastertarget.h"

TRasterProc::TRasterProc(TComponent* AOwner) : TComponent(AOwner) {}

TRasterProc::~TRasterProc() = default;

bool TRasterProc::PixelFormatSupported(const TBitmap& Bitmap) {
  return Bitmap.PixelFormat() == pf24bit || Bitmap.PixelFormat() == pf1bit;
}

// --- attachment

void TRasterProc::SetAttachedRaster(TRasterTarget* Value) { attachment_.SetRaster(Value); }

void TRasterProc::SetAttachedTImage(TPictureHolder* Value) { attachment_.SetImage(Value); }

void TRasterProc::AttachBitmap(TBitmap* Bitmap) { attachment_.SetBitmap(Bitmap); }

TBitmap* TRasterProc::CurrentBitmap() const { return attachment_.Bitmap(); }

void TRasterProc::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // A component being destroyed is reported here, so attachment_ can let go of it before the
  // pointer goes stale.
  if (Operation == opRemove) attachment_.Removed(AComponent);
}

TColor TRasterProc::GetBackground() const { return attachment_.Background(); }

void TRasterProc::SetBackground(TColor Value) { attachment_.SetBackground(Value); }

void TRasterProc::ImageChanged() { attachment_.Changed(); }

// --- undo

void TRasterProc::SaveUndo() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap) return;
  // The order matters: without a bitmap the earlier copy survives, but an empty bitmap discards it
  // and leaves CanUndo false.
  ClearUndo();
  if (bitmap->Empty()) return;
  CopyBitmap(*bitmap, undo_);
  hasUndo_ = true;
}

void TRasterProc::Undo() {
  TBitmap* bitmap = CurrentBitmap();
  if (!bitmap || !hasUndo_) return;
  CopyBitmap(undo_, *bitmap);
  ImageChanged();
}

void TRasterProc::ClearUndo() {
  undo_.SetSize(0, 0);
  hasUndo_ = false;
}

// With AutoUndo off the earlier copy is kept, so Undo then goes back to the last explicit
// SaveUndo.
void TRasterProc::SaveUndoIfAuto() {
  if (autoUndo_) SaveUndo();
}

// --- selection

bool TRasterProc::GetSelection(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2,
                               std::vector<TPoint>& Polygon) const {
  Polygon.clear();
  const std::span<const TPoint> points =
      AttachedRaster() ? AttachedRaster()->SelectedPolygon() : std::span<const TPoint>();
  if (!points.empty()) {
    Polygon.assign(points.begin(), points.end());
    // The points' own box: the view keeps an older box while a polygon has one point.
    X1 = X2 = Polygon[0].X;
    Y1 = Y2 = Polygon[0].Y;
    for (const TPoint& p : Polygon) {
      X1 = std::min(X1, p.X), X2 = std::max(X2, p.X);
      Y1 = std::min(Y1, p.Y), Y2 = std::max(Y2, p.Y);
    }
    return true;
  }
  const TBitmap* bitmap = CurrentBitmap();
  X1 = 0, Y1 = 0;
  // Bounds are inclusive, so a bitmap of 100 x 50 gives 0, 0, 99, 49. Without a bitmap the right
  // and bottom of -1 make an empty box.
  X2 = bitmap ? bitmap->Width() - 1 : -1;
  Y2 = bitmap ? bitmap->Height() - 1 : -1;
  return false;
}

TSelectionArea TRasterProc::SelectedArea(const TBitmap& Bitmap, bool& Selected) const {
  int32_t x1, y1, x2, y2;
  std::vector<TPoint> polygon;
  Selected = GetSelection(x1, y1, x2, y2, polygon);
  if (!Selected) return TSelectionArea::Whole(Bitmap);
  // A rectangular polygon is fully described by the box GetSelection computed; other shapes need
  // the points themselves.
  if (PolygonIsRectangle(polygon)) return TSelectionArea::Box(Bitmap, x1, y1, x2, y2);
  return TSelectionArea::Polygon(Bitmap, polygon);
}
