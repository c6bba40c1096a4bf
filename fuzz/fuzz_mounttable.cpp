// Mount tables (the file LUMORA_MOUNTINFO names is anyone's text): parsing
// gives "/" first, then absolute roots, each once, and never a pseudo or
// system mount.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "platform/shell/shelltypes.h"
#include "platform/shell/volumes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Volume> volumes = ParseMountTable(std::string(reinterpret_cast<const char*>(data), size));
  if (volumes.empty() || volumes.front().root != "/") __builtin_trap();
  std::set<std::string> roots;
  for (const Volume& v : volumes) {
    if (v.root.empty() || v.root.front() != '/' || !roots.insert(v.root).second) __builtin_trap();
    if (v.root != "/" && (PathIsBelow(v.root, "/proc") || PathIsBelow(v.root, "/sys") || v.fsType == "proc"))
      __builtin_trap();
  }
  return 0;
}
