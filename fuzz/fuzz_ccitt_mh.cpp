// Modified Huffman rows from any data: every row ends inside its buffers,
// and the decoded rows code and decode to themselves.

#include "fuzz/ccitt_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return RunCcittFuzzInput(TFuzzCoding::MH, TFuzzCoding::MH, data, size);
}
