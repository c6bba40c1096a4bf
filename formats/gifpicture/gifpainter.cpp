/*
 * Plays a picture's frames onto a canvas: Play walks the frames, waits out their delays and has
 * them painted between events. Frames go straight onto the canvas when no disposal needs undoing,
 * and through a composition bitmap otherwise. A threaded painter paints and fires events on the
 * GUI thread, a synchronous one in the calling thread. The terminate flag and Restart are polled
 * between steps, and Detach must come after the run, since it lets go of the image Play reads.
 */
#include "formats/gifpicture/gifpainter.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "formats/gifpicture/gifextensions.h"
#include "formats/gifpicture/gifpicture.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/colors.h"
#include "platform/graphics/stretch.h"

namespace {

TRect Clipped(const TRect& R, const TBitmap& B) { return IntersectRect(R, Rect(0, 0, B.Width(), B.Height())); }

// Source and target have the same size; the rectangle is in both.
void CopyArea(const TBitmap& Source, TBitmap& Target, const TRect& R) {
  const TRect r = Clipped(Clipped(R, Source), Target);
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y)
    std::copy_n(Source.ScanLine(y) + 3 * r.Left, 3 * r.Width(), Target.ScanLine(y) + 3 * r.Left);
}

std::unique_ptr<TBitmap> NewBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(Width, Height);
  return bitmap;
}

}  // namespace

TGIFPainter::TGIFPainter(TGIFPicture& Image, TBitmap& Canvas, const TRect& Area, uint16_t Flags,
                         TGIFPainter** OwnerSlot)
    : TThread(true),
      Area(Area),
      Flags(Flags),
      Speed(Image.AnimationSpeed),
      image_(&Image),
      canvas_(&Canvas),
      ownerSlot_(OwnerSlot),
      threaded_((Flags & gpThreaded) != 0),
      fillColor_(ColorToRGB(Image.FillColor())) {
  if (threaded_) OnTerminate = [this](TObject*) { Detach(); };
  if (threaded_ && (Flags & gpAnimate) && Image.Frames.Count() > 1 && Speed >= 0)
    wakeEvent_ = std::make_unique<TEvent>(false, false);
  // One bit per disposal value in use: disposals 1 and 3 give 2 + 8 = 10, and the bit for 3 alone
  // calls for a composition. gpClearOnRestart counts as a background disposal because it needs the
  // same bitmaps.
  unsigned disposals = (Flags & gpClearOnRestart) ? 1u << dmBackground : 0;
  for (const auto& frame : Image.Frames)
    if (frame->GraphicControl) disposals |= 1u << frame->GraphicControl->Disposal();
  const bool restores = disposals & (1u << dmBackground | 1u << dmPrevious);
  const int w = Area.Width(), h = Area.Height();
  // What the canvas showed when the painter began is the background to restore.
  if ((disposals & (1u << dmBackground)) && (Flags & gpTransparent)) {
    background_ = NewBitmap(w, h);
    StretchNearest(Canvas, Area.Left, Area.Top, w, h, *background_, 0, 0, w, h);
  }
  if (restores) {
    compose_ = NewBitmap(w, h);
    FillRect24(*compose_, Rect(0, 0, w, h), fillColor_);
    StretchNearest(Canvas, Area.Left, Area.Top, w, h, *compose_, 0, 0, w, h);
    previous_ = NewBitmap(w, h);
    FillRect24(*previous_, Rect(0, 0, w, h), fillColor_);
  }
  if (ownerSlot_) *ownerSlot_ = this;
}

TGIFPainter::~TGIFPainter() {
  // Execute uses this object's members: it must end before they go.
  Stop();
  if (Threaded()) WaitFor();
}

void TGIFPainter::Start() {
  if (threaded_) {
    TThread::Start();
    return;
  }
  Execute();
  Detach();
}

void TGIFPainter::Stop() {
  // The flag goes up before the event: a thread woken first could find itself not terminated and
  // paint another frame.
  Terminate();
  if (wakeEvent_) wakeEvent_->SetEvent();
  // A painter never started ends at once and detaches like any other.
  if (threaded_ && Suspended()) TThread::Start();
}

void TGIFPainter::Detach() {
  // A null image_ marks a painter already detached, so a second call does nothing. StartPainter
  // looks for the same mark before it destroys a finished painter.
  if (!image_) return;
  image_->Painters.LockList();
  if (ownerSlot_ && *ownerSlot_ == this) *ownerSlot_ = nullptr;
  image_->Painters.Remove(this);
  image_->Painters.UnlockList();
  // Nobody can catch what a painter thread raised: it becomes a warning.
  if (!error_.empty()) image_->Warning(this, 1, error_);
  image_ = nullptr;
  compose_.reset();
  previous_.reset();
  background_.reset();
}

