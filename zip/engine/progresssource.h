#pragma once
// A libzip source reading one file and reporting, as libzip reads it while
// writing the archive, the start of the file and each block of it; when the
// caller asks to stop, the read fails and libzip leaves the archive as it
// was.

#include <zip.h>

#include "zip/engine/enginerun.h"
#include "zip/engine/filelist.h"

// nullptr (with the error in *error) when libzip cannot make the source.
zip_source_t* NewProgressSource(zip_t* archive, TEngineRun& run, const TPendingFile& file);
