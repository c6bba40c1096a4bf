#include "formats/gifpicture/gifcomposer.h"

#include "formats/gifpicture/gifpicture.h"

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
  const uint32_t fill = ColorToRGB(image_.FillColor());
  for (int y = 0; y < Bitmap.Height(); ++y) {
    uint8_t* row = Bitmap.ScanLine(y);
    for (int x = 0; x < Bitmap.Width(); ++x) {
      row[3 * x] = GetBValue(fill);
      row[3 * x + 1] = GetGValue(fill);
      row[3 * x + 2] = GetRValue(fill);
    }
  }
}

void TGIFFrameComposer::RestoreArea(int Index) {
  const TRect area = IntersectRect(image_.Frames[Index]->BoundsRect(), Rect(0, 0, compose_.Width(), compose_.Height()));
  const uint32_t fill = ColorToRGB(image_.FillColor());
  for (int y = area.Top; y < area.Bottom; ++y) {
    uint8_t* row = compose_.ScanLine(y);
    for (int x = area.Left; x < area.Right; ++x) {
      row[3 * x] = GetBValue(fill);
      row[3 * x + 1] = GetGValue(fill);
      row[3 * x + 2] = GetRValue(fill);
    }
  }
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
    if (disposal == dmBackground) RestoreArea(Index);
  } else if (disposal == dmPrevious && prevDisposal_ <= dmNoDisposal) {
    // The composition stays as it was; only the screen shows the frame.
    frame.DrawFrame(screen_, whole, false, true);
  } else if (disposal == dmPrevious && prevDisposal_ <= dmPrevious) {
    previous_.Assign(compose_);
    frame.DrawFrame(previous_, whole, false, true);
    screen_.Assign(previous_);
  }
  prevDisposal_ = disposal;
  return screen_;
}
