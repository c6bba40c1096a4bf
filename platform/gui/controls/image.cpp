#include "platform/gui/controls/image.h"

#include "platform/core/scopeexit.h"
#include "platform/gui/window/messageloop.h"

namespace {
// Posted to the image's own window when another thread changed the picture.
constexpr UINT CM_PICTURECHANGED = 0xB000 + 0x70;
}  // namespace

TImage::TImage(TComponent* AOwner) : TCustomControl(AOwner) {
  // Made now: another thread may post to it.
  HandleNeeded();
  picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() { picture_.OnChange = nullptr; }

void TImage::SetAutoSize(bool Value) {
  if (Value == autoSize_) return;
  autoSize_ = Value;
  Changed();
}

void TImage::SetStretch(bool Value) {
  if (Value == stretch_) return;
  stretch_ = Value;
  Changed();
}

void TImage::SetCenter(bool Value) {
  if (Value == center_) return;
  center_ = Value;
  Changed();
}

void TImage::PictureChanged() {
  if (!IsGuiThread()) {
    if (!changePosted_.exchange(true)) PostMessage(Handle(), CM_PICTURECHANGED, 0, 0);
    return;
  }
  Changed();
}

void TImage::Changed() {
  if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  // Drawing an animated picture changes it; that must not ask for another paint.
  if (!drawing_) Invalidate();
}

void TImage::WndProc(TMessage& Message) {
  if (Message.Msg == CM_PICTURECHANGED) {
    changePosted_ = false;
    Changed();
    return;
  }
  TCustomControl::WndProc(Message);
}

TRect TImage::DestRect() {
  const TRect client = ClientRect();
  if (stretch_) return client;
  const int w = picture_.Width(), h = picture_.Height();
  if (center_) return Bounds((client.Right - w) / 2, (client.Bottom - h) / 2, w, h);
  return TRect{0, 0, w, h};
}

void TImage::Paint() {
  TCanvas& canvas = TCustomControl::Canvas();
  // What shows around the picture is the parent's colour, as behind a window-less control.
  canvas.Brush().SetColor(Parent() ? Parent()->Color() : Color());
  canvas.Brush().SetStyle(bsSolid);
  canvas.FillRect(ClientRect());
  TGraphic* graphic = picture_.Graphic();
  if (!graphic || graphic->Empty()) return;
  drawing_ = true;
  TScopeExit done{[this] { drawing_ = false; }};
  canvas.StretchDraw(DestRect(), *graphic);
}
