/*
 * Holds one atomic seed that all threads share; setting the same seed repeats the same sequence
 * when a single thread draws from it.
 */
#include "platform/core/random.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> seed{0};

}  // namespace

void Randomize() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  seed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

uint32_t RandSeed() { return seed; }

void SetRandSeed(uint32_t Seed) { seed = Seed; }

int Random(int Range) {
  uint32_t current = seed, next;
  // If another thread moved the seed first, the exchange reloads current and the step is computed
  // again, so no step is handed out twice.
  do next = current * 134775813u + 1u;
  while (!seed.compare_exchange_weak(current, next));
  // Scales by the high half of the 64-bit product: a next of 0x80000000 with Range 6 gives 3.
  return Range > 0 ? static_cast<int>((static_cast<uint64_t>(next) * static_cast<uint32_t>(Range)) >> 32) : 0;
}
