// zipprobe list ARCHIVE [--span DIR[,DIR...]]
// One line per entry: name, size, compressed size and CRC-32, tab-separated.
// With --span the archive is a spanned set on folders standing in for disks,
// read from the last one.

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/probeverbs/verbs.h"
#include "tools/zipprobe/probezip.h"

namespace {

int ListVerb(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--span")) return VerbUsage("list");
  TZipArchiver zip(nullptr);
  PrintMessages(zip);
  std::unique_ptr<TFolderDrive> disks;
  if (argc == 5) disks = StandInDisks(zip, argv[4], argv[2]);
  const std::string archive = argv[2];
  if (!disks && access(archive.c_str(), F_OK) != 0) {
    std::fprintf(stderr, "%s: %s\n", archive.c_str(), std::strerror(errno));
    return 1;
  }
  zip.SetZipFilename(archive);
  if (zip.ZipFilename().empty()) return 1;
  for (const ZipDirEntry& e : zip.Entries())
    std::printf("%s\t%" PRIu64 "\t%" PRIu64 "\t%08" PRIx32 "\n", e.EntryName.c_str(), e.UncompressedSize,
                e.CompressedSize, e.CRC32);
  if (!zip.ArchiveComment().empty()) std::fprintf(stderr, "comment: %s\n", zip.ArchiveComment().c_str());
  return 0;
}

const ProbeVerbRegistrar listRegistrar({"list", "ARCHIVE [--span DIR[,DIR...]]", ListVerb, 1});

}  // namespace
