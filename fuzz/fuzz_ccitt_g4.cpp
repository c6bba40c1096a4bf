// Group 4 rows from any data: every row ends inside its buffers, and the
// decoded rows code and decode to themselves.

#include "fuzz/ccitt_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return RunCcittFuzzInput(TFuzzCoding::G4, TFuzzCoding::G4, data, size);
}
