/*
 * Holds the byte buffer and value set behind the imaging code, plus stateless arithmetic on masks,
 * depths, row sizes and rectangles. The buffer tracks used size apart from capacity, and both
 * setting a size and appending from a stream go through the same resize rule. The set picks a slot
 * from a value's low bits and starts a chain only when two different values meet there.
 */
#include "imaging/base/rsutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/exceptions.h"

TRsByteArray::TRsByteArray() { Reallocate(step_); }

void TRsByteArray::Reallocate(int32_t newCapacity) {
  std::unique_ptr<uint8_t[]> fresh;
  try {
    fresh = std::make_unique<uint8_t[]>(static_cast<size_t>(newCapacity));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  if (data_) std::memcpy(fresh.get(), data_.get(), static_cast<size_t>(std::min(size_, newCapacity)));
  data_ = std::move(fresh);
  capacity_ = newCapacity;
}

void TRsByteArray::SetSize(int32_t N) {
  if (N < 0) throw ERangeError(SysConst::SRangeError);
  bool grows = N > capacity_;
  // The spare step stops small size changes from reallocating. Size 5000 gives capacity 9096;
  // sizes 5000 to 9096 then keep that block, while 4999 leaves more than 4096 spare and
  // reallocates.
  bool shrinksFar = capacity_ - N > step_;
  if (grows || shrinksFar) {
    if (N > std::numeric_limits<int32_t>::max() - step_) throw EOutOfMemory();
    Reallocate(N + step_);
  }
  size_ = N;
}

void TRsByteArray::AppendFromStream(TStream& Stream, int32_t Count) {
  if (Count <= 0) return;
  if (size_ > std::numeric_limits<int32_t>::max() - Count) throw EOutOfMemory();
  int32_t oldSize = size_;
  SetSize(oldSize + Count);
  int64_t got = 0;
  while (got < Count) {
    // A stream may return less than asked, so reading goes on until Count is reached or a read
    // yields nothing.
    int64_t n = Stream.Read(data_.get() + oldSize + got, Count - got);
    if (n <= 0) break;
    got += n;
  }
  size_ = oldSize + static_cast<int32_t>(got);
}

THash1::THash1(int Bits) : bits_(Bits) {
  if (Bits < 0 || Bits > 30) throw ERangeError(SysConst::SRangeError);
  slotCount_ = uint32_t{1} << Bits;
  slots_.assign(slotCount_, 0);
  states_.assign(slotCount_, slotEmpty);
}

THash1::~THash1() = default;

bool THash1::Insert(uint32_t Value) {
  uint32_t slot = Value & (slotCount_ - 1);
  switch (states_[slot]) {
    case slotEmpty:
      slots_[slot] = Value;
      states_[slot] = slotValue;
      break;
    case slotValue:
      if (slots_[slot] == Value) return false;
      // The slot's meaning changes here from a value to a chain index. With 4 bits, 0x12 and 0x32
      // both fall in slot 2 and end up in one chain.
      chains_.push_back({slots_[slot], Value});
      slots_[slot] = static_cast<uint32_t>(chains_.size() - 1);
      states_[slot] = slotChain;
      break;
    default: {
      auto& chain = chains_[slots_[slot]];
      if (std::find(chain.begin(), chain.end(), Value) != chain.end()) return false;
      chain.push_back(Value);
    }
  }
  ++count_;
  return true;
}

int MaskBitCount(uint32_t Mask) {
  if (Mask == 0) return 0;
  // Zero is handled above because its 32 trailing zeros would make the shift undefined. Mask 0x7E0
  // shifts by 5 to 0x3F, giving 6.
  return std::countr_one(Mask >> std::countr_zero(Mask));
}

int BitsForColors(int32_t N) {
  if (N <= 0) return -1;
  auto n = static_cast<uint32_t>(N);
  int highest = std::bit_width(n) - 1;
  // 256 colours give 8, 257 give 9 and a single colour gives 0.
  return std::has_single_bit(n) ? highest : highest + 1;
}

int64_t DibRowSize(int32_t Width, int32_t BitCount) {
  // Ten pixels of 24 bits are 240 bits, which round up to 8 words, or 32 bytes.
  return (int64_t{Width} * BitCount + 31) / 32 * 4;
}

int PixelFormatBits(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit: return 15;
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

void ReverseBits32(uint32_t& V) {
  uint32_t r = 0;
  for (int i = 0; i < 32; ++i) r |= ((V >> i) & 1u) << (31 - i);
  V = r;
}

void ReverseBits8(uint8_t& B) {
  uint32_t v = B;
  // The byte's reversed bits land in the top 8 of 32, so 0x01 becomes 0x80.
  ReverseBits32(v);
  B = static_cast<uint8_t>(v >> 24);
}

uint32_t ColorCountForDepth(int BitsPerSample, int SamplesPerPixel) {
  uint32_t base = (BitsPerSample < 0 || BitsPerSample >= 32) ? 0 : uint32_t{1} << BitsPerSample;
  uint32_t count = 1;
  for (int i = 0; i < SamplesPerPixel; ++i) count *= base;
  return count;
}

int64_t FileSizeByName(const std::string& FileName) {
  // Non-blocking so that a FIFO cannot stall the caller.
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // Directories can be opened for reading too; the mode check turns them into -1.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return ok ? static_cast<int64_t>(st.st_size) : -1;
}

bool RectsIntersect(int AX1, int AY1, int AX2, int AY2, int BLeft, int BTop, int BRight, int BBottom) {
  return std::max(std::min(AX1, AX2), BLeft) <= std::min(std::max(AX1, AX2), BRight) &&
         std::max(std::min(AY1, AY2), BTop) <= std::min(std::max(AY1, AY2), BBottom);
}

int RectContainment(int ALeft, int ATop, int ARight, int ABottom, int BLeft, int BTop, int BRight,
                    int BBottom) {
  bool l = ALeft <= BLeft && BLeft <= ARight;
  bool r = ALeft <= BRight && BRight <= ARight;
  bool t = ATop <= BTop && BTop <= ABottom;
  bool u = ATop <= BBottom && BBottom <= ABottom;
  if (l && r && t && u) return 2;
  // True when at least one vertical and one horizontal edge of B fall within A's ranges, all four
  // having returned 2 already.
  if ((l != r && (t || u)) || ((l || r) && t != u)) return 1;
  return 0;
}

bool PointInRect(int X, int Y, int Left, int Top, int Right, int Bottom) {
  return Left <= X && X <= Right && Top <= Y && Y <= Bottom;
}
