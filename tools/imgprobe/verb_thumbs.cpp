// imgprobe thumbs FOLDER: makes the 80 x 80 square of every picture in the
// folder as the browser's thumbnail grid does (the same loading and
// shrinking), keeps none of them, and prints how many it made and the
// process's peak memory, so that a build can be timed from outside beside
// the command-line peers.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "browser/thumbs/thumbnails.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "tools/probeverbs/verbs.h"

namespace {

constexpr int kSide = 80;

// The folder's files in name order, as the grid lists them; not its subfolders.
std::vector<std::string> FilesOf(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw EFOpenError("Cannot open folder " + folder + ": " + error.message());
  std::vector<std::string> files;
  for (const auto& entry : it)
    if (entry.is_regular_file(error)) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The peak resident memory of this process, in MB.
double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

int ThumbsVerb(int argc, char** argv) {
  if (argc != 3) return Usage();
  TThumbnailScratch scratch;
  TBitmap thumb;
  int made = 0;
  for (const std::string& file : FilesOf(argv[2]))
    if (MakeFileThumbnail(file, kSide, scratch, thumb)) ++made;
  std::printf("thumbnails: %d\npeak memory: %.1f MB\n", made, PeakMemoryMB());
  return 0;
}

const ProbeVerbRegistrar thumbsRegistrar({"thumbs", "FOLDER", ThumbsVerb});

}  // namespace
