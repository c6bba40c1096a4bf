#include "browser/thumbnail.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <exception>

#include "browser/shared/numberhelpers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"

namespace {

std::string TimeText(const timespec& Time) {
  if (Time.tv_sec <= 0 && Time.tv_nsec <= 0) return "Unknown";
  QDateTime local = QDateTime::fromSecsSinceEpoch(Time.tv_sec);
  if (!local.isValid()) return "Unknown";
  return QLocale().toString(local, QLocale::ShortFormat).toStdString();
}

}  // namespace

void TThumbImage::ShrinkToSize(int Width, int Height) {
  TPicture& picture = Picture();
  const TGraphic* graphic = picture.Graphic();
  const TBitmap* pixels = graphic ? graphic->DrawingBitmap() : nullptr;
  if (!pixels || pixels->Empty()) return;
  TSize fitted{};
  FitInPercent(TSize{pixels->Width(), pixels->Height()}, TSize{Width, Height}, fitted);
  if (pixels->Width() < fitted.cx && pixels->Height() < fitted.cy) return;
  if (fitted.cx <= 0 || fitted.cy <= 0) return;
  TBitmap source, shrunk;
  source.Assign(*pixels);
  if (source.PixelFormat() != pf24bit && source.PixelFormat() != pf1bit) source.SetPixelFormat(pf24bit);
  shrunk.SetPixelFormat(pf24bit);
  shrunk.SetSize(fitted.cx, fitted.cy);
  StretchHalftone(source, 0, 0, source.Width(), source.Height(), shrunk, 0, 0, fitted.cx, fitted.cy);
  picture.Bitmap().Assign(shrunk);
  modified_ = true;
}

TThumbNail::TThumbNail(TComponent* AOwner) : TPanel(AOwner), titleFont_(std::make_unique<TFont>()) {
  shape_ = new Tthumbshape(this);
  shape_->SetParent(this);
  shape_->SetAlign(alClient);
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
  SetBounds(10, 10, 120, 120);
  minimizeMemory_ = true;
  SetBevelOuter(bvRaised);
}

TThumbNail::~TThumbNail() { destroying_ = true; }

const std::string& TThumbNail::Title() const { return title_->Caption(); }

void TThumbNail::SetTitle(const std::string& Value) {
  titleSet_ = true;
  if (title_->Caption() != Value) title_->SetCaption(Value);
}

void TThumbNail::SetTitleColor(TColor Value) {
  if (title_->Color() != Value) title_->SetColor(Value);
}

void TThumbNail::SetFilename(const std::string& Value) {
  try {
    // JPEG pictures decode when first drawn; decode here so that a broken
    // file fails now and the previous picture stays.
    TPicture loaded;
    loaded.LoadFromFile(Value);
    if (loaded.Graphic()) loaded.Graphic()->DrawingBitmap();
    image_->Picture().Assign(loaded);
    imageReady_ = true;
  } catch (const std::exception&) {
  }
  ReadFileInfo(Value);
  LayoutImage();
  image_->Show();
  filename_ = Value;
  if (minimizeMemory_) Shrink();
  if (!titleSet_) {
    std::string title = Value.substr(Value.rfind('/') + 1);
    if (OnGetTitle) OnGetTitle(this, Value, title);
    title_->SetCaption(title);
  }
}

void TThumbNail::SetMinimizeMemory(bool Value) {
  if (Value == minimizeMemory_) return;
  minimizeMemory_ = Value;
  if (!image_->Picture().Graphic()) return;
  if (Value)
    Shrink();
  else
    SetFilename(filename_);
}

void TThumbNail::Shrink() {
  image_->ShrinkToSize(Width(), Height());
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
  int titleHeight = title_->Visible() ? title_->Height() : 0;
  clientHeight_ = static_cast<uint16_t>(Height() - (titleHeight ? titleHeight + 8 : 8));
  clientWidth_ = static_cast<uint16_t>(Width() - 2 * BorderWidth() - 8);
  int pw = image_->Picture().Width(), ph = image_->Picture().Height();
  if (pw <= 0 || ph <= 0) return;
  float percentW = 100, percentH = 100;
  if (pw > clientWidth_ || ph > clientHeight_) {
    percentW = static_cast<float>(clientWidth_) / static_cast<float>(pw) * 100;
    percentH = static_cast<float>(clientHeight_) / static_cast<float>(ph) * 100;
  }
  auto p = static_cast<int>(std::trunc(percentW > percentH ? percentH : percentW));
  int w = static_cast<int>(int64_t{pw} * p / 100), h = static_cast<int>(int64_t{p} * ph / 100);
  image_->SetBounds((Width() - w) / 2, titleHeight / 2 + Height() / 2 - h / 2, w, h);
}

TThumbImage::~TThumbImage() = default;
void TThumbImage::SetAngle(Tangle Value) { angle_ = Value; }
bool TThumbImage::CanModify() { return false; }
bool TThumbImage::RotateLeft90() { return Rotate(turnLeft); }
bool TThumbImage::Rotate180() { return Rotate(turnHalf); }
bool TThumbImage::RotateRight90() { return Rotate(turnRight); }
bool TThumbImage::Rotate(TTurn) { return false; }
void TThumbImage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TImage::MouseDown(Button, Shift, X, Y); }
void TThumbImage::MouseMove(TShiftState Shift, int X, int Y) { TImage::MouseMove(Shift, X, Y); }
void TThumbImage::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TImage::MouseUp(Button, Shift, X, Y); }
void TThumbImage::Click() { TImage::Click(); }
void TThumbImage::DblClick() { TImage::DblClick(); }
void TThumbTitle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TPanel::MouseDown(Button, Shift, X, Y); }
void TThumbTitle::MouseMove(TShiftState Shift, int X, int Y) { TPanel::MouseMove(Shift, X, Y); }
void TThumbTitle::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TPanel::MouseUp(Button, Shift, X, Y); }
void TThumbTitle::Click() { TPanel::Click(); }
void TThumbTitle::DblClick() { TPanel::DblClick(); }
void Tthumbshape::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TShape::MouseDown(Button, Shift, X, Y); }
void Tthumbshape::MouseMove(TShiftState Shift, int X, int Y) { TShape::MouseMove(Shift, X, Y); }
void Tthumbshape::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TShape::MouseUp(Button, Shift, X, Y); }
void Tthumbshape::Click() { TShape::Click(); }
void Tthumbshape::DblClick() { TShape::DblClick(); }
void TThumbNail::SetTitleFont(const TFont& Value) { titleFont_->Assign(Value); }
void TThumbNail::SetTitleInfo(const std::string& Title, const TFont& Font, TColor Color) {
  SetTitleFont(Font);
  SetTitleColor(Color);
  SetTitle(Title);
}
void TThumbNail::WndProc(TMessage& Message) { TPanel::WndProc(Message); }
void TThumbNail::PaintClient(QPainter& Painter, const QRegion& Region) { TPanel::PaintClient(Painter, Region); }
void TThumbNail::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) { TPanel::MouseDown(Button, Shift, X, Y); }
void TThumbNail::MouseMove(TShiftState Shift, int X, int Y) { TPanel::MouseMove(Shift, X, Y); }
void TThumbNail::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) { TPanel::MouseUp(Button, Shift, X, Y); }
void TThumbNail::TitleFontChanged() {}
