// An archive's directory as the zip component reads it: any bytes end in a
// listing or one EZipArchiver, and every entry read lies inside the input.

#include <cstdint>

#include "platform/core/streams.h"
#include "zip/zipdirectory.h"
#include "zip/zipmessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream archive;
  archive.Write(data, static_cast<int64_t>(size));
  TZipDirectoryReader reader(archive, cpAuto, [](int32_t) {});
  try {
    TZipDirectory d = reader.Read();
    // On a spanned set the first local header and the directory lie on different disks.
    if (d.ArchiveSize > static_cast<int64_t>(size) || (!d.Spanned && d.ZipDataStart > d.RealCentralOffset))
      __builtin_trap();
    for (const ZipDirEntry& e : d.Entries)
      if (e.FileNameLength > size) __builtin_trap();
  } catch (const EZipArchiver&) {
  }
  return 0;
}
