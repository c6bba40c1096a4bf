/*
 * Keeps a JPEG picture as its encoded bytes and decodes it lazily: the size comes from a
 * header-only read, the pixels from a full decode, both through a read-only stream over the held
 * bytes. The results are cached in mutable members, so const calls can fill them. Loading or
 * assigning replaces the content and drops what was cached from the old bytes. A bitmap, once
 * present, answers for the size, but held bytes take precedence when saving.
 */
#include "formats/jpegimage.h"

#include "formats/jpegcodec.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// A read-only stream over the held bytes, so decoding never copies them.
class TByteStream : public TStream {
public:
  explicit TByteStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int64_t Read(void* buffer, int64_t count) override {
    // Seek may leave the position beyond the end, hence the outer limit of 0. With 10 bytes and
    // position 8, a request for 5 gives 2 and the next gives 0.
    int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, Size() - pos_));
    if (n > 0) std::copy_n(bytes_.data() + pos_, n, static_cast<uint8_t*>(buffer));
    pos_ += n;
    return n;
  }
  int64_t Write(const void*, int64_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0 : origin == TSeekOrigin::soCurrent ? pos_ : Size();
    pos_ = std::max<int64_t>(0, base + offset);
    return pos_;
  }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }

private:
  const std::vector<uint8_t>& bytes_;
  int64_t pos_ = 0;
};

}  // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::ReadHeader() const {
  if (width_ >= 0) return;
  // Set before parsing, so that empty data count as 0 x 0 and a header that raises an error is not
  // parsed again by the next call.
  width_ = height_ = 0;
  if (data_.empty()) return;
  TByteStream s(data_);
  TBitmap unused;
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  JpegReadStream(s, unused, params, progress, true);
  width_ = params.Width;
  height_ = params.Height;
}

int TJPEGImage::Width() const {
  if (bitmap_) return bitmap_->Width();
  ReadHeader();
  return width_;
}

int TJPEGImage::Height() const {
  if (bitmap_) return bitmap_->Height();
  ReadHeader();
  return height_;
}

void TJPEGImage::LoadFromStream(TStream& stream) {
  int64_t n = stream.Size() - stream.Position();
  std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(n, 0)));
  // A short read trims the vector to what arrived. The members change only afterwards, so an
  // exception while reading leaves the old picture in place.
  data.resize(static_cast<size_t>(stream.Read(data.data(), static_cast<int64_t>(data.size()))));
  data_ = std::move(data);
  bitmap_.reset();
  width_ = height_ = -1;
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) const {
  if (!data_.empty()) {
    stream.WriteBuffer(data_.data(), static_cast<int64_t>(data_.size()));
  } else if (bitmap_) {
    SaveBitmapToJpegStream(*bitmap_, stream);
  }
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto copy = std::make_unique<TJPEGImage>();
  copy->data_ = data_;
  if (bitmap_) {
    copy->bitmap_ = std::make_unique<TBitmap>();
    copy->bitmap_->Assign(*bitmap_);
  }
  return copy;
}

void TJPEGImage::Assign(const TPersistent& source) {
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
    if (jpeg == this) return;
    data_ = jpeg->data_;
    bitmap_.reset();
    width_ = height_ = -1;
    Changed();
    return;
  }
  if (const auto* bmp = dynamic_cast<const TBitmap*>(&source)) {
    // Without bytes the bitmap is the only content, which makes SaveToStream compress it. The
    // cached size can stay, since Width and Height ask the bitmap first.
    data_.clear();
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(*bmp);
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

const TBitmap& TJPEGImage::Bitmap() const {
  if (!bitmap_) {
    // Stored only after decoding succeeds: an exception leaves the member null, and the next call
    // tries again.
    auto bmp = std::make_unique<TBitmap>();
    if (!data_.empty()) {
      TByteStream s(data_);
      LoadBitmapFromJpegStream(*bmp, s);
    }
    bitmap_ = std::move(bmp);
  }
  return *bitmap_;
}
