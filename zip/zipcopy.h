#pragma once
// Copying an archive's zip data (its entries, directory and end records) to
// another place, every stored offset rewritten for it: to put a stub before
// an archive, or to take one off.

#include <cstdint>

#include "platform/core/streams.h"
#include "zip/zipdirectory.h"

struct TZipPlace {
  int64_t Base = 0;  // where the zip data starts in the output
  int64_t StoredBase = 0;  // where the stored offsets say it starts
};

// Writes the zip data of Source, a single archive read as Directory says,
// at Out's position (which is Place.Base). Returns the bytes written; raises
// EZipArchiver on a reading or writing failure.
int64_t CopyZipData(TStream& Source, const TZipDirectory& Directory, TStream& Out, TZipPlace Place);
// Copies Count bytes from Source's position to Out's in large blocks;
// raises EZipArchiver (WriteId for the writing side).
void CopyBytes(TStream& Source, TStream& Out, int64_t Count, int32_t WriteId);
