#pragma once
// What the reader fuzz targets share: the input as a stream, and a read that
// tells a file the reader turned down from a fault. Only the exception a
// target names counts as turning a file down; anything else escapes and the
// fuzzer reports it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "imaging/base/filterprogress.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace fuzz {

// The input bytes in a memory stream, positioned at their start.
class InputStream : public TMemoryStream {
public:
  InputStream(const uint8_t* data, size_t size) {
    Write(data, static_cast<int64_t>(size));
    SetPosition(0);
  }
};

// Runs read(), or read(progress) with a progress that does nothing: true
// where it returned, false where it raised Rejected.
template <class Rejected = EInvalidGraphic, class Reader>
bool Reads(Reader&& read) {
  TFilterProgress progress = NullProgress;
  try {
    if constexpr (std::is_invocable_v<Reader&, TFilterProgress&>) read(progress);
    else read();
  } catch (const Rejected&) {
    return false;
  }
  return true;
}

}  // namespace fuzz
