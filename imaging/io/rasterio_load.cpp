// TRasterIO's file loads: the choice by extension, and one load for every
// format the table reads.

#include "formats/imageformats.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rasterio_rewrap.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

// A name whose format has no kind clears the recorded name and type and leaves the bitmap alone. A
// format with a kind but no Read function goes to the metafile path.
void TRasterIO::LoadFromFile(const std::string& FileName) {
  if (!CurrentBitmap()) return;
  const TImageFormat* format = ImageFormatOfFile(FileName);
  // A format without a kind (video frames) is not loaded as one picture.
  if (!format || format->Kind == FileKind::None) {
    params_.FileName.clear();
    params_.FileType = FileKind::None;
  } else if (format->Read) {
    LoadFile(*format, FileName);
  } else {
    // -1 is not 0, so both sizes pass ImportMetafile's test and reach PlayMetafileFile unchanged.
    ImportMetafile(FileName, -1, -1);
  }
}

int32_t TRasterIO::LoadFile(const TImageFormat& Format, const std::string& FileName) {
  // Cleared before each load so that an earlier abort does not carry over into this one.
  aborting_ = false;
  if (!CurrentBitmap()) return 0;
  TFilterProgress progress = Format.LoadProgress ? MakeProgress() : NullProgress;
  // Such formats get name and type recorded before reading, so both stay set even when the read
  // throws.
  if (Format.NamesFileFirst) {
    params_.FileName = FileName;
    params_.FileType = Format.Kind;
  }
  int32_t count = 0;
  RaiseAsLoadFailure(Format.Failure, [&] {
    if (Format.ReadFile) {
      // This return leaves only the lambda; the background step and LoadDone below still run.
      count = Format.ReadFile(FileName, *CurrentBitmap(), params_, progress);
      return;
    }
    TFileStream stream(FileName, fmOpenRead);
    // The background has to be in params_ before Read, which gets params_ as its input as well as
    // its output.
    if (Format.TakeBackground) Format.TakeBackground(params_, ColorToTriple(Background()));
    count = Format.Read(stream, *CurrentBitmap(), params_, progress, false);
  });
  // Runs only after a successful read, because a failure leaves through RaiseAsLoadFailure. The
  // colour comes from the params_ the reader has just filled.
  if (Format.LoadedBackground) SetBackground(TripleToColor(PackTriple(Format.LoadedBackground(params_))));
  LoadDone(FileName, Format.Kind);
  return count;
}

void TRasterIO::LoadJPEGFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::JPEG), FileName); }
void TRasterIO::LoadPNGFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::PNG), FileName); }
int32_t TRasterIO::LoadTIFFFile(const std::string& FileName) {
  return LoadFile(*ImageFormatOfKind(FileKind::TIFF), FileName);
}
void TRasterIO::LoadPCXFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::PCX), FileName); }
int32_t TRasterIO::LoadGIFFile(const std::string& FileName) {
  return LoadFile(*ImageFormatOfKind(FileKind::GIF), FileName);
}
void TRasterIO::LoadBMPFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::BMP), FileName); }
void TRasterIO::LoadICOFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::ICO), FileName); }
void TRasterIO::LoadCURFile(const std::string& FileName) { LoadFile(*ImageFormatOfKind(FileKind::CUR), FileName); }
