#pragma once
// TImage: a control that shows a TPicture, at its own size, centred or
// stretched over the control. It repaints whenever the picture changes; a
// change made on another thread (an animation's painter) is handed to the
// GUI thread.

#include <atomic>

#include "platform/graphics/graphic.h"
#include "platform/graphics/pictureholder.h"
#include "platform/gui/window/customcontrol.h"

class TImage : public TCustomControl, public TPictureHolder {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture& Picture() override { return picture_; }
  TComponent& HolderComponent() override { return *this; }
  void SetPicture(const TPicture& Value) { picture_.Assign(Value); }

  // The control takes the picture's size whenever the picture changes.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool Value);
  bool Center() const { return center_; }
  void SetCenter(bool Value);

  // The class library's TImage.Canvas draws on the picture, not on the
  // control's surface; use Picture().Bitmap().Canvas().
  TCanvas& Canvas() = delete;

protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  void PictureChanged();
  void Changed();
  TRect DestRect();

  TPicture picture_;
  bool autoSize_ = false, stretch_ = false, center_ = false;
  bool drawing_ = false;
  std::atomic<bool> changePosted_{false};
};
