// Recognising an image's format from its first bytes, by the signature tests
// of every record in their detection order.

#include <algorithm>
#include <vector>

#include "formats/imageformats.h"
#include "platform/core/streams.h"

namespace {

struct TProbe {
  const TSignature* Signature;
  const TImageFormat* Format;
};

const std::vector<TProbe>& ProbesInOrder() {
  static const std::vector<TProbe> probes = [] {
    std::vector<TProbe> all;
    for (const TImageFormat& format : ImageFormats())
      for (const TSignature& signature : format.Signatures) all.push_back({&signature, &format});
    std::ranges::stable_sort(all, {}, [](const TProbe& p) { return p.Signature->Order; });
    return all;
  }();
  return probes;
}

}  // namespace

const TImageFormat* DetectImageFormat(TStream& Stream) {
  const int64_t position = Stream.Position();
  const TImageFormat* found = nullptr;
  try {
    const int64_t size = Stream.Size();
    uint8_t head[16] = {};
    const int64_t available = Stream.Read(head, sizeof head);
    Stream.SetPosition(position);
    for (const TProbe& probe : ProbesInOrder()) {
      if (size <= probe.Signature->MoreThan) continue;
      // Bytes the stream does not have end the probing, as a short read would.
      if (available < probe.Signature->Needs) break;
      if (probe.Signature->Test(head, Stream)) {
        found = probe.Format;
        break;
      }
    }
  } catch (...) {
    found = nullptr;
  }
  Stream.SetPosition(position);
  return found;
}
