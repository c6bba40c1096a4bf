#pragma once
// Taking a libvips result's pixels into memory, as a caller that keeps them
// would, then letting both go.

#include <benchmark/benchmark.h>
#include <vips/vips.h>

namespace bench {

inline void TakeVipsPixels(VipsImage* out) {
  size_t size = 0;
  void* pixels = vips_image_write_to_memory(out, &size);
  benchmark::DoNotOptimize(pixels);
  g_free(pixels);
  g_object_unref(out);
}

}  // namespace bench
