#include "browser/thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "platform/graphics/numberhelpers.h"
#include "browser/thumbview.h"
#include "formats/gifpicture/gifpicture.h"
#include "platform/core/paths.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/system/localetext.h"

namespace {

std::string TimeText(const timespec& Time) {
  if (Time.tv_sec <= 0 && Time.tv_nsec <= 0) return "Unknown";
  return LocaleDateTimeText(Time.tv_sec).value_or("Unknown");
}

}  // namespace

TThumbNail::TThumbNail(TComponent* AOwner) : TPanel(AOwner), titleFont_(std::make_unique<TFont>()) {
  shape_ = new Tthumbshape(this);
  shape_->SetParent(this);
  shape_->SetAlign(alClient);
  shape_->Brush().SetColor(clInactiveCaptionText);
  shape_->Brush().SetStyle(bsBDiagonal);
  image_ = new TThumbImage(this);
  image_->SetParent(this);
  image_->SetAutoSize(false);
  image_->SetStretch(true);
  title_ = new TThumbTitle(this);
  title_->SetParent(this);
  title_->SetAlign(alTop);
  title_->SetHeight(15);
  title_->SetAlignment(taCenter);
  title_->SetBevelOuter(bvLowered);
  title_->SetColor(clBtnFace);
  titleFont_->OnChange = [this](TObject*) { TitleFontChanged(); };
  const TThumbview* view = OwnerView();
  SetBounds(10, 10, view ? view->MaxWidth() : 120, view ? view->MaxHeight() : 120);
  minimizeMemory_ = true;
  SetBevelOuter(bvRaised);
}

TThumbNail::~TThumbNail() {
  // Resizing while the parts go no longer lays out.
  destroying_ = true;
  titleFont_->OnChange = nullptr;
}

void TThumbNail::WndProc(TMessage& Message) {
  if (Message.Msg == WM_THUMBLAYOUT) {
    LayoutImage();
    return;
  }
  if (Message.Msg == WM_PAINT) NameOnFirstPaint();
  TPanel::WndProc(Message);
}

// ------------------------------------------------------------------ title

const std::string& TThumbNail::Title() const { return title_->Caption(); }

void TThumbNail::SetTitle(const std::string& Value) {
  titleSet_ = true;
  if (title_->Caption() != Value) title_->SetCaption(Value);
}

void TThumbNail::SetTitleColor(TColor Value) {
  if (title_->Color() != Value) title_->SetColor(Value);
}

void TThumbNail::SetTitleFont(const TFont& Value) { titleFont_->Assign(Value); }

void TThumbNail::TitleFontChanged() { title_->Font().Assign(*titleFont_); }

void TThumbNail::SetTitleInfo(const std::string& Title, const TFont& Font, TColor Color) {
  SetTitleFont(Font);
  SetTitleColor(Color);
  SetTitle(Title);
}

// The first paint names the picture unless someone already did.
void TThumbNail::NameOnFirstPaint() {
  if (titleSet_) return;
  titleSet_ = true;
  std::string title = ExtractFileName(filename_);
  if (OnGetTitle) OnGetTitle(this, filename_, title);
  title_->SetCaption(title);
}

// ---------------------------------------------------------------- picture

void TThumbNail::SetFilename(const std::string& Value) {
  // A GIF loaded here draws its frames without their masks and loops.
  DefaultPaintFlags &= static_cast<uint16_t>(~gpTransparent);
  try {
    // JPEG pictures decode when first drawn; decode here so that a broken
    // file fails now and the previous picture stays.
    TPicture loaded;
    loaded.LoadFromFile(Value);
    if (loaded.Graphic()) loaded.Graphic()->DrawingBitmap();
    image_->Picture().Assign(loaded);
    imageReady_ = true;
  } catch (const std::exception&) {
    // The picture before is another file's.
    ClearPicture();
  }
  // Also after a failed load, so that no other GIF picture loses its masks.
  DefaultPaintFlags |= gpTransparent | gpLoop;
  ReadFileInfo(Value);
  LayoutImage();
  image_->Show();
  filename_ = Value;
  if (minimizeMemory_) Shrink();
}

