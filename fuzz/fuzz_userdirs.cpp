// user-dirs.dirs is the user's own file: the desktop folder read from it is
// "" or an absolute path, the home folder standing for $HOME.

#include <cstdint>
#include <string>

#include "platform/core/userdirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string dir = UserDirsDesktopDir(text, "/home/u");
  if (!dir.empty() && dir.front() != '/') __builtin_trap();
  return 0;
}
