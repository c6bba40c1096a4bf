// Registry hive text: whatever parses writes back in a form that parses
// without error to the same text.

#include <cstdint>
#include <string>

#include "platform/core/hiveformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THive hive;
  ParseHive(std::string(reinterpret_cast<const char*>(data), size), hive);
  const std::string text = FormatHive(hive);
  THive again;
  if (ParseHive(text, again) != 0 || FormatHive(again) != text) __builtin_trap();
  return 0;
}
