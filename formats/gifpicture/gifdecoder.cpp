// The library's LZW decoder: a frame's image data into its pixel buffer.
// Every code is checked against the table built so far, so a crafted stream
// can neither loop nor overrun the pixel stack; it only ends decoding early.

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "formats/giflzw.h"
#include "formats/gifsubblocks.h"
#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"
#include "platform/core/streams.h"

namespace {

constexpr int kTableSize = 4096;

// The bits of the frame's data sub-blocks, lowest first.
class TCodeReader {
public:
  TCodeReader(TStream& Stream, TGIFSubImage& Frame) : source_(Stream), frame_(Frame) {}

  // A code of Width bits; -1 when the data end first.
  int ReadCode(int Width) {
    while (bits_ < Width) {
      if (pos_ == data_.size()) {
        data_ = source_.Next();
        pos_ = 0;
        if (data_.empty()) {
          if (!source_.EndedEarly() && bits_ == 0) frame_.Warning(1, "Decoder bit buffer under-run");
          return -1;
        }
      }
      acc_ |= static_cast<uint32_t>(data_[pos_++]) << bits_;
      bits_ += 8;
    }
    const int code = static_cast<int>(acc_ & ((1u << Width) - 1));
    acc_ >>= Width;
    bits_ -= Width;
    return code;
  }

  // Passes over what is left of the data, up to and with the terminator.
  void SkipRest() {
    source_.Finish();
    if (source_.EndedEarly()) frame_.Warning(1, sPrematureEnd);
  }

private:
  TGifDataReader source_;
  TGIFSubImage& frame_;
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

class TLZWDecoder {
public:
  TLZWDecoder(TCodeReader& Reader, TGIFSubImage& Frame, int MinCodeSize)
      : reader_(Reader), frame_(Frame), m_(MinCodeSize), clear_(1 << MinCodeSize), end_(clear_ + 1) {
    for (int i = 0; i < kTableSize; ++i) {
      prefix_[i] = 0;
      suffix_[i] = static_cast<uint8_t>(i < clear_ ? i : 0);
    }
    ResetTable();
  }

  // The next pixel; negative once the data end (-2 at the end code).
  int NextPixel() { return sp_ > 0 ? stack_[--sp_] : DecodeNext(); }

private:
  void ResetTable() {
    width_ = m_ + 1;
    largest_ = 2 * clear_;
    nextFree_ = clear_ + 2;
    sp_ = 0;
    needLiteral_ = true;
  }

  int Invalid() {
    frame_.Warning(1, "Invalid code in image data");
    return -1;
  }

  int DecodeNext() {
    int code = reader_.ReadCode(width_);
    if (code < 0) return code;
    if (code == clear_ || needLiteral_) {
      // The data start as after a clear code; the code after one must be a colour.
      while (code == clear_) {
        ResetTable();
        if ((code = reader_.ReadCode(width_)) < 0) return code;
      }
      if (code == end_) return -2;
      if (code > clear_) return Invalid();
      needLiteral_ = false;
      prev_ = first_ = code;
      return code;
    }
    if (code == end_) return -2;
    if (code > nextFree_) return Invalid();
    const int in = code;
    if (code == nextFree_) {  // the string just being defined
      stack_[sp_++] = static_cast<uint8_t>(first_);
      code = prev_;
    }
    // Each entry's prefix is an older entry, so the walk ends within the table.
    while (code >= clear_) {
      if (sp_ >= kTableSize || prefix_[code] == code) RaiseGIFError("Circular decoder table entry");
      stack_[sp_++] = suffix_[code];
      code = prefix_[code];
    }
    first_ = code;
    stack_[sp_++] = static_cast<uint8_t>(first_);
    if (nextFree_ < kTableSize) {
      prefix_[nextFree_] = static_cast<uint16_t>(prev_);
      suffix_[nextFree_] = static_cast<uint8_t>(first_);
      if (++nextFree_ >= largest_ && largest_ < kTableSize) {
        largest_ *= 2;
        ++width_;
      }
    }
    prev_ = in;
    return stack_[--sp_];
  }

