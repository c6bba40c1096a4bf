#include "formats/gifpicture/gifpicture.h"

#include <algorithm>
#include <cstring>

#include "formats/decodelimits.h"
#include "formats/giflzw.h"
#include "formats/gifpicture/gifpainter.h"
#include "formats/gifpicture/gifpalettes.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/core/scopeexit.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// Progress start and end around one operation, the end also when it raises.
class TProgressBracket {
public:
  TProgressBracket(TGIFPicture& Image, const char* Msg, bool RedrawAtEnd)
      : image_(Image), msg_(Msg), redraw_(RedrawAtEnd), exceptions_(std::uncaught_exceptions()) {
    image_.Progress(&image_, psStarting, 0, false, msg_);
  }
  ~TProgressBracket() noexcept(false) {
    const bool failed = std::uncaught_exceptions() > exceptions_;
    try {
      image_.Progress(&image_, psEnding, failed ? 0 : 100, redraw_, msg_);
    } catch (...) {
      if (!failed) throw;
    }
  }
  TProgressBracket(const TProgressBracket&) = delete;
  TProgressBracket& operator=(const TProgressBracket&) = delete;

private:
  TGIFPicture& image_;
  const char* msg_;
  bool redraw_;
  int exceptions_;
};

// Pixels beyond their colour table would be written as indices the table
// does not have; refuse before the first byte is written.
void CheckFramesWritable(const TGIFPicture& Image) {
  for (const auto& frame : Image.Frames) {
    if (frame->IsEmpty()) continue;
    int limit = 256;
    if (frame->LocalColors.Count() > 0)
      limit = frame->LocalColors.Count();
    else if (Image.MaxBitsPerPixel() > 0)
      limit = 1 << Image.MaxBitsPerPixel();
    if (limit >= 256) continue;
    const uint8_t* p = frame->Data();
    for (int64_t i = 0; i < frame->DataSize(); ++i)
      if (p[i] >= limit) RaiseGIFError(sColorNotInTable);
  }
}

}  // namespace

TGIFPicture::TGIFPicture()
    : PaintFlags(DefaultPaintFlags),
      ReductionMethod(DefaultReductionMethod),
      ReductionBits(DefaultReductionBits),
      DitherKind(DefaultDitherKind),
      CompressionKind(DefaultCompressionKind),
      PainterLevel(DefaultPainterLevel),
      AnimationSpeed(DefaultAnimationSpeed) {
  Reset();
}

TGIFPicture::~TGIFPicture() {
  StopAnimation();
  // Frames refer to the header's table; they go first.
  Frames.FreeAll();
}

void TGIFPicture::Reset() {
  StopAnimation();
  DropBitmap();
  Frames.FreeAll();
  Header.ColorMap.RemoveAll();
  Header.LogicalWidth = Header.LogicalHeight = 0;
  Header.ComposeScreenFlags();
  SetPalette(nullptr);
}

// Loading and saving

void TGIFPicture::LoadFromStream(TStream& Stream) {
  TProgressBracket progress(*this, "Loading...", true);
  Reset();
  const int64_t start = Stream.Position();
  TScopeExit rewind{[&] { Stream.SetPosition(start); }};
  TScopeExit fit{[&] { FitScreenToData(Stream.Size() - start); }};
  Header.LoadFromStream(Stream);
  Frames.LoadFromStream(Stream, this);
  TGIFTrailer trailer(this);
  trailer.LoadFromStream(Stream);
  rewind.Dismiss();
}

// A screen far larger than the whole file's data could fill shows nothing
// but background beyond its frames; it is drawn, as a bitmap and by the
// painters, only as far as the frames reach. A frame placed so far out that
// the screen up to it is again more than the data could fill is dropped: it
// would cost a picture out of all proportion to the file.
void TGIFPicture::FitScreenToData(int64_t FileBytes) {
  const int64_t screen = int64_t{Width()} * Height();
  const int64_t fillable = std::max(DecodeLimits().ScreenPixelsWithoutData, GifLzwMostPixels(FileBytes));
  if (screen <= fillable) return;
  int right = 0, bottom = 0;
  for (int i = 0; i < Frames.Count();) {
    const TGIFSubImage& frame = *Frames[i];
    const int frameRight = std::max(right, frame.Left() + frame.Width());
    const int frameBottom = std::max(bottom, frame.Top() + frame.Height());
    if (frame.IsEmpty()) {
      ++i;
    } else if (int64_t{frameRight} * frameBottom > fillable) {
      Frames.DeleteItem(i);
    } else {
      right = frameRight;
      bottom = frameBottom;
      ++i;
    }
  }
  Warning(this, 1, "Logical screen larger than its data can fill");
  Header.LogicalWidth = static_cast<uint16_t>(right);
  Header.LogicalHeight = static_cast<uint16_t>(bottom);
}

