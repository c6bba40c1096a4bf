// The preview's picture control: shrinking, quarter turns, and mouse input
// handed to the panel it lies on.

#include <cstring>
#include <exception>

#include "platform/graphics/numberhelpers.h"
#include "browser/thumbnail.h"
#include "formats/jpegimage.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/stretch.h"
#include "platform/gui/window/screen.h"

namespace {

// Copies one pixel of any stored format, palette indices as they are.
void CopyPixel(const TBitmap& Source, int SX, int SY, TBitmap& Target, int TX, int TY) {
  const int bits = Source.BitsPerPixel();
  const uint8_t* from = Source.ScanLine(SY);
  uint8_t* to = Target.ScanLine(TY);
  if (bits >= 8) {
    const int bytes = bits / 8;
    std::memcpy(to + static_cast<size_t>(TX) * bytes, from + static_cast<size_t>(SX) * bytes, bytes);
    return;
  }
  // 1 or 4 bits, the leftmost pixel in the high bits.
  const int perByte = 8 / bits, mask = (1 << bits) - 1;
  const int sShift = (perByte - 1 - SX % perByte) * bits, tShift = (perByte - 1 - TX % perByte) * bits;
  const int value = (from[SX / perByte] >> sShift) & mask;
  uint8_t& byte = to[TX / perByte];
  byte = static_cast<uint8_t>((byte & ~(mask << tShift)) | (value << tShift));
}

}  // namespace

TThumbImage::~TThumbImage() {
  if (OnRelease) {
    // Destruction goes on whatever the handler answers.
    bool ignored = false;
    try {
      OnRelease(this, modified_, ignored);
    } catch (const std::exception&) {
    }
  }
}

bool TThumbImage::CanModify() {
  TGraphic* graphic = Picture().Graphic();
  if (!graphic || graphic->Empty()) return false;
  return dynamic_cast<TBitmap*>(graphic) || dynamic_cast<TJPEGImage*>(graphic);
}

// A picture that fits is left as it is, without drawing it first: an
// animated GIF drawn once would no longer play.
void TThumbImage::ShrinkToSize(int Width, int Height) {
  TPicture& picture = Picture();
  const TGraphic* graphic = picture.Graphic();
  if (!graphic || graphic->Empty()) return;
  const TSize size{graphic->Width(), graphic->Height()};
  TSize fitted{};
  FitInPercent(size, TSize{Width, Height}, fitted);
  if (size.cx <= fitted.cx && size.cy <= fitted.cy) return;
  const TBitmap* pixels = graphic->DrawingBitmap();
  if (!pixels || pixels->Empty()) return;
  // Too large for a whole percent: the picture would be kept whole instead.
  if (fitted.cx <= 0 || fitted.cy <= 0) fitted = FitExactly(size, TSize{Width, Height});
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

bool TThumbImage::RotateLeft90() { return Rotate(turnLeft); }
bool TThumbImage::Rotate180() { return Rotate(turnHalf); }
bool TThumbImage::RotateRight90() { return Rotate(turnRight); }

bool TThumbImage::Turn(const TBitmap& Source, TBitmap& Target, TTurn Turn) {
  const int w = Source.Width(), h = Source.Height();
  Target.SetPixelFormat(Source.PixelFormat());
  if (!Source.ColorTable().empty()) Target.SetColorTable(Source.ColorTable());
  if (Turn == turnHalf)
    Target.SetSize(w, h);
  else
    Target.SetSize(h, w);
  const int64_t area = int64_t{w} * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      switch (Turn) {
        case turnLeft: CopyPixel(Source, x, y, Target, y, w - 1 - x); break;
        case turnRight: CopyPixel(Source, x, y, Target, h - 1 - y, x); break;
        case turnHalf: CopyPixel(Source, x, y, Target, w - 1 - x, h - 1 - y); break;
      }
      if (OnRotate) {
        bool stop = false;
        OnRotate(this, static_cast<uint8_t>(int64_t{x} * y * 100 / area), stop);
        if (stop) return false;
      }
    }
  return true;
}

bool TThumbImage::Rotate(TTurn Turn) {
  TGraphic* graphic = Picture().Graphic();
  const TBitmap* pixels = graphic ? graphic->DrawingBitmap() : nullptr;
  if (!pixels || pixels->Empty()) return false;
  TBitmap source, turned;
  source.Assign(*pixels);
  bool done = false;
  if (OnRotate) {
    done = this->Turn(source, turned, Turn);
  } else {
    // Without a progress handler the wait shows as the hourglass.
    TScreenCursor wait;
    done = this->Turn(source, turned, Turn);
  }
  if (!done) return false;
  Picture().Bitmap().Assign(turned);
  Invalidate();
  return true;
}

void TThumbImage::SetAngle(Tangle Value) {
  if (Value == angle_ || !CanModify()) return;
  const int quarters = ((Value - angle_) % 4 + 4) % 4;
  const bool done = quarters == 1 ? RotateRight90() : quarters == 2 ? Rotate180() : RotateLeft90();
  if (!done) return;
  angle_ = Value;
  modified_ = Value != AT0;
  if (quarters != 2)
    if (TThumbNail* panel = Panel()) panel->Perform(WM_THUMBLAYOUT, 0, 0);
}

void TThumbImage::DblClick() {
  if (!Panel() && Parent() && Parent()->OnDblClick)
    Parent()->OnDblClick(Parent());
  else
    TThumbPart::DblClick();
}
