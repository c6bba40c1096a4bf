#pragma once
// The files one call of the engine adds: the names it was given expanded
// (folders walked when asked) into paths with their archive names.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "zip/engine/enginerun.h"

struct TPendingFile {
  std::string path;  // empty for a folder entry
  std::string entryName;
  int64_t size = 0;
  time_t mtime = 0;
};

// Names of nothing readable are reported and left out;
// names given twice are added once.
std::vector<TPendingFile> CollectFiles(TEngineRun& run, const std::vector<std::string>& fileSpecs);
