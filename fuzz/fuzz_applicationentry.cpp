// Other programs' desktop entries (the desktop's applications folders hold
// files anyone wrote): reading the main group and splitting its Exec line
// never fail, and arguments written back as an Exec line split the same again.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/applicationentry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TApplicationEntry entry = ParseApplicationEntry(text);
  const std::string file = "/tmp/a b.png";
  for (const std::string& exec : {entry.Exec, text}) {
    const std::vector<std::string> arguments = ExecArguments(exec, file);
    if (arguments.empty()) continue;
    const TApplicationEntry written = ParseApplicationEntry("[Desktop Entry]\nExec=" + ExecLine(arguments, file) + "\n");
    if (ExecArguments(written.Exec, file) != arguments) __builtin_trap();
  }
  EscapeDesktopString(text);
  ValidDesktopId(text);
  return 0;
}