void TThumbNail::ClearPicture() {
  image_->Picture().SetGraphic(nullptr);
  imageReady_ = false;
}

// The value is kept even without a picture, so the next load follows it.
void TThumbNail::SetMinimizeMemory(bool Value) {
  if (Value == minimizeMemory_) return;
  minimizeMemory_ = Value;
  if (!image_->Picture().Graphic()) return;
  if (Value)
    Shrink();
  else
    SetFilename(filename_);
}

TThumbview* TThumbNail::OwnerView() const { return dynamic_cast<TThumbview*>(Owner()); }

void TThumbNail::Shrink() {
  const TThumbview* view = OwnerView();
  image_->ShrinkToSize(view ? view->MaxWidth() : Width(), view ? view->MaxHeight() : Height());
  LayoutImage();
}

void TThumbNail::ReadFileInfo(const std::string& FileName) {
  struct statx st {};
  if (::statx(AT_FDCWD, FileName.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return;
  fileSize_ = static_cast<int32_t>(st.stx_size);
  auto ts = [](const struct statx_timestamp& t, bool present) {
    return present ? timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)} : timespec{0, 0};
  };
  fileAccessed_ = TimeText(ts(st.stx_atime, true));
  fileChanged_ = TimeText(ts(st.stx_mtime, true));
  fileCreated_ = TimeText(ts(st.stx_btime, (st.stx_mask & STATX_BTIME) != 0));
}

void TThumbNail::Resize() {
  TPanel::Resize();
  if (!destroying_) LayoutImage();
}

void TThumbNail::LayoutImage() {
  const int titleHeight = title_->Visible() ? title_->Height() : 0;
  // 16-bit as published: a panel smaller than the insets wraps around and
  // leaves the picture unscaled.
  clientHeight_ = static_cast<uint16_t>(Height() - (titleHeight ? titleHeight + 8 : 8));
  clientWidth_ = static_cast<uint16_t>(Width() - 2 * BorderWidth() - 8);
  const int64_t pw = image_->Picture().Width(), ph = image_->Picture().Height();
  if (pw <= 0 || ph <= 0) return;
  // Whole percent, exactly: a float or double quotient can land just
  // below a whole number and lose a percent.
  int64_t p = 100;
  if (pw > clientWidth_ || ph > clientHeight_) p = std::min(clientWidth_ * 100 / pw, clientHeight_ * 100 / ph);
  auto w = static_cast<int>(pw * p / 100), h = static_cast<int>(p * ph / 100);
  // A picture a hundred times the room or more would vanish at 0 percent.
  if (w == 0 || h == 0) {
    const TSize room{clientWidth_, clientHeight_};
    const TSize fitted = FitExactly(TSize{static_cast<int>(pw), static_cast<int>(ph)}, room);
    w = fitted.cx;
    h = fitted.cy;
  }
  image_->SetBounds((Width() - w) / 2, titleHeight / 2 + Height() / 2 - h / 2, w, h);
}

// ------------------------------------------------------------------ mouse

void TThumbNail::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  // The box selects by where in it the press was.
  if (auto* view = dynamic_cast<TThumbview*>(Parent())) view->MouseDown(Button, Shift, X + Left(), Y + Top());
  if (!asButton_ || Button != mbLeft) return;
  pressed_ = true;
  SetBevelOuter(bvLowered);
}

void TThumbNail::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (!asButton_ || !pressed_) return;
  const bool outside = X < 0 || X > Width() || Y < 0 || Y > Height();
  SetBevelOuter(outside ? bvRaised : bvLowered);
}

void TThumbNail::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  if (!asButton_ || Button != mbLeft) return;
  pressed_ = false;
  SetBevelOuter(bvRaised);
}
