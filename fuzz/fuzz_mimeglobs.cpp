// The shared MIME database's globs2 files as another program wrote them,
// asked for the type of an extension. The input's first byte gives the
// extension's length, its next bytes the extension, the rest the file. The
// answer is empty or one type from a line of the file, never more.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/mimeapps.h"

namespace {

// A data folder of our own holding only the file under test, gone at exit.
struct TDataFolder {
  TDataFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/fuzz_mimeglobs.XXXXXX";
    if (!mkdtemp(pattern.data())) __builtin_trap();
    path = pattern;
    std::filesystem::create_directories(path + "/mime");
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    setenv("XDG_DATA_DIRS", (path + "/none").c_str(), 1);
  }
  ~TDataFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

const std::string& Folder() {
  static const TDataFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t length = std::min<size_t>(data[0] % 16, size - 1);
  const std::string extension = "." + std::string(reinterpret_cast<const char*>(data) + 1, length);
  const std::string globs(reinterpret_cast<const char*>(data) + 1 + length, size - 1 - length);
  {
    std::ofstream out(Folder() + "/mime/globs2", std::ios::binary | std::ios::trunc);
    out << globs;
  }
  const std::string type = MimeTypeForExtension(extension);
  if (type.find_first_of(":\n") != std::string::npos) __builtin_trap();
  if (!type.empty() && globs.find(type) == std::string::npos && type.find('/') == std::string::npos) __builtin_trap();
  return 0;
}
