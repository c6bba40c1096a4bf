// Streams from anywhere through TRasterIO: format detection keeps the
// position and agrees with itself, reading the parameters never raises, and
// a JPEG stream load, with or without a block header, raises EInvalidGraphic
// or ends just behind the block its header gives.

#include <cstdint>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rasterio_blockheader.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// The input behind a few bytes of other data, the first byte saying how many,
// so that everything is read at the stream's position.
class PlacedInput : public TMemoryStream {
public:
  PlacedInput(const uint8_t* data, size_t size) {
    const int64_t lead = size > 0 ? data[0] % 4 : 0;
    const std::vector<uint8_t> filler(static_cast<size_t>(lead), 0xA5);
    Write(filler.data(), lead);
    Write(data, static_cast<int64_t>(size));
    SetPosition(lead);
  }
};

void CheckBlockHeaders(TStream& stream) {
  const int64_t start = stream.Position();
  uint8_t head[kBlockHeaderSize] = {};
  const bool whole = stream.Read(head, kBlockHeaderSize) == kBlockHeaderSize;
  for (const char* letters : {kTiffBlock, kPcxBlock, kJpegBlock}) {
    stream.SetPosition(start);
    int32_t length = 0;
    if (ReadBlockHeader(stream, letters, length) != (whole && IsBlockHeader(head, letters))) __builtin_trap();
  }
  stream.SetPosition(start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlacedInput stream(data, size);
  const int64_t start = stream.Position();
  const FileKind kind = DetectStreamFormat(stream);
  if (stream.Position() != start || DetectStreamFormat(stream) != kind) __builtin_trap();
  CheckBlockHeaders(stream);

  TBitmap bitmap;
  TRasterIO io(nullptr);
  io.AttachBitmap(&bitmap);
  io.ReadParamsOnly(stream);
  if (io.Params().FileType != kind && io.Params().FileType != FileKind::None) __builtin_trap();

  stream.SetPosition(start);
  int32_t length = 0;
  const bool block = ReadBlockHeader(stream, kJpegBlock, length);
  stream.SetPosition(start);
  if (!fuzz::Reads([&] { io.LoadJPEGStream(stream); })) return 0;
  if (block && (length < 0 || stream.Position() != start + kBlockHeaderSize + length)) __builtin_trap();
  if (bitmap.Width() != io.Params().Width || bitmap.Height() != io.Params().Height) __builtin_trap();
  return 0;
}
