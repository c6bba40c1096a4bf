// TRasterIO's file saves: one per format, and the choice by extension.

#include "formats/bmp.h"
#include "formats/gifcodec.h"
#include "formats/jpegcodec.h"
#include "formats/pcx.h"
#include "formats/pngcodec.h"
#include "formats/tiff.h"
#include "imaging/rasterio.h"
#include "imaging/safesave.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"

namespace {

// A writer that fills a stream, turned into one that fills a named file.
template <class F>
auto ThroughFileStream(F Write) {
  // Write is captured by value because the returned function outlives this call. The stream is a
  // local of that function, so the file is closed by the time it returns, and fmCreate empties a
  // file that already exists.
  return [Write](const std::string& Name) {
    TFileStream stream(Name, fmCreate);
    Write(stream);
  };
}

// The extensions whose format a save writes as itself.
struct TSaveByExtension {
  // Lower case with the dot, since it is compared as it stands with the result of
  // LowerCaseFileExt.
  const char* Extension;
  void (TRasterIO::*Save)(const std::string&);
};
// A new format needs an entry here to be chosen by SaveToFile and to be reported by
// WritesFormatOf; both look it up in this table.
constexpr TSaveByExtension kSaves[] = {
    {".jpg", &TRasterIO::SaveJPEGFile}, {".jpeg", &TRasterIO::SaveJPEGFile}, {".pcx", &TRasterIO::SavePCXFile},
    {".gif", &TRasterIO::SaveGIFFile},  {".tif", &TRasterIO::SaveTIFFFile},   {".tiff", &TRasterIO::SaveTIFFFile},
    {".png", &TRasterIO::SavePNGFile},  {".bmp", &TRasterIO::SaveBMPFile}};

// The result points into the static table, so it stays valid and is not to be freed; nullptr means
// no entry matches.
const TSaveByExtension* SaveFor(const std::string& FileName) {
  const std::string ext = LowerCaseFileExt(FileName);
  for (const TSaveByExtension& save : kSaves)
    if (ext == save.Extension) return &save;
  return nullptr;
}

}  // namespace

// An extension without an entry falls back to BMP data under the unchanged name: "a.ico" is
// written as a BMP. WritesFormatOf lets a caller find that out beforehand.
void TRasterIO::SaveToFile(const std::string& FileName) {
  const TSaveByExtension* save = SaveFor(FileName);
  (this->*(save ? save->Save : &TRasterIO::SaveBMPFile))(FileName);
}

bool TRasterIO::WritesFormatOf(const std::string& FileName) { return SaveFor(FileName) != nullptr; }

// The format saves all end here. Write takes a file name and not a stream, which leaves it to
// SafeSaveFile to say which file is written.
void TRasterIO::SaveFile(const std::string& FileName, const std::function<void(const std::string&)>& Write) {
  SafeSaveFile(FileName, Write, aborting_);
}

// When PrepareSave refuses, the method returns without an exception and without touching the file.
// The other format saves do the same.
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
  // The GIF writer works on a named file, so no stream is put in between. It must use the name
  // handed to it, not FileName, or it would go past SafeSaveFile's choice.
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

// Also the fallback of SaveToFile, so FileName may carry an extension other than ".bmp".
void TRasterIO::SaveBMPFile(const std::string& FileName) {
  if (!PrepareSave()) return;
  TFilterProgress progress = MakeProgress();
  SaveFile(FileName, ThroughFileStream([&](TStream& s) { BmpWriteStream(s, *currentBitmap_, params_, progress); }));
}
