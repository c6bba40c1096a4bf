/*
 * Holds a metafile as its raw bytes plus a parsed header, and replays the records each time it is
 * drawn. Loading checks the header before any member changes, and drawing picks the EMF or WMF
 * player by that header. The size is kept apart from the bytes in hundredths of a millimetre, so
 * resizing alters Width and Height but not what is saved.
 */
#include "platform/gui/metafile/metafile.h"

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/screendpi.h"
#include "platform/gui/metafile/metafileemf.h"
#include "platform/gui/metafile/metafileplayer.h"
#include "platform/gui/metafile/metafilewmf.h"

namespace {

// Larger data is no picture anyone draws; refusing it bounds what a load holds.
constexpr int64_t kMaxMetafileBytes = int64_t{1} << 30;
constexpr int kHundredthMmPerInch = 2540;

int ScreenX() { return ScreenLogPixels().x; }
int ScreenY() { return ScreenLogPixels().y; }

}  // namespace

// Converts through the screen's resolution: 2540 hundredths are an inch, so at 96 dots per inch
// they give 96 pixels.
int TMetafile::Width() const { return MulDiv(mmWidth_, ScreenX(), kHundredthMmPerInch); }
int TMetafile::Height() const { return MulDiv(mmHeight_, ScreenY(), kHundredthMmPerInch); }

// A negative value is ignored without a change notice. Rounding to 0.01 mm happens here, and again
// when Width converts back.
void TMetafile::SetWidth(int Value) {
  if (Value < 0) return;
  mmWidth_ = MulDiv(Value, kHundredthMmPerInch, ScreenX());
  Changed();
}

void TMetafile::SetHeight(int Value) {
  if (Value < 0) return;
  mmHeight_ = MulDiv(Value, kHundredthMmPerInch, ScreenY());
  Changed();
}

void TMetafile::LoadFromStream(TStream& Stream) {
  const int64_t size = Stream.Size() - Stream.Position();
  if (size <= 0 || size > kMaxMetafileBytes) throw EInvalidGraphic("Metafile is not valid");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  Stream.ReadBuffer(data.data(), size);
  // Reading and parsing use locals, so an exception up to this point leaves the old picture
  // intact.
  const TMetafileHeader header = ReadMetafileHeader(data);
  data_ = std::move(data);
  header_ = header;
  mmWidth_ = header.MMWidth;
  mmHeight_ = header.MMHeight;
  Changed();
}

void TMetafile::SaveToStream(TStream& Stream) const {
  if (!data_.empty()) Stream.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
  // Only the picture's own fields are copied; whatever the base class holds keeps its defaults in
  // the copy.
  auto copy = std::make_unique<TMetafile>();
  copy->data_ = data_;
  copy->header_ = header_;
  copy->mmWidth_ = mmWidth_;
  copy->mmHeight_ = mmHeight_;
  return copy;
}

void TMetafile::Draw(TCanvas& Canvas, const TRect& Rect) const {
  if (data_.empty() || Rect.IsEmpty()) return;
  // The sides are measured in 64 bits: from -2000000000 to 2000000000 is 4000000000, too wide for
  // the 32-bit sizes used further on.
  if (int64_t{Rect.Right} - Rect.Left > INT32_MAX || int64_t{Rect.Bottom} - Rect.Top > INT32_MAX) return;
  TMetafilePlayer player(Canvas, Rect, header_, header_.Enhanced ? TMfDcState{} : WmfInitialState(header_));
  if (header_.Enhanced) PlayEmf(data_, header_, player);
  else PlayWmf(data_, header_, player);
}

void TMetafile::DrawOnBitmap(TBitmap& Bitmap) const {
  Draw(Bitmap.Canvas(), TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
}
