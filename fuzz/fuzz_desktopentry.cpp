// Desktop entries (shortcuts and Send To entries are user files): parsing,
// splitting the command line and reading file addresses never fail.

#include <cstdint>
#include <string>

#include "platform/core/applicationentry.h"
#include "platform/shell/desktopentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto entry = ParseDesktopEntry(text)) {
    ExecArguments(entry->exec, "");
    std::string path = PathOfFileUrl(entry->url);
    if (!path.empty() && path.front() != '/') __builtin_trap();
  }
  ExecArguments(text, "");
  std::string path = PathOfFileUrl(text);
  if (!path.empty() && path.front() != '/') __builtin_trap();
  return 0;
}
