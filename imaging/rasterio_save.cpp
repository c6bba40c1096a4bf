// TRasterIO's file saves: one per format, and the choice by extension.

#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/jpegcodec.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "imaging/rasterio.h"
#include "imaging/rasterio_extension.h"
#include "imaging/safesave.h"
#include "platform/core/streams.h"

namespace {

// A writer that fills a stream, turned into one that fills a named file.
template <class F>
auto ThroughFileStream(F Write) {
  return [Write](const std::string& Name) {
    TFileStream stream(Name, fmCreate);
    Write(stream);
  };
}

}  // namespace

void TRasterIO::SaveToFile(const std::string& FileName) {
  const std::string ext = LowerCaseExtension(FileName);
  if (ext == ".jpg" || ext == ".jpeg") SaveJPEGFile(FileName);
  else if (ext == ".pcx") SavePCXFile(FileName);
  else if (ext == ".gif") SaveGIFFile(FileName);
  else if (ext == ".tif" || ext == ".tiff") SaveTIFFFile(FileName);
  else if (ext == ".png") SavePNGFile(FileName);
  else SaveBMPFile(FileName);
}

void TRasterIO::SaveFile(const std::string& FileName, const std::function<void(const std::string&)>& Write) {
  SafeSaveFile(FileName, Write, aborting_);
}

void TRasterIO::SaveJPEGFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, ThroughFileStream([&](TStream& s) { JpegWriteStream(s, *currentBitmap_, params_, progress); }));
}

void TRasterIO::SavePCXFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, ThroughFileStream([&](TStream& s) { PcxWriteStream(s, *currentBitmap_, params_, progress); }));
}

void TRasterIO::SaveGIFFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, [&](const std::string& name) { GifWriteFile(name, *currentBitmap_, params_, progress); });
}

void TRasterIO::SaveTIFFFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName,
           ThroughFileStream([&](TStream& s) { TiffWriteStream(s, false, *currentBitmap_, params_, progress); }));
}

void TRasterIO::SavePNGFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, ThroughFileStream([&](TStream& s) { PngWriteStream(s, *currentBitmap_, params_, progress); }));
}

void TRasterIO::SaveBMPFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, ThroughFileStream([&](TStream& s) { BmpWriteStream(s, *currentBitmap_, params_, progress); }));
}
