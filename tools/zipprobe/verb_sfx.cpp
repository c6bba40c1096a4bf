// zipprobe sfx ARCHIVE STUB
// Makes the archive (a .zip) a self-extracting program with the given stub
// and prints the name of the program written.

#include <cstdio>
#include <string>

#include "tools/probeverbs/verbs.h"
#include "tools/zipprobe/probezip.h"

namespace {

int SfxVerb(int argc, char** argv) {
  if (argc != 4) return VerbUsage("sfx");
  TZipArchiver zip(nullptr);
  PrintMessages(zip);
  zip.SFXPath = argv[3];
  zip.SetZipFilename(argv[2]);
  if (zip.ZipFilename().empty()) return 1;
  if (zip.ConvertToSfx() != 0) return 1;
  std::printf("%s\n", zip.ZipFilename().c_str());
  return 0;
}

const ProbeVerbRegistrar sfxRegistrar({"sfx", "ARCHIVE STUB", SfxVerb, 2});

}  // namespace
