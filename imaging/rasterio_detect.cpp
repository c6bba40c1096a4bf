// Recognising an image's format from its first bytes.

#include <cstring>

#include "formats/ico.h"
#include "formats/pngcodec.h"
#include "imaging/rasterio.h"
#include "imaging/rasterio_blockheader.h"
#include "platform/core/streams.h"

namespace {

// The probes in order; the first that matches wins. Bytes the stream does
// not have end the probing, as a short read would.
class TFormatProbe {
public:
  explicit TFormatProbe(TStream& Stream) : stream_(Stream), size_(Stream.Size()) {
    const int64_t position = Stream.Position();
    available_ = Stream.Read(head_, sizeof head_);
    Stream.SetPosition(position);
  }

  FileKind Run() {
    // Any JPEG marker after the start of image: Exif and Adobe files as well
    // as JFIF ones.
    if (size_ > 12 && Need(3) && head_[0] == 0xFF && head_[1] == 0xD8 && head_[2] == 0xFF) return FileKind::JPEG;
    if (size_ > 12 && Need(5) && IsBlockHeader(head_, kJpegBlock)) return FileKind::JPEG;
    if (size_ > 13 && Need(3) && std::memcmp(head_, "GIF", 3) == 0) return FileKind::GIF;
    if (size_ > 12 && Need(5) && IsBlockHeader(head_, kPcxBlock)) return FileKind::PCX;
    if (size_ > 4 && Need(4) && std::memcmp(head_, "PCX", 4) == 0) return FileKind::PCX;
    if (size_ > 14 && Need(2) && std::memcmp(head_, "BM", 2) == 0) return FileKind::BMP;
    if (size_ > 128 && Need(2) && head_[0] == 0x0A && head_[1] <= 5) return FileKind::PCX;
    if (size_ > 12 && Need(5) && IsBlockHeader(head_, kTiffBlock)) return FileKind::TIFF;
    if (size_ > 8 && Need(2) && (std::memcmp(head_, "II", 2) == 0 || std::memcmp(head_, "MM", 2) == 0))
      return FileKind::TIFF;
    if (size_ > 8 && PngProbe(stream_)) return FileKind::PNG;
    if (IcoProbe(stream_)) return FileKind::ICO;
    if (CurProbe(stream_)) return FileKind::CUR;
    return FileKind::None;
  }

private:
  struct TShortRead {};
  bool Need(int64_t Count) const {
    if (available_ < Count) throw TShortRead{};
    return true;
  }

  TStream& stream_;
  int64_t size_;
  uint8_t head_[16] = {};
  int64_t available_ = 0;
};

}  // namespace

FileKind DetectStreamFormat(TStream& Stream) {
  const int64_t position = Stream.Position();
  FileKind kind = FileKind::None;
  try {
    kind = TFormatProbe(Stream).Run();
  } catch (...) {
    kind = FileKind::None;
  }
  Stream.SetPosition(position);
  return kind;
}
