#pragma once
// What the I/O and processing components ask of the view they are attached
// to, and the multi-frame loader of the multi-image view it fills. The views
// answer them (TRsView and its descendants, TRasterMView), so the components
// know no view class and their rooms need no views.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/component.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/geometry.h"

class TBitmap;

class TRasterTarget {
public:
  virtual ~TRasterTarget() = default;

  // The component that tells of its end through FreeNotification.
  virtual TComponent& TargetComponent() = 0;
  virtual TBitmap* GetBitmap() = 0;
  virtual TColor Background() const = 0;
  virtual void SetBackground(TColor Value) = 0;
  virtual int32_t DpiX() const = 0;
  virtual int32_t DpiY() const = 0;
  virtual void SetDpi(int32_t X, int32_t Y) = 0;
  // Lays the view out again after its bitmap changed size.
  virtual void Update() = 0;
  // Called after the image content changed.
  virtual void ImageChange() = 0;
  virtual void RegisterChangeHandler(TObject* Object, TNotifyEvent Handler) = 0;
  virtual void UnregisterChangeHandler(TObject* Object) = 0;
  // The selection's outline in bitmap pixels; empty when nothing is selected.
  virtual std::span<const TPoint> SelectedPolygon() const { return {}; }
};

// What LastChangeKind reports.
enum : int32_t { kChangeNone = 0, kChangeInserted = 1, kChangeDeleted = 2 };

class TMultiRasterTarget {
public:
  virtual ~TMultiRasterTarget() = default;

  // The view as a single-image target: its layout, changes and end.
  virtual TRasterTarget& SingleTarget() = 0;
  virtual int32_t Selected() const = 0;
  // Inserts an empty item before Index and selects it.
  virtual void InsertImage(int32_t Index) = 0;
  virtual void RemoveItem(int32_t Index) = 0;
  virtual void SetItemBitmap(int32_t Index, const TBitmap& Bitmap) = 0;
  virtual void SetItemBitmap(int32_t Index, std::unique_ptr<TBitmap> Bitmap) = 0;
  virtual void SetItemBackground(int32_t Index, TColor Color) = 0;
  virtual void SetItemDelay(int32_t Index, int32_t Milliseconds) = 0;
  // 1 inserted, 2 deleted, 0 none; reading it resets it to 0.
  virtual int32_t LastChangeKind() = 0;
  virtual int32_t LastChangeIndex() const = 0;
};