void TGIFPicture::SaveToStream(TStream& Stream) const {
  // Saving brings the descriptor bytes up to date, as the file will hold them.
  auto& self = const_cast<TGIFPicture&>(*this);
  if (FileVersion() == gvUnknown) RaiseGIFError("Unsupported GIF version");
  CheckFramesWritable(*this);
  TProgressBracket progress(self, "Saving...", true);
  self.Header.SaveToStream(Stream);
  self.Frames.SaveToStream(Stream);
  TGIFTrailer trailer(&self);
  trailer.SaveToStream(Stream);
}

std::unique_ptr<TGraphic> TGIFPicture::Clone() const {
  auto copy = std::make_unique<TGIFPicture>();
  copy->Assign(*this);
  return copy;
}

void TGIFPicture::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  const auto* source = dynamic_cast<const TGIFPicture*>(&Source);
  if (!source) return TGraphic::Assign(Source);
  Reset();
  // The source's handlers hear about the copy; ours are kept for afterwards.
  TGIFWarning ownWarning = std::move(OnWarning);
  TGIFProgressEvent ownProgress = std::move(OnProgress);
  OnWarning = source->OnWarning;
  OnProgress = source->OnProgress;
  TScopeExit restore{[&] {
    OnWarning = std::move(ownWarning);
    OnProgress = std::move(ownProgress);
  }};
  TProgressBracket progress(*this, "Copying...", false);
  Header.Assign(source->Header);
  PainterLevel = source->PainterLevel;
  BackgroundColor = source->BackgroundColor;
  PaintFlags = source->PaintFlags;
  ReductionMethod = source->ReductionMethod;
  DitherKind = source->DitherKind;
  const int count = source->Frames.Count();
  for (int i = 0; i < count; ++i) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(*source->Frames[i]);
    AddFrame(std::move(frame));
    Progress(this, psRunning, static_cast<uint8_t>((i + 1) * 100 / count), false, "Copying...");
  }
}

void TGIFPicture::AssignTo(TPersistent& Dest) {
  auto* bitmap = dynamic_cast<TBitmap*>(&Dest);
  if (!bitmap) throw EConvertError("Cannot assign a TGIFPicture to this object");
  if (TBitmap* picture = GetBitmap())
    bitmap->Assign(*picture);
  else
    bitmap->SetSize(0, 0);
}

const TBitmap* TGIFPicture::DrawingBitmap() const { return const_cast<TGIFPicture*>(this)->GetBitmap(); }

int TGIFPicture::AddFrame(std::unique_ptr<TGIFSubImage> Frame) {
  const int index = Frames.Add(std::move(Frame));
  DropBitmap();
  Changed();
  return index;
}

// Size

void TGIFPicture::SetWidth(int Value) {
  for (const auto& frame : Frames)
    if (Value < frame->Left() + frame->Width()) RaiseGIFError("Image width too small for contained frames");
  if (Value == Header.LogicalWidth) return;
  Header.LogicalWidth = static_cast<uint16_t>(Value);
  DropBitmap();
  Changed();
}

void TGIFPicture::SetHeight(int Value) {
  for (const auto& frame : Frames)
    if (Value < frame->Top() + frame->Height()) RaiseGIFError("Image height too small for contained frames");
  if (Value == Header.LogicalHeight) return;
  Header.LogicalHeight = static_cast<uint16_t>(Value);
  DropBitmap();
  Changed();
}

// The picture as a bitmap

TBitmap* TGIFPicture::GetBitmap() {
  if (Empty() || Width() == 0 || Height() == 0) return nullptr;
  if (bitmap_) return bitmap_.get();
  PrepareBitmap();
  RenderFirstFrame(*bitmap_);
  return bitmap_.get();
}

void TGIFPicture::PrepareBitmap() {
  if (bitmap_) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(Width(), Height());
  bitmap->OnChange = [this](TObject*) { Changed(); };
  bitmap_ = std::move(bitmap);
}

void TGIFPicture::DropBitmap() {
  // The painter Draw started draws into the bitmap.
  StopPainter(CurrentPainter);
  bitmap_.reset();
}

// Drawing and animating

