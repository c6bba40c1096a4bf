// A CF_HDROP block from another program's drag or clipboard: read, it gives
// one name or more, none holding a NUL, each bounded by the block; the names
// written back as a block read back the same.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/system/transferformats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto names = ParseDropFilesBlock(data, size);
  if (!names) return 0;
  size_t bytes = 0;
  for (const std::string& name : *names) {
    if (name.empty() || name.find('\0') != std::string::npos) __builtin_trap();
    bytes += name.size() + 1;
  }
  if (names->empty() || bytes >= size) __builtin_trap();
  const std::vector<uint8_t> block = BuildDropFilesBlock(*names);
  if (ParseDropFilesBlock(block.data(), block.size()) != names) __builtin_trap();
  return 0;
}
