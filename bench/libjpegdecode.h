#pragma once
// libjpeg-turbo decoding a file in memory into blue, green, red rows padded
// to four bytes as a bitmap's, the benchmarks' peer for our JPEG decoder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

// Output gives the memory for the whole picture, of the size asked for; it
// is not cleared first, since the library writes every row. Returns it.
uint8_t* LibjpegDecode(const std::vector<uint8_t>& file, const std::function<uint8_t*(size_t)>& Output);

}  // namespace bench