void TGIFPainter::Execute() {
  try {
    Play();
  } catch (const std::exception& e) {
    Terminate();
    error_ = e.what();
  }
}

void TGIFPainter::Play() {
  TGIFPictureList& frames = image_->Frames;
  Restart = true;
  while (Restart && !Terminated()) {
    FrameIndex = 0;
    Fire(OnAnimationStart);
    FirstFrameDrawn = false;
    Restart = false;
    int loops = 1, loopStart = 0;
    bool loopSeen = false;
    // Zero lets a threaded painter show its first frame without waiting. The variable outlives a
    // pass, so the last frame's delay is waited before the next pass begins.
    int delay = threaded_ ? 0 : 1;
    PrevDisposal = dmNoDisposal;
    uint32_t lastTick = timeGetTime();
    int previousWait = 0;
    while ((loops != 0 || (Flags & gpLoopForever)) && !Ending()) {
      FrameIndex = loopStart;
      if (FirstFrameDrawn) Fire(OnAnimationLoop);
      while (FrameIndex < frames.Count() && !Ending()) {
        TGIFSubImage& frame = *frames[FrameIndex];
        if (!frame.HoldsImage()) break;
        Wait(delay, lastTick, previousWait);
        if (Terminated()) break;
        Fire(OnBeforeFrame);
        if (Terminated()) break;
        Disposal = dmNoDisposal;
        for (const auto& extension : frame.ExtensionBlocks) {
          if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension.get())) {
            // Only the first loop extension counts; reading it again on a later pass would refill
            // the count.
            if (loopSeen) continue;
            loops = loop->LoopCount;
            // The pass under way is counted too: a LoopCount of 3 becomes 4, four passes when
            // gpAnimate and gpLoop are set. Zero is endless for a threaded painter, held as -1 so
            // the countdown leaves it alone; a synchronous one keeps 0 and needs gpLoopForever to
            // go on.
            if ((loops == 0 || (Flags & gpLoopForever)) && threaded_) loops = -1;
            if (loops != -1 && loops != 0 && loops != 65535) ++loops;
            loopStart = FrameIndex;
            loopSeen = true;
          } else if (const auto* gce = dynamic_cast<const TGIFGraphicControlExtension*>(extension.get())) {
            Disposal = gce->Disposal();
          }
        }
        RunOnGUI([this] { compose_ ? PaintComposed() : PaintSimple(); });
        PrevDisposal = Disposal.load();
        if (Terminated()) break;
        // In GIF units: a missing or zero delay becomes 10, or 120 ms at speed 100, and a delay of
        // 1 is raised to 3, or 36 ms.
        delay = DefaultFrameDelay;
        if (frame.GraphicControl && frame.GraphicControl->Delay() > 0) {
          delay = std::max<int>(frame.GraphicControl->Delay(), MinFrameDelay);
          if (!threaded_) delay = std::min(delay, MaxFrameDelay);
        }
        const int shown = FrameIndex;
        Fire(OnAfterFrame);
        if (Terminated()) break;
        if (FrameIndex == shown) ++FrameIndex;  // a handler may have moved it
        if (!(Flags & gpAnimate)) break;
      }
      if (loops > 0) --loops;
      if (!((Flags & gpAnimate) && (Flags & gpLoop))) break;
    }
  }
  // Fire does nothing once the painter is terminated, so a stopped animation raises no
  // OnAnimationEnd.
  FrameIndex = -1;
  Fire(OnAnimationEnd);
}

// Renders the coming frame first so that only the blit is left for the GUI
// thread, then waits the delay less half of what the last step overran.
void TGIFPainter::Wait(int& Delay, uint32_t& LastTick, int& PreviousWait) {
  if (Delay <= 0) {
    std::this_thread::yield();
    return;
  }
  image_->Frames[FrameIndex]->RenderedBitmap();
  const uint32_t now = timeGetTime();
  if (Speed > 0) {
    // LastTick was taken before the previous wait, so that wait is subtracted. With 10 units, a
    // previous wait of 120 ms and 150 ms gone by, the overrun is 30 and the new wait 120 - 15 =
    // 105 ms, or 210 at speed 50. Unsigned subtraction copes with a tick counter that wraps.
    const auto overrun = static_cast<int32_t>(now - LastTick - static_cast<uint32_t>(PreviousWait));
    Delay = MulDiv(Delay * DelayUnitMs - overrun / 2, 100, Speed);
    PreviousWait = Delay;
  } else {
    // At speed 0 a threaded painter holds the frame until its event is set; a synchronous one
    // gives it up to 12 seconds.
    Delay = threaded_ ? -1 : MaxFrameDelay * DelayUnitMs;
  }
  LastTick = now;
  if (threaded_) {
    if (!(Delay > 0 || Speed == 0) || !wakeEvent_) return;
    if (wakeEvent_->WaitFor(Delay < 0 ? INFINITE : static_cast<uint32_t>(Delay)) == wrSignaled) {
      // The wait was cut short, so the next overrun is counted from the wake-up, not from a wait
      // that never ran its length.
      PreviousWait = 0;
      LastTick = timeGetTime();
    }
    return;
  }
  Delay = std::max(Delay, 1);
  // Slices of at most 100 ms let a stop or restart be noticed soon and, on the main thread, keep
  // other threads' synchronised calls answered.
  while (Delay > 0 && !Ending()) {
    const uint32_t before = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(Delay, 100)));
    Delay -= static_cast<int>(timeGetTime() - before);
    if (IsMainThread()) CheckSynchronize(0);
  }
}

