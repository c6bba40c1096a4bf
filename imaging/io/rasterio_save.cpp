// TRasterIO's file saves: the choice by extension, and one save for every
// format the table writes.

#include "formats/imageformats.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/safesave.h"
#include "platform/core/streams.h"

namespace {

// The format a save under this name writes as itself; nullptr when it
// writes BMP instead.
const TImageFormat* WrittenFormat(const std::string& FileName) {
  const TImageFormat* format = ImageFormatOfFile(FileName);
  // Both an unknown extension and a format that can only be read end up as nullptr.
  return format && format->Write ? format : nullptr;
}

}  // namespace

void TRasterIO::SaveToFile(const std::string& FileName) {
  const TImageFormat* format = WrittenFormat(FileName);
  // The fallback changes only the data: the file keeps the name it was given, whatever its
  // extension.
  SaveFile(format ? *format : *ImageFormatOfKind(FileKind::BMP), FileName);
}

// Uses the same test as SaveToFile, so false means that SaveToFile would write BMP under this
// name.
bool TRasterIO::WritesFormatOf(const std::string& FileName) { return WrittenFormat(FileName) != nullptr; }

void TRasterIO::SaveFile(const TImageFormat& Format, const std::string& FileName) {
  // Stopping here comes before SafeSaveFile, so an existing file is not touched.
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SafeSaveFile(
      FileName,
      [&](const std::string& name) {
        // The stream lives inside the lambda and is closed when it ends, before SafeSaveFile
        // flushes and renames the temporary file.
        TFileStream stream(name, fmCreate);
        // The handle belongs to the temporary file, while FileName is still the name the caller
        // asked for.
        WriteImageFile(Format, stream.Handle(), FileName, *CurrentBitmap(), params_, progress);
      },
      aborting_);
}

void TRasterIO::SaveJPEGFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::JPEG), FileName); }
void TRasterIO::SavePCXFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::PCX), FileName); }
void TRasterIO::SaveGIFFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::GIF), FileName); }
void TRasterIO::SaveTIFFFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::TIFF), FileName); }
void TRasterIO::SavePNGFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::PNG), FileName); }
void TRasterIO::SaveBMPFile(const std::string& FileName) { SaveFile(*ImageFormatOfKind(FileKind::BMP), FileName); }
