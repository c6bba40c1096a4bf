#include "formats/gifpicture/gifoptimize.h"

#include <algorithm>
#include <memory>

#include "formats/gifpicture/gifframeedits.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/streams.h"

namespace {

constexpr const char* kOptimizing = "Optimizing...";

template <class T>
bool Is(const TGIFExtension& e) {
  return dynamic_cast<const T*>(&e) != nullptr;
}

TGIFGraphicControlExtension& EnsureGraphicControl(TGIFSubImage& Frame) {
  if (!Frame.GraphicControl) Frame.ExtensionBlocks.Insert(0, std::make_unique<TGIFGraphicControlExtension>(&Frame));
  return *Frame.GraphicControl;
}

uint16_t Delay(const TGIFSubImage& Frame) { return Frame.GraphicControl ? Frame.GraphicControl->Delay() : 0; }

bool Intersects(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

bool Covers(const TRect& outer, const TRect& inner) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right && outer.Bottom >= inner.Bottom;
}

bool FullyTransparent(TGIFSubImage& Frame) {
  const auto t = static_cast<uint8_t>(Frame.TransparentIndex());
  const uint8_t* p = Frame.Data();
  return std::all_of(p, p + Frame.DataSize(), [t](uint8_t v) { return v == t; });
}

// Keeps a frame that must stay (it carries the loop or restores its area)
// as one transparent pixel, with its extensions.
void ShrinkToOneTransparentPixel(TGIFSubImage& Frame) {
  const auto t = static_cast<uint8_t>(Frame.TransparentIndex());
  Frame.ResizeFrame(Frame.Left(), Frame.Top(), 1, 1);
  Frame.RowAddress(0)[0] = t;
}

void SortTablesByUse(TGIFPicture& Image, const std::function<void()>& step) {
  if (Image.Header.ColorMap.Count() > 0) Image.Header.ColorMap.SortByUsage();
  for (const auto& frame : Image.Frames) {
    if (frame->LocalColors.Count() > 0) frame->LocalColors.SortByUsage();
    step();
  }
}

void CleanUpFirstHalf(TGIFPicture& Image) {
  for (const auto& frame : Image.Frames)
    if (frame->Transparent() && !ContainsByte(frame->Data(), static_cast<uint8_t>(frame->TransparentIndex()),
                                               static_cast<size_t>(frame->DataSize())))
      frame->GraphicControl->SetTransparent(false);
  for (int i = 0; i + 1 < Image.Frames.Count(); ++i) {
    TGIFSubImage& frame = *Image.Frames[i];
    TGIFSubImage& next = *Image.Frames[i + 1];
    const int disposal = FrameDisposal(frame);
    // A next frame that restores what was before it would bring this one back.
    if ((disposal != 2 && disposal != 3) || next.Transparent() || FrameDisposal(next) == 3) continue;
    if (Intersects(frame.BoundsRect(), next.BoundsRect()) && Covers(next.BoundsRect(), frame.BoundsRect()))
      frame.GraphicControl->SetDisposal(0);
  }
}

void Merge(TGIFPicture& Image) {
  for (int c = Image.Frames.Count() - 1; c >= 1; --c) {
    int p = c - 1;
    while (p > 0 && FrameDisposal(*Image.Frames[p]) == 3) --p;
    HideRepeatedPixels(*Image.Frames[c], Image.Frames[p]);
  }
}

void Crop(TGIFPicture& Image) {
  for (int c = Image.Frames.Count() - 1; c >= 0; --c) {
    TGIFSubImage& frame = *Image.Frames[c];
    if (frame.IsEmpty() || !frame.Transparent()) continue;
    // Trimming a frame that restores its area to the background would shrink
    // the area restored.
    if (FrameDisposal(frame) == 2) continue;
    // The first frame keeps its extent: where it leaves the screen
    // uncovered, some viewers (ImageMagick) show the background colour
    // rather than the transparency it had.
    if (!FullyTransparent(frame)) {
      if (c > 0) TrimTransparentEdges(frame);
      continue;
    }
    // A frame that shows nothing goes, its time given to the frame before,
    // unless that one's disposal shows during it or it is the first frame.
    const int before = c > 0 ? FrameDisposal(*Image.Frames[c - 1]) : -1;
    if (c == 0 || before == 2 || before == 3) {
      ShrinkToOneTransparentPixel(frame);
      continue;
    }
    TGIFGraphicControlExtension& previous = EnsureGraphicControl(*Image.Frames[c - 1]);
    previous.SetDelay(static_cast<uint16_t>(std::min(65535, previous.Delay() + Delay(frame))));
    Image.Frames.DeleteItem(c);
  }
}

// Single: the image was a still picture before frames were removed; an
// animation cropped to one frame keeps its delay and loop.
void CleanUpSecondHalf(TGIFPicture& Image, bool single) {
  for (int n = Image.Frames.Count() - 1; n >= 0; --n) {
    TGIFSubImage& frame = *Image.Frames[n];
    for (int e = frame.ExtensionBlocks.Count() - 1; e >= 0; --e) {
      const TGIFExtension& ext = *frame.ExtensionBlocks[e];
      const bool loopKept = n == 0 && !single;
      if (Is<TGIFCommentExtension>(ext) || Is<TGIFTextExtension>(ext) || Is<TGIFUnknownAppExtension>(ext) ||
          Is<TGIFUnknownExtension>(ext) ||
          (Is<TGIFAppExtNSLoop>(ext) && !loopKept))
        frame.ExtensionBlocks.DeleteItem(e);
    }
    if (TGIFGraphicControlExtension* gce = frame.GraphicControl) {
      if ((gce->Delay() == 0 || single) && !gce->Transparent() && !gce->UserInput() && (gce->Disposal() < 2 || single))
        frame.ExtensionBlocks.DeleteItem(frame.ExtensionBlocks.IndexOf(gce));
    }
    if (frame.IsEmpty() && frame.ExtensionBlocks.Count() == 0) Image.Frames.DeleteItem(n);
  }
}

}  // namespace

