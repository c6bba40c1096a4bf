#include "mail/randomnumber.h"

#include <sys/random.h>

#include <random>

uint64_t RandomNumber() {
  uint64_t value = 0;
  if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  // Without the kernel's source (a very old kernel): the library's.
  std::random_device device;
  return static_cast<uint64_t>(device()) << 32 | device();
}
