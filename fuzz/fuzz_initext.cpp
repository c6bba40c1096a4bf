// INI text from any source: listing never fails, and a value set is the value read.

#include <cstdint>
#include <string>

#include "platform/core/initext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TIniText text(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string& section : text.SectionNames()) text.SectionEntries(section);
  text.SetValue("s", "k", "v");
  std::string value;
  if (!text.Find("S", "K", value) || value != "v") __builtin_trap();
  text.DeleteKey("s", "k");
  text.DeleteSection("s");
  return 0;
}
