// TRasterIO's stream saves, with the block header before TIFF, PCX and JPEG
// data, and the JPEG stream load that reads behind such a header.

#include <limits>

#include "formats/imageformats.h"
#include "formats/jpegcodec.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rasterio_blockheader.h"
#include "imaging/io/rasterio_rewrap.h"
#include "platform/core/streams.h"

void TRasterIO::SaveStream(const TImageFormat& Format, TStream& Stream) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  // Without letters in the format's record, or with StreamHeaders off, the bare image data is
  // written and the stream is never repositioned.
  if (!Format.BlockLetters || !StreamHeaders) {
    Format.Write(Stream, *CurrentBitmap(), params_, progress);
    return;
  }
  const int64_t start = Stream.Position();
  const uint8_t zeros[kBlockHeaderSize] = {};
  // Reserves room for the header, because the length is known only once the data has been written.
  Stream.WriteBuffer(zeros, kBlockHeaderSize);
  Format.Write(Stream, *CurrentBitmap(), params_, progress);
  // Leaves the twelve zero bytes in place and the stream behind whatever was written.
  if (aborting_ && Format.AbortLeavesBlankHeader) return;
  const int64_t end = Stream.Position();
  // The length excludes the header: a start of 100 and an end of 612 give 612 - 100 - 12 = 500.
  const int64_t length = end - start - kBlockHeaderSize;
  // Checked in 64 bits before the cast below, which would otherwise cut a larger length down to a
  // wrong Int32.
  if (length < 0 || length > std::numeric_limits<int32_t>::max())
    throw EWriteError("Image data too large for a stream block");
  Stream.SetPosition(start);
  WriteBlockHeader(Stream, Format.BlockLetters, static_cast<int32_t>(length));
  // Back behind the data, so that the caller's next write does not overwrite the block.
  Stream.SetPosition(end);
}

void TRasterIO::SaveGIFStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::GIF), Stream); }
void TRasterIO::SaveTIFFStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::TIFF), Stream); }
void TRasterIO::SavePCXStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::PCX), Stream); }
void TRasterIO::SaveBMPStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::BMP), Stream); }
void TRasterIO::SaveJPEGStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::JPEG), Stream); }
void TRasterIO::SavePNGStream(TStream& Stream) { SaveStream(*ImageFormatOfKind(FileKind::PNG), Stream); }

void TRasterIO::LoadJPEGStream(TStream& Stream) {
  aborting_ = false;
  if (!CurrentBitmap()) return;
  TFilterProgress progress = MakeProgress();
  RaiseAsLoadFailure({"unrecognized JPEG stream", true}, [&] {
    // Positions are counted from here, so the JPEG data may sit anywhere inside a larger stream.
    const int64_t start = Stream.Position();
    int32_t length = 0;
    const bool block = ReadBlockHeader(Stream, kJpegBlock, length);
    // Without a header the bytes just read belong to the image itself, so they are given back. The
    // length then stays 0 and passes the test below.
    if (!block) Stream.SetPosition(start);
    // A negative length would leave the stream before the block.
    if (length < 0) throw EInvalidGraphic("negative block length");
    JpegReadStream(Stream, *CurrentBitmap(), params_, progress, false);
    // Just behind the block, whatever the reader consumed.
    if (block) Stream.SetPosition(start + kBlockHeaderSize + length);
    LoadDone("", FileKind::JPEG);
  });
}