void Optimize(TGIFPicture& Image, uint8_t Options, TReductionMethod Method, TDitherKind, int) {
  TPainterLock lock(Image);
  if (Image.Empty()) return;
  const int total = 6 * Image.Frames.Count();
  const bool single = Image.Frames.Count() == 1;
  int done = 0;
  auto step = [&] {
    ++done;
    Image.Progress(&Image, psRunning, static_cast<uint8_t>(std::min(100, done * 100 / total)), false, kOptimizing);
  };
  Image.Progress(&Image, psStarting, 0, false, kOptimizing);
  bool finished = false;
  struct End {
    TGIFPicture& image;
    bool& finished;
    ~End() { image.Progress(&image, psEnding, finished ? 100 : 0, false, kOptimizing); }
  } end{Image, finished};

  if (Options & ooColorMap) SortTablesByUse(Image, step);
  if (Options & ooCleanup) {
    CleanUpFirstHalf(Image);
    step();
  }
  if (Options & ooMerge) {
    Merge(Image);
    step();
  }
  if (Options & ooCrop) {
    Crop(Image);
    step();
  }
  if (Options & ooCleanup) {
    CleanUpSecondHalf(Image, single);
    step();
  } else if ((Options & ooReduceColors) && Method == rmPalette) {
    RaiseGIFError("Invalid reduction method");
  }
  for (const auto& frame : Image.Frames) {
    frame->FreeFrameBitmap();
    frame->FreeMask();
  }
  Image.DropBitmap();
  Image.Changed();
  finished = true;
}

void SaveOptimized(TGIFPicture& Image, TStream& Stream) {
  // Frames as they are may not be writable (ImageMagick gives transparent
  // pixels an index beyond a full table); the optimised ones always are.
  TMemoryStream asTheyAre;
  bool writable = true;
  try {
    Image.SaveToStream(asTheyAre);
  } catch (const GIFException&) {
    writable = false;
  }
  TGIFPicture optimised;
  optimised.Assign(Image);
  Optimize(optimised, ooCrop | ooMerge | ooCleanup | ooColorMap, rmNone, dkNearest, 0);
  OptimizeColorMaps(optimised);
  TMemoryStream smaller;
  optimised.SaveToStream(smaller);
  const bool optimisedWins = !writable || smaller.Size() <= asTheyAre.Size();
  if (optimisedWins) Image.Assign(optimised);
  TMemoryStream& chosen = optimisedWins ? smaller : asTheyAre;
  Stream.WriteBuffer(chosen.Memory(), chosen.Size());
}
