#pragma once
// TRsView: the base of the image views. It keeps the background colour, the
// border, the resolution of the image shown, and the change handlers through
// which attached components learn that the view's current bitmap may have
// been replaced.

#include <cstdint>
#include <vector>

#include "imaging/base/rastertarget.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/gui/window/customcontrol.h"

class TRsView : public TCustomControl, public TRasterTarget {
public:
  explicit TRsView(TComponent* AOwner);

  TComponent& TargetComponent() override { return *this; }

  TColor Background() const override { return background_; }
  void SetBackground(TColor Value) override;
  // The view's current bitmap; none here.
  TBitmap* GetBitmap() override;

  int32_t DpiX() const override { return dpiX_; }
  int32_t DpiY() const override { return dpiY_; }
  virtual void SetDpiX(int32_t Value);
  virtual void SetDpiY(int32_t Value);
  void SetDpi(int32_t X, int32_t Y) override;

  // Called after the image content changed.
  void ImageChange() override;
  // The view's layout; views with an image lay it out here.
  void Update() override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

  // Change handlers in registration order. An entry is identified by its
  // object, so a component can remove the one it added.
  void RegisterChangeHandler(TObject* Object, TNotifyEvent Handler) override;
  // Removes the first entry of Object; nothing when there is none.
  void UnregisterChangeHandler(TObject* Object) override;
  // Calls each handler with the view as Sender.
  void NotifyChange();

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  struct THandlerEntry {
    TObject* Object;
    TNotifyEvent Handler;
  };

  TBorderStyle borderStyle_ = bsSingle;
  std::vector<THandlerEntry> changeHandlers_;
  TColor background_ = clBtnFace;
  int32_t dpiX_ = 0, dpiY_ = 0;
};
