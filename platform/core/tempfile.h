#pragma once
// The temporary file a replacement is written to before it is renamed over
// its target: in the target's folder, so the rename stays on one file
// system, under a name that fits wherever the target's own name fits.

#include <string>

#include "platform/core/uniquefd.h"

// Creates a new, empty file (mode 0600, close-on-exec) beside Target and
// returns it open for reading and writing, its path in TempName. The name is
// Target's own, hidden, with a random suffix when that fits the folder's
// name limit and the path limit; otherwise a shorter hidden random name, at
// worst as long as Target's own. An invalid descriptor, errno set, when
// none can be made.
TUniqueFd CreateTempFileBeside(const std::string& Target, std::string& TempName);
