// TRasterView: construction, the image and its simple properties.

#include "imaging/views/rasterview.h"

#include "formats/ioparams.h"
#include "imaging/base/bitmaproutines.h"
#include "platform/gui/drawing/canvas.h"
#include "platform/gui/window/timer.h"
#include "platform/gui/window/viewcursors.h"

namespace {
// Builds the single-image view and looks after its bitmap and simple properties. Setters store
// their value and call Update to refresh the view; changes of image or background also go through
// ImageChange, which informs the base class and then the handler. Assign gathers its changes first
// and refreshes once at the end.
constexpr TCursor kDefaultViewCursor = 1785;  // "CROCE2"
constexpr uint32_t kSelectionInterval = 150;  // ms between two steps of the dashes
}  // namespace

TRasterView::TRasterView(TComponent* AOwner) : TRsView(AOwner), bitmap_(std::make_unique<TBitmap>()) {
  bitmap_->SetPixelFormat(pf24bit);
  screenDib_ = DrawDibOpen();
  bufferDib_ = DrawDibOpen();
  LoadViewCursors();
  SetCursor(kDefaultViewCursor);
  SetBounds(Left(), Top(), 105, 105);
  SetDpi(ScreenDpiX(), ScreenDpiY());

  selectionTimer_ = new TTimer(this);
  selectionTimer_->SetEnabled(false);
  selectionTimer_->SetInterval(kSelectionInterval);
  selectionTimer_->OnTimer = [this](TObject* Sender) { DrawSelections(Sender); };
  // The records are held by unique_ptr, so this pointer stays valid when the selections_ vector
  // grows.
  current_ = &NewSelectionRecord(clBlack, clWhite, true);
  backBuffer_ = std::make_unique<TBitmap>();
  backBuffer_->SetPixelFormat(pf24bit);
  HideSelection(false);
}

TRasterView::~TRasterView() {
  // Freed before anything else, so that no tick can call DrawSelections on a view already partly
  // destroyed.
  selectionTimer_->Free();
  DrawDibClose(screenDib_);
  DrawDibClose(bufferDib_);
}

void TRasterView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TRsView::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A view placed on a form starts with an image of its own size; one made in code starts empty.
  const TComponentState state = ComponentState();
  if (state.Contains(csReading) || state.Contains(csLoading)) {
    bitmap_->SetSize(Width(), Height());
    FillBackground();
  }
}

// The bitmap's pixels keep their colours; FillBackground is what paints them over.
void TRasterView::SetBackground(TColor Value) {
  TRsView::SetBackground(Value);
  Update();
  ImageChange();
}

void TRasterView::FillBackground() {
  // An empty bitmap has nothing to fill, but the view is still updated.
  if (!bitmap_->Empty()) {
    TCanvas& canvas = bitmap_->Canvas();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Background());
    canvas.FillRect(TRect{0, 0, bitmap_->Width(), bitmap_->Height()});
  }
  Update();
}

void TRasterView::ResetImage() {
  bitmap_->SetSize(1, 1);
  FillBackground();
}

void TRasterView::ImageChange() {
  TRsView::ImageChange();
  if (OnImageChange) OnImageChange(this);
}

void TRasterView::Assign(const TPersistent& Source) { Assign(&Source); }

void TRasterView::Assign(const TPersistent* Source) {
  if (!Source) {
    FillBackground();
    return;
  }
  if (auto* view = dynamic_cast<const TRasterView*>(Source)) {
    // Copying the bitmap onto itself would be pointless at best.
    if (view == this) return;
    CopyBitmap(*view->bitmap_, *bitmap_);
    // Calls the base class directly, as this class's own SetBackground would refresh and notify
    // before the resolution is set.
    TRsView::SetBackground(view->Background());
    SetDpi(view->DpiX(), view->DpiY());
  } else if (auto* bitmap = dynamic_cast<const TBitmap*>(Source)) {
    // Bitmap() hands out the view's own image, so a caller can pass it back here.
    if (bitmap == bitmap_.get()) return;
    if (bitmap->PixelFormat() == pf24bit || bitmap->PixelFormat() == pf1bit) {
      CopyBitmap(*bitmap, *bitmap_);
    } else {
      // Shrunk first so that the format change has one pixel to convert, not the old image, which
      // is replaced anyway.
      bitmap_->SetSize(1, 1);
      bitmap_->SetPixelFormat(pf24bit);
      bitmap_->SetSize(bitmap->Width(), bitmap->Height());
      if (!bitmap_->Empty()) bitmap_->Canvas().Draw(0, 0, *bitmap);
    }
  } else {
    return;
  }
  Update();
  ImageChange();
}

void TRasterView::SetCenter(bool Value) {
  if (Value == center_) return;
  center_ = Value;
  Update();
}

void TRasterView::SetBackgroundStyle(TRsBackgroundStyle Value) {
  backgroundStyle_ = Value;
  Update();
}

void TRasterView::SetZoomFilter(TResampleFilter Value) {
  zoomFilter_ = Value;
  Update();
}
