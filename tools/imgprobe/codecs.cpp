/*
 * Holds the codec list in a function-local static, so registrars may run in any order at start-up.
 */
#include "tools/imgprobe/probe.h"

std::vector<ProbeCodec>& ProbeCodecRegistry() {
  static std::vector<ProbeCodec> codecs;
  return codecs;
}

const std::vector<ProbeCodec>& ProbeCodecs() { return ProbeCodecRegistry(); }

ProbeRegistrar::ProbeRegistrar(ProbeCodec codec) { ProbeCodecRegistry().push_back(std::move(codec)); }
