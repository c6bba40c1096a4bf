#pragma once
// What the I/O and processing components work on: the current bitmap of an
// attached view (followed through the view's change handlers), the picture
// of an attached TImage, or a bare bitmap not owned; one at a time. A TImage's
// bitmap is asked for anew each time, since its picture may have been given
// another graphic since.

#include "platform/core/component.h"
#include "platform/graphics/colors.h"

class TBitmap;
class TPictureHolder;
class TRasterTarget;

class TImageAttachment {
public:
  // Owner is the component that holds the attachment: it receives the free
  // notifications and passes them to Notification.
  explicit TImageAttachment(TComponent& Owner);
  ~TImageAttachment();
  TImageAttachment(const TImageAttachment&) = delete;
  TImageAttachment& operator=(const TImageAttachment&) = delete;

  TRasterTarget* Raster() const { return raster_; }
  // Takes the view's bitmap; nil detaches a view.
  void SetRaster(TRasterTarget* Value);
  TPictureHolder* Image() const { return image_; }
  // The image's picture becomes a bitmap; nil detaches an image.
  void SetImage(TPictureHolder* Value);
  // nil keeps an attached view or image.
  void SetBitmap(TBitmap* Bitmap);
  // nil when nothing is attached.
  TBitmap* Bitmap() const;

  // The attached view's background, else the owner's own.
  TColor Background() const;
  void SetBackground(TColor Value);
  // The owner's own colour, whatever a view's background is.
  TColor OwnBackground() const { return background_; }

  // The picture changed: the view lays itself out and repaints, a bitmap
  // tells its OnChange.
  void Changed();

  // The owner's Notification(AComponent, opRemove): forgets what ended.
  void Removed(TComponent* AComponent);

private:
  void DetachView();
  void DetachImage();

  TComponent& owner_;
  TRasterTarget* raster_ = nullptr;
  TComponent* rasterComponent_ = nullptr;
  TPictureHolder* image_ = nullptr;
  TComponent* imageComponent_ = nullptr;
  TBitmap* bitmap_ = nullptr;  // the view's or the bare bitmap
  TColor background_ = 0;
};
