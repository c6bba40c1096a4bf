// The 3x3 user filter and its 43-byte file.

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/processing/rasterproc.h"
#include "imaging/processing/rasterprocrows.h"
#include "platform/core/streams.h"

namespace {

constexpr uint8_t kFilterHeader[3] = {1, 3, 3};
// Three header bytes, nine weights and the divisor at 4 bytes each give 3 + 40 = 43, which puts
// the divisor at offset 3 + 9 x 4 = 39.
constexpr size_t kFilterFileSize = 3 + 10 * 4;

int32_t LoadInt32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Low byte first whatever the host's byte order. The cast to unsigned keeps the shift well defined
// for negative weights: -1 is stored as four 0xFF bytes.
void StoreInt32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
}

}  // namespace

void ApplyUserFilter(TBitmap& Bitmap, const TUserFilter& Filter, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                     const TFilterProgress& Progress) {
  if (Bitmap.PixelFormat() != pf24bit) return;
  const TPixelRect rect = LimitRect(Bitmap, X1, Y1, X2, Y2);
  if (rect.Empty()) return;
  // Weights come from files: 64-bit products and sums cannot overflow.
  const int64_t divisor = Filter.Divisor == 0 ? 1 : Filter.Divisor;
  int64_t weights[9];
  std::copy(Filter.Weights.begin(), Filter.Weights.end(), weights);

  ForEachNeighbourhood(Bitmap, rect, Progress, [&](const uint8_t* const* rows, const size_t* columns, uint8_t* out) {
    for (int c = 0; c < 3; ++c) {
      int64_t sum = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += weights[3 * i + j] * rows[i][columns[j] + size_t(c)];
      // The division cuts towards zero, and the clamp has to come before the narrowing, or a
      // result of 256 would wrap to 0.
      out[c] = static_cast<uint8_t>(std::clamp<int64_t>(sum / divisor, 0, 255));
    }
  });
}

void LoadFilter(const std::string& FileName, TUserFilter& Filter) {
  // One byte more than a valid file, so a longer file reads as 44 bytes and fails the size check.
  uint8_t bytes[kFilterFileSize + 1];
  int64_t got = 0;
  {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    got = file.Read(bytes, sizeof bytes);
  }
  // A short or long file, or a divisor of 0, is no filter this system wrote.
  if (got != int64_t(kFilterFileSize) || std::memcmp(bytes, kFilterHeader, 3) != 0 || LoadInt32(bytes + 39) == 0)
    throw EFilterInvalid("unrecognized filter");
  // Filter is written only after the checks have passed, so a refused file leaves the caller's
  // weights and divisor as they were.
  for (size_t i = 0; i < 9; ++i) Filter.Weights[i] = LoadInt32(bytes + 3 + 4 * i);
  Filter.Divisor = LoadInt32(bytes + 39);
}

void SaveFilter(const std::string& FileName, const TUserFilter& Filter) {
  uint8_t bytes[kFilterFileSize];
  std::memcpy(bytes, kFilterHeader, 3);
  for (size_t i = 0; i < 9; ++i) StoreInt32(bytes + 3 + 4 * i, Filter.Weights[i]);
  // LoadFilter refuses a divisor of 0, so the 1 that ApplyUserFilter uses in its place is stored.
  StoreInt32(bytes + 39, Filter.Divisor == 0 ? 1 : Filter.Divisor);
  TFileStream file(FileName, fmCreate);
  file.WriteBuffer(bytes, sizeof bytes);
}