void TGIFPicture::Draw(TCanvas& Canvas, const TRect& Rect) const {
  auto& self = const_cast<TGIFPicture&>(*this);
  if (painting_ || Empty()) return;
  self.painting_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{self.painting_};
  if (Frames.Count() == 1 || !(PaintFlags & gpAnimate)) {
    if (Rect.IsEmpty()) return;
    // Frame 0 lands on what the canvas shows there.
    auto area = std::make_unique<TBitmap>();
    area->SetPixelFormat(pf24bit);
    area->SetSize(Rect.Width(), Rect.Height());
    ReadCanvas(Canvas, Rect, *area);
    Frames[0]->DrawFrame(*area, ::Rect(0, 0, Rect.Width(), Rect.Height()), PaintFlags & gpTile,
                         PaintFlags & gpTransparent);
    DrawBitmap(Canvas, Rect, *area);
    return;
  }
  if (bitmap_) {
    self.RenderBitmap(Canvas, Rect, *bitmap_);
    return;
  }
  self.DrawAnimated(Canvas, Rect);
}

void TGIFPicture::DrawAnimated(TCanvas& Canvas, const TRect& Rect) {
  if (Width() == 0 || Height() == 0 || Rect.IsEmpty()) return;
  Painters.LockList();
  struct Unlock {
    TThreadList<TGIFPainter*>& list;
    ~Unlock() { list.UnlockList(); }
  } unlock{Painters};
  StopPainter(CurrentPainter);
  PrepareBitmap();
  // The animation starts on what the target showed.
  ReadCanvas(Canvas, Rect, *bitmap_);
  TGIFPainter* painter = StartPainter(&CurrentPainter, *bitmap_, PaintFlags & ~gpPaintDirect,
                                      ::Rect(0, 0, bitmap_->Width(), bitmap_->Height()));
  if (painter) {
    painter->Start();
    // The painter draws through the synchronisation queue: run it until the first frame shows.
    while (CurrentPainter == painter && !painter->Terminated() && !painter->FirstFrameDrawn) CheckSynchronize(5);
  }
  if (bitmap_) RenderBitmap(Canvas, Rect, *bitmap_);
}

void TGIFPicture::RenderBitmap(TCanvas& Canvas, const TRect& Rect, const TBitmap& Bitmap) {
  if (!(PaintFlags & gpTile)) {
    DrawBitmap(Canvas, Rect, Bitmap);
    return;
  }
  const int w = std::max(Width(), 1), h = std::max(Height(), 1);
  for (int x = Rect.Left; x < Rect.Right; x += w)
    for (int y = Rect.Top; y < Rect.Bottom; y += h) DrawBitmap(Canvas, Bounds(x, y, w, h), Bitmap);
}

TGIFPainter* TGIFPicture::StartPainter(TGIFPainter** OwnerSlot, TBitmap& Canvas, uint16_t Flags, const TRect& Rect) {
  // Painters that ended on their own are joined here.
  std::erase_if(painterObjects_, [](const auto& p) { return p->Finished() && !p->Image(); });
  if (Frames.Count() == 0 || Rect.IsEmpty()) {
    if (OwnerSlot) *OwnerSlot = nullptr;
    return nullptr;
  }
  if (Frames.Count() == 1) Flags &= static_cast<uint16_t>(~(gpThreaded | gpAnimate));
  auto painter = std::make_unique<TGIFPainter>(*this, Canvas, Rect, Flags, OwnerSlot);
  Painters.Add(painter.get());
  painter->OnAnimationStart = OnAnimationStart;
  painter->OnBeforeFrame = OnBeforeFrame;
  painter->OnAfterFrame = OnAfterFrame;
  painter->OnAnimationLoop = OnAnimationLoop;
  painter->OnAnimationEnd = OnAnimationEnd;
  if (!painter->Threaded()) {
    painter->Start();
    return nullptr;
  }
  painterObjects_.push_back(std::move(painter));
  return painterObjects_.back().get();
}

void TGIFPicture::StopPainter(TGIFPainter* Painter) {
  if (!Painter) return;
  Painter->Stop();
  // A synchronous painter is inside a call further up this thread's stack.
  if (!Painter->Threaded()) return;
  // Joining runs the painter's pending drawing and its detaching on this thread.
  Painter->WaitFor();
  Painter->Detach();
  std::erase_if(painterObjects_, [Painter](const auto& p) { return p.get() == Painter; });
}

void TGIFPicture::StopCurrentPainter() {
  StopPainter(CurrentPainter);
  DropBitmap();
}

void TGIFPicture::StopAnimation() {
  {
    auto& painters = Painters.LockList();
    for (auto it = painters.rbegin(); it != painters.rend(); ++it) (*it)->Stop();
    Painters.UnlockList();
  }
  while (!painterObjects_.empty()) StopPainter(painterObjects_.back().get());
}

