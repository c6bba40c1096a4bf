// What the codec benchmarks share: the synthetic pictures they code, and the
// "ours/lib" counter that sets our time beside a peer library's.

#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace bench {

// A smooth picture with fine texture, as a photo has, or flat cells of few colours.
enum Picture { kPhoto, kGraphic };

// Paints a 24-bit picture; photos get noiseBits bits of noise on blue.
void PaintPicture(TBitmap& b, Picture kind, int width, int height, int noiseBits = 4);

// The same, painted once per kind, size and noise and kept for the run.
const TBitmap& CachedPicture(Picture kind, int width, int height, int noiseBits = 4);

using PhotoWriter = void (*)(const TBitmap&, TStream&);

// The cached photo as the writer stores it, written once per writer and size.
const std::vector<uint8_t>& EncodedPhoto(PhotoWriter write, int width, int height);

// Processor time, so that other work on the machine does not tilt the ratio.
double CpuSeconds();

// Items per second over state.range(0) x state.range(1) pixels; a library run
// records its seconds per iteration under (work, size), and a later run of
// ours with the same work and size gets "ours/lib", its time over that one.
void ReportBesidePeer(benchmark::State& state, int work, bool library, double start);

// 640 x 480 to 24 megapixels, named w and h, in milliseconds.
void PhotoSizes(benchmark::internal::Benchmark* b);

}  // namespace bench