  TCodeReader& reader_;
  TGIFSubImage& frame_;
  const int m_, clear_, end_;
  int width_ = 0, largest_ = 0, nextFree_ = 0;
  int prev_ = 0, first_ = 0;
  bool needLiteral_ = true;
  uint16_t prefix_[kTableSize];
  uint8_t suffix_[kTableSize];
  uint8_t stack_[kTableSize + 1];
  int sp_ = 0;
};

// Row order of an interlaced frame: four passes.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// Rows of a frame that Bytes of data can fill.
int FillableRows(const TGIFSubImage& Frame, int64_t Bytes) {
  const int w = Frame.Width(), h = Frame.Height();
  if (w <= 0) return h;
  return static_cast<int>(std::min<int64_t>(h, (GifLzwMostPixels(Bytes) + w - 1) / w));
}

}  // namespace

// What is kept in memory is the part of the frame its data can fill that
// lies on the logical screen (a screen without area holds what its frames
// bring), so a cut or hostile frame costs no more than it can show. Rows are
// decoded at their declared width; what is not kept goes to a scratch row.
void ReadFrameData(TGIFSubImage& Frame, TStream& Stream) {
  const TRect declared = Frame.BoundsRect();
  TRect kept = Bounds(declared.Left, declared.Top, declared.Width(), FillableRows(Frame, BytesLeft(Stream)));
  if (kept.Height() < declared.Height()) Frame.Warning(1, sPrematureEnd);
  if (const TGIFPicture* image = Frame.Image(); image && image->Width() > 0 && image->Height() > 0) {
    const TRect onScreen = IntersectRect(kept, Rect(0, 0, image->Width(), image->Height()));
    if (onScreen != kept) Frame.Warning(1, "Image exceeds Logical Screen size");
    kept = onScreen.IsEmpty() ? Bounds(declared.Left, declared.Top, 0, 0) : onScreen;
  }
  Frame.showsNothing_ = kept.IsEmpty();
  Frame.Descriptor.Left = static_cast<uint16_t>(kept.Left);
  Frame.Descriptor.Top = static_cast<uint16_t>(kept.Top);
  Frame.Descriptor.Width = static_cast<uint16_t>(kept.Width());
  Frame.Descriptor.Height = static_cast<uint16_t>(kept.Height());
  Frame.AllocatePixels();
  const int64_t pixels = Frame.DataSize();
  const int fill = Frame.TransparentIndex();
  if (fill > 0 && pixels > 0) std::memset(Frame.Data(), fill, static_cast<size_t>(pixels));

  const int m = ReadByteOrEnd(Stream);
  if (m < 0) return;
  if (m < 1 || m > 11) RaiseGIFError("Invalid LZW code size");
  TCodeReader reader(Stream, Frame);
  if (pixels > 0) {
    auto decoder = std::make_unique<TLZWDecoder>(reader, Frame, m);
    const int w = declared.Width(), h = declared.Height();
    const int skipColumns = kept.Left - declared.Left, skipRows = kept.Top - declared.Top;
    const bool wholeRows = kept.Width() == w;
    std::vector<uint8_t> scratch(static_cast<size_t>(w));
    auto decodeRow = [&](int y) {
      const int keptRow = y - skipRows;
      uint8_t* keptAt =
          keptRow >= 0 && keptRow < kept.Height() ? Frame.Data() + int64_t{keptRow} * kept.Width() : nullptr;
      uint8_t* row = keptAt && wholeRows ? keptAt : scratch.data();
      for (int x = 0; x < w; ++x) {
        const int v = decoder->NextPixel();
        if (v < 0) return false;
        row[x] = static_cast<uint8_t>(v);
      }
      if (keptAt && row != keptAt) std::memcpy(keptAt, row + skipColumns, static_cast<size_t>(kept.Width()));
      return true;
    };
    bool more = true;
    if (Frame.Interlaced()) {
      for (int pass = 0; pass < 4 && more; ++pass)
        for (int y = kPassStart[pass]; y < h && more; y += kPassStep[pass]) more = decodeRow(y);
    } else {
      // Below the kept rows nothing is stored: the rest of the data is passed over.
      for (int y = 0; y < kept.Bottom - declared.Top && more; ++y) more = decodeRow(y);
    }
    // An end code right after the last pixel is taken; whatever else is left
    // of the data is passed over, so the next block is read where it starts.
    if (more && kept.Bottom == declared.Bottom) decoder->NextPixel();
  }
  reader.SkipRest();
}