void TGIFPainter::Fire(const TNotifyEvent& Event) {
  if (Event) RunOnGUI([this, &Event] { Event(this); });
}

void TGIFPainter::RunOnGUI(const std::function<void()>& Method) {
  if (Terminated()) return;
  // A request still queued when the painter is stopped is answered without running.
  if (threaded_)
    Synchronize([this, &Method] {
      if (!Terminated()) Method();
    });
  else
    Method();
}

void TGIFPainter::PaintSimple() {
  image_->Frames[FrameIndex]->DrawFrame(*canvas_, Area, Flags & gpTile, Flags & gpTransparent);
  canvas_->Changed();
  FirstFrameDrawn = true;
}

void TGIFPainter::PaintComposed() {
  TGIFSubImage& frame = *image_->Frames[FrameIndex];
  const bool clearFirst = (Flags & gpClearOnRestart) && FrameIndex == 0;
  const int disposal = Disposal, prev = PrevDisposal;
  const TRect whole = Rect(0, 0, compose_->Width(), compose_->Height());
  TBitmap* target = nullptr;
  TRect rect = whole;
  bool copy = true, restoreAfter = false;
  if (disposal <= dmBackground) {
    target = compose_.get();
    restoreAfter = disposal == dmBackground;
  } else if (disposal == dmPrevious && prev <= dmNoDisposal) {
    // Straight onto the canvas: the next frame's copy of the composition wipes it out.
    target = canvas_;
    rect = Area;
    copy = false;
  } else if (disposal == dmPrevious && prev <= dmPrevious) {
    // The canvas still shows the frame before, which has to go, so this one is drawn on a copy of
    // the composition and the whole copy is blitted. With disposals 1, 3, 3, frame 0 stays in
    // compose_, frame 1 goes onto the canvas and frame 2 comes here.
    target = previous_.get();
  }
  if (!target) return;  // disposals 4 to 7 are not drawn
  // Cleared before the copy below, so that previous_ starts from the cleared area too.
  if (clearFirst) RestoreArea();
  if (target == previous_.get()) CopyArea(*compose_, *previous_, whole);
  frame.DrawFrame(*target, rect, Flags & gpTile, Flags & gpTransparent);
  if (copy)
    StretchNearest(*target, 0, 0, whole.Width(), whole.Height(), *canvas_, Area.Left, Area.Top, Area.Width(),
                   Area.Height());
  else
    canvas_->Changed();
  // Only after the blit: the canvas keeps showing the frame while the composition is made ready
  // for the next one.
  if (restoreAfter) RestoreArea();
  FirstFrameDrawn = true;
}

// The frame's area of the composition back to what the canvas showed at the
// start (transparent painting) or to the fill colour. Positions are relative
// to the composition, whose origin is Area's top-left corner.
void TGIFPainter::RestoreArea() {
  TGIFSubImage& frame = *image_->Frames[FrameIndex];
  const TRect whole = Rect(0, 0, compose_->Width(), compose_->Height());
  const int stepX = std::max(image_->Width(), 1), stepY = std::max(image_->Height(), 1);
  // Transparent painting always has its background when areas are restored.
  const bool transparent = background_ != nullptr;
  auto restore = [&](const TRect& r) {
    if (transparent)
      CopyArea(*background_, *compose_, r);
    else
      FillRect24(*compose_, r, fillColor_);
  };
  const bool tiled = (Flags & gpTile) &&
                     (transparent || (frame.Width() != image_->Width() && frame.Height() != image_->Height()));
  if (!tiled) {
    restore(frame.ScaleFrameRect(whole));
    return;
  }
  // Tiles repeat at the picture's size: a frame at left 10 of a picture 100 wide is restored at
  // 10, 110 and 210 in a composition 250 wide.
  for (int x = frame.Left(); x < whole.Right; x += stepX)
    for (int y = frame.Top(); y < whole.Bottom; y += stepY) restore(Bounds(x, y, frame.Width(), frame.Height()));
}
