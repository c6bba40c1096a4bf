#pragma once
// Small shared pieces of the imaging core: a growable byte buffer, a hash set of
// 32-bit values, and integer, bit, size and geometry helpers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

// A byte buffer that grows in steps; the GIF LZW decoder appends blocks to it.
class TRsByteArray {
public:
  TRsByteArray();
  TRsByteArray(const TRsByteArray&) = delete;
  TRsByteArray& operator=(const TRsByteArray&) = delete;

  int32_t Size() const { return size_; }
  int32_t Capacity() const { return capacity_; }
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }

  // Raises ERangeError for a negative size and EOutOfMemory when N plus the
  // growth step does not fit in 32 bits.
  void SetSize(int32_t N);
  // Reads up to Count bytes onto the end; only the bytes actually read are kept.
  void AppendFromStream(TStream& Stream, int32_t Count);

private:
  void Reallocate(int32_t newCapacity);

  int32_t size_ = 0;
  int32_t capacity_ = 0;
  int32_t step_ = 4096;
  std::unique_ptr<uint8_t[]> data_;
};

// A set of 32-bit values hashed on their low bits; counts distinct values.
class THash1 {
public:
  // 2^Bits slots; Bits from 0 to 30 (ERangeError otherwise).
  explicit THash1(int Bits);
  ~THash1();
  THash1(const THash1&) = delete;
  THash1& operator=(const THash1&) = delete;

  // True when Value was not in the set yet.
  bool Insert(uint32_t Value);
  int32_t Count() const { return count_; }
  int Bits() const { return bits_; }
  uint32_t SlotCount() const { return slotCount_; }

private:
  enum : uint8_t { slotEmpty = 0, slotValue = 1, slotChain = 2 };

  int bits_;
  uint32_t slotCount_;
  // A slot in state 1 holds its value; in state 2 the index of its chain.
  std::vector<uint32_t> slots_;
  std::vector<uint8_t> states_;
  std::vector<std::vector<uint32_t>> chains_;
  int32_t count_ = 0;
};

// Length of the run of set bits starting at the lowest set bit (0 for 0).
int MaskBitCount(uint32_t Mask);
// Bits needed to index N colours: ceil(log2 N); -1 for N <= 0.
int BitsForColors(int32_t N);
// Bytes of a device-independent bitmap row, padded to 32 bits.
int64_t DibRowSize(int32_t Width, int32_t BitCount);
int PixelFormatBits(TPixelFormat Format);
void ReverseBits32(uint32_t& V);
void ReverseBits8(uint8_t& B);
// (2^BitsPerSample)^SamplesPerPixel wrapped to 32 bits; 1 when SamplesPerPixel <= 0.
// A depth outside 0..31 has no 32-bit power of two and counts as 0.
uint32_t ColorCountForDepth(int BitsPerSample, int SamplesPerPixel);
// Size in bytes of a regular file; -1 when it cannot be opened as one.
int64_t FileSizeByName(const std::string& FileName);

// A given by any two opposite corners, B ordered; shared edges overlap.
bool RectsIntersect(int AX1, int AY1, int AX2, int AY2, int BLeft, int BTop, int BRight, int BBottom);
// 2 when every edge of B lies within A, 1 when B partly lies within A, else 0.
int RectContainment(int ALeft, int ATop, int ARight, int ABottom, int BLeft, int BTop, int BRight,
                    int BBottom);
bool PointInRect(int X, int Y, int Left, int Top, int Right, int Bottom);
