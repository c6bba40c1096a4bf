#include "tools/imgprobe/probe.h"

const std::vector<ProbeCodec>& ProbeCodecs() {
  static const std::vector<ProbeCodec> codecs = {};
  return codecs;
}
