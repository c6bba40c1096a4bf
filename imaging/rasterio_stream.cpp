// TRasterIO's stream saves, with the block header before TIFF, PCX and JPEG
// data, and the JPEG stream load that reads behind such a header.

#include <cstring>
#include <limits>

#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/jpegcodec.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "imaging/rasterio.h"
#include "imaging/rasterio_blockheader.h"
#include "imaging/rasterio_rewrap.h"
#include "platform/core/streams.h"

// Encodes the current bitmap into a stream in one of six formats, and decodes JPEG from one. Each
// save asks PrepareSave first, writes nothing when refused, then hands its encoder to SaveStream
// as a lambda. GIF, BMP and PNG pass no block letters and go out bare; the others get a block
// header when StreamHeaders is on. The length is known only after encoding, so SaveStream reserves
// the header, encodes, and seeks back to fill it in, which needs a seekable stream. LoadJPEGStream
// accepts both forms.
void TRasterIO::SaveStream(TStream& Stream, const char* BlockLetters, const std::function<void(TStream&)>& Write) {
  if (!BlockLetters || !StreamHeaders) {
    Write(Stream);
    return;
  }
  const int64_t start = Stream.Position();
  const uint8_t zeros[kBlockHeaderSize] = {};
  Stream.WriteBuffer(zeros, kBlockHeaderSize);
  Write(Stream);
  // An aborted PCX block keeps its zeros.
  if (aborting_ && std::strcmp(BlockLetters, kPcxBlock) == 0) return;
  const int64_t end = Stream.Position();
  // Counts the encoded data alone: with start at 100 and 5000 bytes encoded, end is 5100 +
  // kBlockHeaderSize and length is 5000.
  const int64_t length = end - start - kBlockHeaderSize;
  // The header holds a signed 32-bit length. When this throws, the zeros and the data are already
  // in the stream.
  if (length < 0 || length > std::numeric_limits<int32_t>::max())
    throw EWriteError("Image data too large for a stream block");
  Stream.SetPosition(start);
  WriteBlockHeader(Stream, BlockLetters, static_cast<int32_t>(length));
  // Back behind the data, so that whatever the caller writes next does not overwrite the block.
  Stream.SetPosition(end);
}

void TRasterIO::SaveGIFStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, nullptr, [&](TStream& s) { GifWriteStream(s, *currentBitmap_, params_, progress); });
}

void TRasterIO::SaveTIFFStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, kTiffBlock, [&](TStream& s) { TiffWriteStream(s, false, *currentBitmap_, params_, progress); });
}

void TRasterIO::SavePCXStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, kPcxBlock, [&](TStream& s) { PcxWriteStream(s, *currentBitmap_, params_, progress); });
}

void TRasterIO::SaveBMPStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, nullptr, [&](TStream& s) { BmpWriteStream(s, *currentBitmap_, params_, progress); });
}

void TRasterIO::SaveJPEGStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, kJpegBlock, [&](TStream& s) { JpegWriteStream(s, *currentBitmap_, params_, progress); });
}

void TRasterIO::SavePNGStream(TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveStream(Stream, nullptr, [&](TStream& s) { PngWriteStream(s, *currentBitmap_, params_, progress); });
}

void TRasterIO::LoadJPEGStream(TStream& Stream) {
  aborting_ = false;
  if (!currentBitmap_) return;
  TFilterProgress progress = MakeProgress();
  RewrapAnyFailure("unrecognized JPEG stream", [&] {
    const int64_t start = Stream.Position();
    int32_t length = 0;
    const bool block = ReadBlockHeader(Stream, kJpegBlock, length);
    // The header probe may have moved the position; a bare JPEG has to be read from its first
    // byte.
    if (!block) Stream.SetPosition(start);
    // A negative length would leave the stream before the block.
    if (length < 0) throw EInvalidGraphic("negative block length");
    JpegReadStream(Stream, *currentBitmap_, params_, progress, false);
    // Just behind the block, whatever the reader consumed.
    if (block) Stream.SetPosition(start + kBlockHeaderSize + length);
    // Reached only when nothing above threw, so a failed read is not reported as a finished load.
    LoadDone("", FileKind::JPEG);
  });
}
