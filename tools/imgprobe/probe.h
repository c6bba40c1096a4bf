#pragma once
// The writers imgprobe can reach, by format name (reading goes through the
// I/O component, as in the programs).

#include <functional>
#include <string>
#include <vector>

#include "formats/ioparams.h"

class TBitmap;

struct ProbeCodec {
  std::vector<std::string> extensions;  // lower case, without dot; the first is the FORMAT name
  // Writes the bitmap (pf24bit or pf1bit) with the parameters into a new file
  // of the safe save; raises on failure.
  std::function<void(const std::string& file, TBitmap&, TIOParamsVals&, TFilterProgress&)> write;
};

// Every writer that has landed.
const std::vector<ProbeCodec>& ProbeCodecs();

// Each probe_<format>.cpp of this folder adds its writer with one static registrar
// (a test tool, so static registration is fine here).
struct ProbeRegistrar {
  explicit ProbeRegistrar(ProbeCodec codec);
};
