// text/uri-list data of a drop from any program: decoding gives only
// absolute local names without NUL bytes, never more names than lines, and
// a name written back as a file URI decodes to itself.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui/system/dropfiles.h"

namespace {

// Every byte percent-encoded but the unreserved ones and the slash.
std::string FileUri(const std::string& name) {
  std::string uri = "file://";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = LocalFilesOfUriList(list);
  if (names.size() > static_cast<size_t>(std::count(list.begin(), list.end(), '\n')) + 1) __builtin_trap();
  std::string again;
  for (const std::string& name : names) {
    if (name.empty() || name.front() != '/' || name.find('\0') != std::string::npos) __builtin_trap();
    again += FileUri(name) + "\r\n";
  }
  if (LocalFilesOfUriList(again) != names) __builtin_trap();
  return 0;
}
