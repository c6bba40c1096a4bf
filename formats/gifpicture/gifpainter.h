#pragma once
// TGIFPainter: draws a GIF picture onto a 24-bit bitmap and animates it,
// stepping through the frames with their delays, disposals and loop count.
// A threaded painter only times the frames (and renders the next one) in
// its own thread; every drawing step and event runs on the GUI thread
// through Synchronize. Painters stop cooperatively: Stop wakes them, and
// their owner joins them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/threads.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/geometry.h"

class TGIFPicture;

// Milliseconds per GIF delay unit (12 on purpose, not 10), and the delays in units.
inline constexpr int DelayUnitMs = 12;
inline constexpr int DefaultFrameDelay = 10;
inline constexpr int MinFrameDelay = 3;
inline constexpr int MaxFrameDelay = 1000;  // synchronous painters only

class TGIFPainter : public TThread {
public:
  // Canvas is pf24bit and outlives the painter; Area lies in it. OwnerSlot,
  // when given, points at the painter while it runs.
  TGIFPainter(TGIFPicture& Image, TBitmap& Canvas, const TRect& Area, uint16_t Flags, TGIFPainter** OwnerSlot);
  ~TGIFPainter() override;

  bool Threaded() const { return threaded_; }
  // Resumes a threaded painter; runs a synchronous one to its end in this call.
  void Start();
  // Ends the painting at its next step; a waiting painter wakes at once.
  void Stop();
  // Leaves the image (GUI thread): clears the owner's slot, unregisters,
  // frees the bitmaps and reports an error that ended the painting.
  void Detach();

  TGIFPicture* Image() const { return image_; }
  TBitmap* Canvas() const { return canvas_; }
  const TRect Area;
  const uint16_t Flags;
  const int32_t Speed;
  std::atomic<int> FrameIndex{-1};
  std::atomic<uint8_t> Disposal{1}, PrevDisposal{1};
  // Set by an event handler: the run starts over at frame 0.
  std::atomic<bool> Restart{false};
  std::atomic<bool> FirstFrameDrawn{false};
  TNotifyEvent OnAnimationStart, OnBeforeFrame, OnAfterFrame, OnAnimationLoop, OnAnimationEnd;
  // What the compose, previous and background bitmaps hold (none when not used).
  const TBitmap* ComposeBitmap() const { return compose_.get(); }

protected:
  void Execute() override;

private:
  void Play();
  void Wait(int& Delay, uint32_t& LastTick, int& PreviousWait);
  void Fire(const TNotifyEvent& Event);
  void RunOnGUI(const std::function<void()>& Method);
  void PaintSimple();
  void PaintComposed();
  void RestoreArea();
  bool Ending() { return Terminated() || Restart; }

  TGIFPicture* image_;
  TBitmap* canvas_;
  TGIFPainter** ownerSlot_;
  const bool threaded_;
  uint32_t fillColor_;
  std::unique_ptr<TBitmap> compose_, previous_, background_;
  std::unique_ptr<TEvent> wakeEvent_;
  std::string error_;
};
