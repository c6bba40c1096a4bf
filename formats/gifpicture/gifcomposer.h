#pragma once
// An animation's frames one after another as they show on the logical
// screen at natural size: each frame drawn through its mask onto what the
// frames before it left, after the disposal the previous frame asked for.
// The screen starts in the image's fill colour; restoring to the background
// restores that colour.

#include <memory>

#include "platform/graphics/bitmap.h"

class TGIFPicture;

class TGIFFrameComposer {
public:
  explicit TGIFFrameComposer(TGIFPicture& Image);
  // The screen after frame Index; call with the frames in order. Frames of
  // disposal 4 to 7 (unknown ones) are not drawn where others restore.
  const TBitmap& Compose(int Index);

private:
  void Fill(TBitmap& Bitmap);
  void RestoreArea(int Index);

  TGIFPicture& image_;
  // Only animations that restore keep a separate composition.
  bool restores_ = false;
  int prevDisposal_ = 1;
  TBitmap screen_, compose_, previous_;
};
