// Reading only the header of an image into TRasterIO's parameters, and
// counting the images of multi-image files.

#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/ico.h"
#include "formats/jpegcodec.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "imaging/rasterio.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

// The format comes from the contents, not from a file name. Detection puts the stream back where
// it was, so the chosen reader starts at the image's first byte. The final true passed to each
// reader asks for the header alone.
void TRasterIO::ReadParamsOnly(TStream& Stream) {
  params_.FileType = DetectStreamFormat(Stream);
  try {
    // Header-only reads leave the pixels alone; a scratch bitmap makes sure.
    TBitmap scratch;
    TFilterProgress progress = NullProgress;
    int32_t count = 0;
    switch (params_.FileType) {
      case FileKind::TIFF: TiffReadStream(scratch, Stream, count, params_, progress, true); break;
      case FileKind::GIF: GifReadStream(Stream, scratch, count, params_, progress, true); break;
      case FileKind::JPEG: JpegReadStream(Stream, scratch, params_, progress, true); break;
      case FileKind::PCX: PcxReadStream(Stream, scratch, params_, Stream.Size(), progress, true); break;
      case FileKind::BMP: BmpReadStream(Stream, scratch, Stream.Size(), params_, progress, true); break;
      case FileKind::ICO: IcoReadStream(Stream, scratch, params_, true); break;
      case FileKind::CUR: CurReadStream(Stream, scratch, params_, true); break;
      case FileKind::PNG: PngReadStream(Stream, scratch, params_, progress, true); break;
      default: break;
    }
  } catch (const std::exception&) {
    // A failed read is reported only through FileType; other parameters may already have been
    // changed by the reader. Callers must test FileType before using them.
    params_.FileType = FileKind::None;
  }
}

// The file is opened outside the try block of ReadParamsOnly, so a failure to open it reaches the
// caller. FileName is set even when the format was not recognised.
void TRasterIO::ReadParamsOnlyFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  ReadParamsOnly(stream);
  params_.FileName = FileName;
}

// A file that cannot be read counts as 0 images, whereas TiffFileImageCount lets its exceptions
// through.
int32_t GifFileImageCount(const std::string& FileName) {
  try {
    return GifRemoveFrame(FileName, -1, false);
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t TiffFileImageCount(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead);
  return TiffImageCount(stream);
}
