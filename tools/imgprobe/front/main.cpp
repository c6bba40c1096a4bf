// imgprobe VERB ARGS...
// The front that is started: it decodes (the verb timed beside the
// command-line decoders) in a process that maps none of Qt's libraries, whose
// loading would cost more than a decode of a flat picture. Every other verb,
// and a metafile, which only Qt's half can play, goes to imgprobe-qt beside
// it, which holds every verb, with the same arguments.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "tools/probeverbs/verbs.h"

namespace {

bool DecodesHere(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "decode") return false;
  const TImageFormat* format = ImageFormatOfFile(argv[2]);
  return !format || (format->Kind != FileKind::WMF && format->Kind != FileKind::EMF);
}

int HandToFullProbe(char** argv) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string full = (self.parent_path() / "imgprobe-qt").string();
  execv(full.c_str(), argv);
  std::cerr << "imgprobe: cannot start " << full << ": " << std::strerror(errno) << "\n";
  return 127;
}

}  // namespace

int main(int argc, char** argv) {
  if (!DecodesHere(argc, argv)) return HandToFullProbe(argv);
  RegisterImageFormats();
  return RunProbe("imgprobe", argc, argv);
}
