#pragma once
// TRsView: the base of the image views. It keeps the background colour, the
// border, the resolution of the image shown, and the change handlers through
// which attached components learn that the view's current bitmap may have
// been replaced.

#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/colors.h"
#include "platform/gui/window/customcontrol.h"

class TRsView : public TCustomControl {
public:
  explicit TRsView(TComponent* AOwner);

  TColor Background() const { return background_; }
  virtual void SetBackground(TColor Value);
  // The view's current bitmap; none here.
  virtual TBitmap* GetBitmap();

  int32_t DpiX() const { return dpiX_; }
  int32_t DpiY() const { return dpiY_; }
  virtual void SetDpiX(int32_t Value);
  virtual void SetDpiY(int32_t Value);
  virtual void SetDpi(int32_t X, int32_t Y);

  // Called after the image content changed.
  virtual void ImageChange();
  // The view's layout; views with an image lay it out here.
  void Update() override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);

  // Change handlers in registration order. An entry is identified by its
  // object, so a component can remove the one it added.
  void RegisterChangeHandler(TObject* Object, TNotifyEvent Handler);
  // Removes the first entry of Object; nothing when there is none.
  void UnregisterChangeHandler(TObject* Object);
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
