#pragma once
// File and path services of the viewer. Paths are raw bytes with '/' as
// delimiter; names are always taken literally, never as patterns.

#include <string>

#include "platform/core/paths.h"

// The path as the shell names it: absolute against the working folder, with
// "." and ".." taken by name and repeated '/' dropped. Links are kept, so a
// folder walk lists the folder the user named. "" when Path is empty.
std::string CanonicalShellPath(const std::string& Path);

// For an existing file, its folder followed by the name the folder itself
// holds for it (the stored letter case on a case-insensitive file system);
// "" when the file does not exist.
std::string ResolveDiskFileName(const std::string& Path);
