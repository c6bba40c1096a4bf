// zipprobe add ARCHIVE FILE... [--password P] [--level N]
// zipprobe list ARCHIVE
// A test tool: adds files to an archive through the zip component (and so
// the zip engine module), or lists an archive's directory, printing one
// line per entry: name, size, compressed size and CRC-32, tab-separated.
// Messages go to standard error; the exit status is non-zero when nothing
// was added or the listing failed.

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/sysutils.h"
#include "zip/zipmstr.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zipprobe add ARCHIVE FILE... [--password P] [--level N]\n"
               "       zipprobe list ARCHIVE\n");
  return 2;
}

void Quiet(TZipArchiver& zip) {
  zip.Unattended = true;
  zip.OnMessage = [](TObject*, int, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
}

int Add(int argc, char** argv) {
  TZipArchiver zip(nullptr);
  Quiet(zip);
  int files = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--password" || arg == "--level") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--password") {
        zip.Password = value;
        zip.AddOptions |= AddEncrypt;
      } else if (!TryStrToInt(value, zip.AddCompLevel) || zip.AddCompLevel < 0 || zip.AddCompLevel > 9) {
        return Usage();
      }
    } else {
      zip.FSpecArgs().Add(arg);
      ++files;
    }
  }
  if (files == 0) return Usage();
  zip.SetZipFilename(argv[2]);
  zip.Add();
  std::printf("added %d\n", zip.AddedCount());
  return zip.AddedCount() > 0 ? 0 : 1;
}

int List(const char* archive) {
  if (access(archive, F_OK) != 0) {
    std::fprintf(stderr, "%s: %s\n", archive, std::strerror(errno));
    return 1;
  }
  TZipArchiver zip(nullptr);
  Quiet(zip);
  zip.SetZipFilename(archive);
  if (zip.ZipFilename().empty()) return 1;
  for (const ZipDirEntry& e : zip.Entries())
    std::printf("%s\t%" PRIu32 "\t%" PRIu32 "\t%08" PRIx32 "\n", e.EntryName.c_str(), e.UncompressedSize,
                e.CompressedSize, e.CRC32);
  if (!zip.ArchiveComment().empty()) std::fprintf(stderr, "comment: %s\n", zip.ArchiveComment().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "add") == 0) return Add(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  return Usage();
}
