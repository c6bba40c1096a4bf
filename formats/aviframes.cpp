// TAviReader: decoding the video stream's frames into packed DIBs.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/avireader.h"
#include "formats/jpegcodec.h"
#include "formats/jpeghuffman.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/base/rsutils.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

[[noreturn]] void Undecodable() { throw EInvalidGraphic("unable to open AVI stream"); }

// A bottom-up DIB header for Width x Height pixels of Bits.
std::vector<uint8_t> NewDib(int32_t Width, int32_t Height, int Bits, int64_t PaletteBytes) {
  TBitmapInfoHeader header;
  header.biWidth = Width;
  header.biHeight = Height;
  header.biBitCount = static_cast<uint16_t>(Bits);
  header.biClrUsed = static_cast<uint32_t>(PaletteBytes / 4);
  header.biSizeImage = static_cast<uint32_t>(DibRowSize(Width, Bits) * Height);
  std::vector<uint8_t> dib(static_cast<size_t>(TBitmapInfoHeader::kSize + PaletteBytes + header.biSizeImage));
  header.Store(dib.data());
  return dib;
}

}  // namespace

const TBitmap& TAviReader::Frame(int32_t Index) {
  if (Index < 0 || Index >= FrameCount()) Undecodable();
  if (coding_ == TCoding::Rle8) {
    DecodeRle8(Index);
    return *frame_;
  }
  // An empty chunk repeats the frame before it.
  int32_t shown = Index;
  while (shown > 0 && frames_[shown].Size == 0) --shown;
  const std::vector<uint8_t> data = ReadChunk(frames_[shown]);
  if (data.empty()) Undecodable();
  auto frame = std::make_unique<TBitmap>();
  if (coding_ == TCoding::Mjpeg) {
    DecodeMjpeg(data, *frame);
    frameBits_ = 24;
  } else {
    // The stored rows are no larger than the chunk that holds them.
    frameBits_ = PackedDibToBitmap(IndexedOrRaw(data, shown), *frame);
  }
  frame_ = std::move(frame);
  return *frame_;
}

// Stored rows, top-down ones turned over; 8-bit frames get the palette.
std::vector<uint8_t> TAviReader::IndexedOrRaw(const std::vector<uint8_t>& Data, int32_t Index) {
  const int bits = format_.biBitCount;
  const int32_t width = format_.biWidth, height = std::abs(format_.biHeight);
  const int64_t stride = DibRowSize(width, bits);
  if (static_cast<int64_t>(Data.size()) / stride < height) Undecodable();
  const std::vector<uint8_t> palette = bits == 8 ? PaletteFor(Index) : std::vector<uint8_t>();
  std::vector<uint8_t> dib = NewDib(width, height, bits, static_cast<int64_t>(palette.size()));
  std::copy(palette.begin(), palette.end(), dib.begin() + TBitmapInfoHeader::kSize);
  uint8_t* rows = dib.data() + TBitmapInfoHeader::kSize + palette.size();
  const bool topDown = format_.biHeight < 0;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(rows + y * stride, Data.data() + (topDown ? height - 1 - y : y) * stride, static_cast<size_t>(stride));
  return dib;
}

std::vector<uint8_t> TAviReader::PaletteFor(int32_t Index) {
  std::vector<uint8_t> palette = palette_;
  // A change: first entry, entry count (0 for 256), flags, then red, green, blue, flags an entry.
  for (uint32_t c = 0; c < frames_[Index].PaletteChanges; ++c) {
    const std::vector<uint8_t> change = ReadChunk(paletteChanges_[c]);
    if (change.size() < 4) continue;
    const size_t first = change[0], count = change[1] ? change[1] : 256;
    for (size_t i = 0; i < count && first + i < 256 && 4 + 4 * i + 3 <= change.size(); ++i) {
      const uint8_t* e = change.data() + 4 + 4 * i;
      uint8_t* entry = palette.data() + 4 * (first + i);
      entry[0] = e[2];
      entry[1] = e[1];
      entry[2] = e[0];
    }
  }
  return palette;
}

// RLE8 frames code what changes from the frame before, so frames are
// decoded in order from the first; playing forward decodes each once. A
// frame's few bytes may claim a picture of any size: the frame is decoded
// in place in the one bitmap kept, 8 bits with the palette of its time, and
// memory the codes never reach is never touched.
void TAviReader::DecodeRle8(int32_t Index) {
  const int32_t width = format_.biWidth, height = std::abs(format_.biHeight);
  if (rleFrame_ < 0 || rleFrame_ > Index) {
    frame_ = std::make_unique<TBitmap>();
    frame_->SetPixelFormat(pf8bit);
    frame_->SetSize(width, height);
    frameBits_ = 8;
    rleFrame_ = -1;
  }
  // Coded rows count from the bottom, or from the top in a top-down stream;
  // the bitmap's block starts with the bottom row.
  const bool topDown = format_.biHeight < 0;
  uint8_t* const bits = frame_->Bits();
  const int64_t stride = frame_->RowBytes();
  for (int32_t f = rleFrame_ + 1; f <= Index; ++f) {
    const std::vector<uint8_t> data = ReadChunk(frames_[f]);
    int64_t x = 0, y = 0;
    auto put = [&](uint8_t Value) {
      if (x < width && y < height) bits[(topDown ? height - 1 - y : y) * stride + x] = Value;
      ++x;
    };
    for (size_t at = 0; at + 1 < data.size() && y < height;) {
      const uint8_t count = data[at], value = data[at + 1];
      at += 2;
      if (count > 0) {
        for (int i = 0; i < count; ++i) put(value);
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (at + 1 >= data.size()) break;
        x += data[at];
        y += data[at + 1];
        at += 2;
      } else {
        for (int i = 0; i < value && at + i < data.size(); ++i) put(data[at + i]);
        at += value + (value & 1);
      }
    }
    rleFrame_ = f;
  }
  const std::vector<uint8_t> palette = PaletteFor(Index);
  std::vector<TRGBQuad> table(256);
  std::memcpy(table.data(), palette.data(), std::min(palette.size(), 4 * table.size()));
  frame_->SetColorTable(table);
}

void TAviReader::DecodeMjpeg(const std::vector<uint8_t>& Data, TBitmap& Bitmap) {
  TMemoryStream stream;
  if (JpegHasHuffmanTables(Data)) {
    stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  } else {
    const std::vector<uint8_t> complete = WithStandardHuffmanTables(Data);
    stream.WriteBuffer(complete.data(), static_cast<int64_t>(complete.size()));
  }
  stream.SetPosition(0);
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  try {
    JpegReadStream(stream, Bitmap, params, progress, false);
  } catch (const Exception&) {
    std::throw_with_nested(EInvalidGraphic("unable to open AVI stream"));
  }
  if (Bitmap.Empty()) Undecodable();
}
