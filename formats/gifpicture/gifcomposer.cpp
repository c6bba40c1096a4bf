/*
 * Plays a GIF's frames in order and returns the screen as it looks after each one. If no frame
 * restores anything, Compose draws straight onto screen_. Otherwise compose_ holds what the next
 * frame starts from, while screen_ holds what is shown now. Which path a call takes also depends
 * on the disposal of the call before it, kept in prevDisposal_.
 */
#include "formats/gifpicture/gifcomposer.h"

#include "formats/gifpicture/gifpicture.h"
#include "imaging/base/bitmaproutines.h"

TGIFFrameComposer::TGIFFrameComposer(TGIFPicture& Image) : image_(Image) {
  for (const auto& frame : image_.Frames)
    if (frame->GraphicControl && (frame->GraphicControl->Disposal() == dmBackground ||
                                  frame->GraphicControl->Disposal() == dmPrevious))
      restores_ = true;
  Fill(screen_);
  if (restores_) {
    Fill(compose_);
    Fill(previous_);
  }
}

void TGIFFrameComposer::Fill(TBitmap& Bitmap) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(image_.Width(), image_.Height());
  FillRect24(Bitmap, Rect(0, 0, Bitmap.Width(), Bitmap.Height()), ColorToRGB(image_.FillColor()));
}

void TGIFFrameComposer::RestoreArea(int Index) {
  FillRect24(compose_, image_.Frames[Index]->BoundsRect(), ColorToRGB(image_.FillColor()));
}

const TBitmap& TGIFFrameComposer::Compose(int Index) {
  TGIFSubImage& frame = *image_.Frames[Index];
  const TRect whole = Rect(0, 0, screen_.Width(), screen_.Height());
  const int disposal = frame.GraphicControl ? frame.GraphicControl->Disposal() : int{dmNoDisposal};
  if (!restores_) {
    frame.DrawFrame(screen_, whole, false, true);
  } else if (disposal <= dmBackground) {
    frame.DrawFrame(compose_, whole, false, true);
    screen_.Assign(compose_);
    // Done only after screen_ has its copy: the frame stays visible now, and the next one finds
    // its area already in the fill colour.
    if (disposal == dmBackground) RestoreArea(Index);
  } else if (disposal == dmPrevious && prevDisposal_ <= dmNoDisposal) {
    // The composition stays as it was; only the screen shows the frame.
    frame.DrawFrame(screen_, whole, false, true);
  } else if (disposal == dmPrevious && prevDisposal_ <= dmPrevious) {
    // The frame before was a restoring one, so screen_ still shows it while compose_ does not;
    // drawing must start from compose_, which stays untouched.
    previous_.Assign(compose_);
    frame.DrawFrame(previous_, whole, false, true);
    screen_.Assign(previous_);
  }
  prevDisposal_ = disposal;
  return screen_;
}
