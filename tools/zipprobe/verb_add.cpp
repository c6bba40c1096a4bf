// zipprobe add ARCHIVE FILE... [--password P] [--level N] [--span DIR[,DIR...]] [--max-volume-size N]
// Adds the files through the zip component (and so the zip engine module)
// and prints "added N". With --span the archive is written in parts onto
// folders standing in for disks (each part at most --max-volume-size bytes).

#include <cstdio>
#include <string>

#include "tools/probeverbs/verbs.h"
#include "tools/zipprobe/probezip.h"

namespace {

int AddVerb(int argc, char** argv) {
  TZipArchiver zip(nullptr);
  PrintMessages(zip);
  std::string span;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool option = arg == "--password" || arg == "--level" || arg == "--span" || arg == "--max-volume-size";
    if (!option) {
      zip.FSpecArgs().Add(arg);
      continue;
    }
    if (i + 1 >= argc) return VerbUsage("add");
    const std::string value = argv[++i];
    if (arg == "--password") {
      zip.Password = value;
      zip.AddOptions |= AddEncrypt;
    } else if (arg == "--level") {
      if (!ParseCount(value, zip.AddCompLevel) || zip.AddCompLevel > 9) return VerbUsage("add");
    } else if (arg == "--span") {
      span = value;
      zip.AddOptions |= AddDiskSpan;
    } else if (!ParseCount(value, zip.MaxVolumeSize)) {
      return VerbUsage("add");
    }
  }
  if (zip.FSpecArgs().Count() == 0) return VerbUsage("add");
  std::unique_ptr<TFolderDrive> disks;
  if (!span.empty()) disks = StandInDisks(zip, span, argv[2]);
  zip.SetZipFilename(argv[2]);
  // An archive that could not be read has been reported; nothing is added to it.
  if (zip.ZipFilename().empty()) return 1;
  if (disks) disks->Insert(0);  // the user has put in the first disk
  zip.Add();
  std::printf("added %d\n", zip.AddedCount());
  return zip.AddedCount() > 0 ? 0 : 1;
}

const ProbeVerbRegistrar addRegistrar(
    {"add", "ARCHIVE FILE... [--password P] [--level N] [--span DIR[,DIR...]] [--max-volume-size N]", AddVerb, 2});

}  // namespace