// Frame 0 lands at its place on the logical screen through its mask, so that
// what it leaves uncovered or transparent shows the fill colour rather than
// whatever its colour table holds at the transparent index.
void TGIFPicture::RenderFirstFrame(TBitmap& Bitmap) {
  FillRect24(Bitmap, Rect(0, 0, Bitmap.Width(), Bitmap.Height()), ColorToRGB(FillColor()));
  Frames[0]->DrawFrame(Bitmap, Rect(0, 0, Bitmap.Width(), Bitmap.Height()), false, true);
}

TColor TGIFPicture::FillColor() {
  if (BackgroundColor != clNone) return BackgroundColor;
  if (Header.ColorMap.Count() == 0) return clWindow;
  return ScreenBackground();
}

// Palettes

HPALETTE TGIFPicture::GetPalette() {
  if (inGetPalette_) RaiseGIFError("No global or local color table defined");
  inGetPalette_ = true;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{inGetPalette_};
  if (bitmap_ && bitmap_->Palette()) return bitmap_->Palette();
  if (paletteHandle_) return paletteHandle_;
  if (WantsDither()) {
    paletteHandle_ = Cube216Palette();
  } else if (Header.ColorMap.Count() > 0) {
    paletteHandle_ = Header.ColorMap.ToPalette();
  } else if (Frames.Count() > 0 && Frames[0]->LocalColors.Count() > 0) {
    return Frames[0]->FramePaletteHandle();  // not kept here
  } else {
    // No table anywhere: the file leaves the colours to us.
    paletteHandle_ = DefaultPalette();
  }
  return paletteHandle_;
}

HPALETTE TGIFPicture::DefaultPalette() {
  bool twoColors = true;
  for (const auto& frame : Frames)
    if (!frame->IsEmpty() && std::any_of(frame->Data(), frame->Data() + frame->DataSize(), [](uint8_t v) { return v > 1; }))
      twoColors = false;
  TLogPalette pal;
  pal.entries.resize(twoColors ? 2 : 256);
  const int last = static_cast<int>(pal.entries.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    const auto grey = static_cast<uint8_t>(i * 255 / last);
    pal.entries[static_cast<size_t>(i)] = TPaletteEntry{grey, grey, grey, 0};
  }
  return CreatePalette(pal);
}

void TGIFPicture::SetPalette(const HPALETTE& Value) {
  if (Value == paletteHandle_) return;
  // The cached bitmap is 24 bits: any other palette changes its colours.
  const bool differs = bitmap_ != nullptr;
  paletteHandle_ = Value;
  if (differs) {
    DropBitmap();
    paletteModified_ = true;
    Changed();
  }
}

// Reports

void TGIFPicture::Warning(TObject* Sender, int Severity, const std::string& Message) {
  if (OnWarning) OnWarning(Sender, Severity, Message);
}

void TGIFPicture::Progress(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                           const std::string& Msg) {
  if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, TRect{}, Msg);
}

// Facts about the image

int TGIFPicture::FileVersion() const {
  int version = gvUnknown;
  for (const auto& frame : Frames) {
    version = std::max(version, frame->FormatVersion());
    if (version >= gv89a) break;
  }
  return version;
}

int TGIFPicture::MaxColorResolution() const {
  int result = Header.ColorMap.BitDepth() - 1;
  for (const auto& frame : Frames) result = std::max(result, frame->LocalColors.BitDepth() - 1);
  return result;
}

int TGIFPicture::MaxBitsPerPixel() const {
  int result = Header.ColorMap.BitDepth();
  for (const auto& frame : Frames) result = std::max(result, frame->LocalColors.BitDepth());
  return result;
}

TColor TGIFPicture::ScreenBackground() { return Header.BackgroundColor(); }

bool TGIFPicture::WantsDither() const {
  return (PaintFlags & gpDither) && (!(PaintFlags & gpDitherOnPaletteDisplay) || PaletteDisplay);
}

int TGIFPicture::LoopCount() const {
  for (const auto& frame : Frames)
    for (const auto& extension : frame->ExtensionBlocks)
      if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(extension.get())) return loop->LoopCount;
  return -1;
}

TPainterLock::TPainterLock(TGIFPicture& Image) : image_(Image) {
  image_.StopAnimation();
  image_.Painters.LockList();
}

TPainterLock::~TPainterLock() { image_.Painters.UnlockList(); }

std::unique_ptr<TGraphic> NewGIFPicture() { return std::make_unique<TGIFPicture>(); }
