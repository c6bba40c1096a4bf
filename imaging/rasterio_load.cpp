// TRasterIO's file loads: one per format, and the choice by extension.

#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/ico.h"
#include "formats/jpegcodec.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "imaging/base/bitmaproutines.h"
#include "imaging/rasterio.h"
#include "imaging/rasterio_rewrap.h"
#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"

// The extension alone picks the reader; the contents are not probed as in ReadParamsOnly. Without
// a current bitmap the call does nothing and leaves the parameters as they were.
void TRasterIO::LoadFromFile(const std::string& FileName) {
  if (!currentBitmap_) return;
  const std::string ext = LowerCaseFileExt(FileName);
  if (ext == ".jpg" || ext == ".jpeg") LoadJPEGFile(FileName);
  else if (ext == ".png") LoadPNGFile(FileName);
  else if (ext == ".tif" || ext == ".tiff") LoadTIFFFile(FileName);
  else if (ext == ".pcx") LoadPCXFile(FileName);
  else if (ext == ".gif") LoadGIFFile(FileName);
  else if (ext == ".wmf" || ext == ".emf") ImportMetafile(FileName, -1, -1);
  else if (ext == ".bmp") LoadBMPFile(FileName);
  else if (ext == ".cur") LoadCURFile(FileName);
  else if (ext == ".ico") LoadICOFile(FileName);
  else {
    // An unknown extension raises nothing and leaves the bitmap alone. The empty name and FileType
    // None are the caller's only sign that no image was loaded.
    params_.FileName.clear();
    params_.FileType = FileKind::None;
  }
}

// The pattern of the loads here: clear the abort flag left by an earlier run, give up quietly
// without a bitmap, read, and call LoadDone last, so that it is skipped when the read throws.
void TRasterIO::LoadJPEGFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  TFilterProgress progress = MakeProgress();
  // Opened before the rewrapping, so a missing file keeps its own exception and is not reported as
  // an unrecognized JPEG.
  TFileStream stream(FileName, fmOpenRead);
  RewrapInvalidGraphic("unrecognized JPEG",
                       [&] { JpegReadStream(stream, *currentBitmap_, params_, progress, false); });
  LoadDone(FileName, FileKind::JPEG);
}

void TRasterIO::LoadPNGFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  TFilterProgress progress = MakeProgress();
  TFileStream stream(FileName, fmOpenRead);
  // The reader starts with the current background in the parameters. Unless it puts another colour
  // there, the SetBackground after the read restores the same one.
  params_.PngBackgroundColor = ColorToTriple(Background());
  RewrapInvalidGraphic("unrecognized PNG",
                       [&] { PngReadStream(stream, *currentBitmap_, params_, progress, false); });
  SetBackground(TripleToColor(PackTriple(params_.PngBackgroundColor)));
  LoadDone(FileName, FileKind::PNG);
}

// Returns the image count reported by the reader, or 0 when there is no bitmap to load into.
int32_t TRasterIO::LoadTIFFFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return 0;
  TFilterProgress progress = MakeProgress();
  TFileStream stream(FileName, fmOpenRead);
  int32_t count = 0;
  try {
    TiffReadStream(*currentBitmap_, stream, count, params_, progress, false);
  } catch (const EInvalidGraphic& e) {
    // Keeps the codec's message in front, as in "bad header : unrecognized TIFF", where
    // RewrapInvalidGraphic would replace it. The original exception stays nested.
    std::throw_with_nested(EInvalidGraphic(e.Message() + " : unrecognized TIFF"));
  }
  LoadDone(FileName, FileKind::TIFF);
  return count;
}

void TRasterIO::LoadPCXFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  TFilterProgress progress = MakeProgress();
  // Set before the read, so name and type stay in the parameters even if the read throws.
  params_.FileName = FileName;
  params_.FileType = FileKind::PCX;
  RewrapAnyFailure("unrecognized PCX", [&] { PcxReadFile(FileName, *currentBitmap_, params_, progress); });
  LoadDone(FileName, FileKind::PCX);
}

int32_t TRasterIO::LoadGIFFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return 0;
  TFilterProgress progress = MakeProgress();
  int32_t count = 0;
  try {
    // The reader opens the file itself, so a failure to open it is also rethrown as an invalid
    // graphic with the GIF text.
    GifReadFile(FileName, *currentBitmap_, count, params_, progress);
  } catch (const std::exception& e) {
    std::throw_with_nested(EInvalidGraphic(std::string(e.what()) + " : unrecognized GIF"));
  }
  // A transparent colour takes precedence over the file's background colour, so the view's
  // background matches the transparent pixels.
  const TRsRGB& background = params_.GifHasTransparent ? params_.GifTransparentColor : params_.GifBackgroundColor;
  SetBackground(TripleToColor(PackTriple(background)));
  LoadDone(FileName, FileKind::GIF);
  return count;
}

void TRasterIO::LoadBMPFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  TFilterProgress progress = MakeProgress();
  // The stream is opened inside the rewrapped operation, unlike for JPEG, PNG and TIFF: a missing
  // file also surfaces as "unrecognized BMP", with the real cause nested.
  RewrapAnyFailure("unrecognized BMP", [&] {
    TFileStream stream(FileName, fmOpenRead);
    BmpReadStream(stream, *currentBitmap_, stream.Size(), params_, progress, false);
  });
  LoadDone(FileName, FileKind::BMP);
}

// The icon reader takes no progress callback, so none is made. A failed open is rewrapped as for
// BMP.
void TRasterIO::LoadICOFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  RewrapAnyFailure("unrecognized ICO", [&] {
    TFileStream stream(FileName, fmOpenRead);
    IcoReadStream(stream, *currentBitmap_, params_, false);
  });
  LoadDone(FileName, FileKind::ICO);
}

// Works as LoadICOFile does, with the cursor reader and its own text.
void TRasterIO::LoadCURFile(const std::string& FileName) {
  aborting_ = false;
  if (!currentBitmap_) return;
  RewrapAnyFailure("unrecognized CUR", [&] {
    TFileStream stream(FileName, fmOpenRead);
    CurReadStream(stream, *currentBitmap_, params_, false);
  });
  LoadDone(FileName, FileKind::CUR);
}
