// A LIST reply read for the host-folder dialog: every name it gives is a
// trimmed, non-empty name other than "." and "..", each from a line of its
// own, in the listing's order; a name never holds a line end, so it cannot
// carry a second command to the server.

#include <algorithm>
#include <cstdint>
#include <string>

#include "ftp/ftpdirform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string listing(reinterpret_cast<const char*>(data), size);
  size_t next = 0;  // start of the first line no name came from yet
  for (const std::string& name : FolderNamesOfListing(listing)) {
    if (name.empty() || name == "." || name == ".." || name.find('\n') != std::string::npos) __builtin_trap();
    if (static_cast<unsigned char>(name.front()) <= ' ' || static_cast<unsigned char>(name.back()) <= ' ')
      __builtin_trap();
    for (;;) {
      if (next > listing.size()) __builtin_trap();
      const size_t end = std::min(listing.find('\n', next), listing.size());
      const bool here = listing.substr(next, end - next).find(name) != std::string::npos;
      next = end + 1;
      if (here) break;
    }
  }
  return 0;
}
