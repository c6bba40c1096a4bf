#pragma once
// What the I/O and processing components ask of the view they are attached
// to. The views answer it (TRsView and its descendants), so the components
// know no view class and their rooms need no views.

#include <cstdint>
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
