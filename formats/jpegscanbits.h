#pragma once
// The bytes of a JPEG file and the entropy-coded bits of its scans, for the
// DC reader of thumbnails. A segment's bits (up to the next marker) are
// copied without the zero bytes stuffed after 0xFF into a bounded buffer
// first, so that a decoding loop refills its bit register eight bytes at a
// time with no test per byte, and keeps that register in its locals.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

class TStream;

// Bytes of the stream through a bounded buffer.
class TByteSource {
public:
  explicit TByteSource(TStream& stream);

  bool Next(uint8_t& b) {
    if (at_ == end_ && !Fill()) return false;
    b = buffer_[at_++];
    return true;
  }
  bool Peek(uint8_t& b) {
    if (at_ == end_ && !Fill()) return false;
    b = buffer_[at_];
    return true;
  }
  bool Read(uint8_t* out, size_t count);
  bool Skip(size_t count);
  // Copies the bytes before the next 0xFF, at most Limit, from what the
  // buffer holds (filling it when empty); returns how many.
  size_t CopyBeforeFF(uint8_t* out, size_t limit);

private:
  bool Fill();

  TStream& stream_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0, end_ = 0;
};

// The bit register: Count bits, the next at the top.
struct TBitState {
  uint64_t bits = 0;
  int count = 0;
  const uint8_t* at = nullptr;   // the next byte to load
  const uint8_t* end = nullptr;  // the end of the loaded bytes
};

// The entropy-coded segments of one scan. Its calls take the caller's
// register by value, so that the register never needs an address.
class TScanSegments {
public:
  explicit TScanSegments(TByteSource& source);

  // The register before the scan's first bit.
  TBitState Start();
  // Refills when fewer than eight bytes are loaded: loads more of the
  // segment, and past its end feeds zero bits, counting them.
  TBitState More(TBitState s);
  // True when bits fed as padding were taken: the data ended too early.
  bool Overrun(const TBitState& s) const { return s.end == s.at && s.count < 8 * padding_; }
  // At a restart interval's end: at most the fill bits of a byte are left,
  // then the expected RST marker. The register for the next interval.
  std::optional<TBitState> Restart(TBitState s, int expected);

private:
  void LoadMore(TBitState& s);

  TByteSource& source_;
  std::vector<uint8_t> clean_;
  bool finished_ = false;  // the segment's last byte is loaded
  int marker_ = -1;        // the marker that ended it; -1 for the data's end
  int64_t padding_ = 0;    // zero bytes fed past the segment's end
};

inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}

// Brings the register to at least 56 bits. Whole bytes move in; the bits of
// a partly taken byte below them are the ones the next load puts there again.
[[gnu::always_inline]] inline void Refill(TBitState& s, TScanSegments& segments) {
  if (s.end - s.at >= 8) [[likely]] {
    s.bits |= LoadBigEndian64(s.at) >> s.count;
    s.at += (63 - s.count) >> 3;
    s.count |= 56;
    return;
  }
  s = segments.More(s);
}

inline uint32_t PeekBits(const TBitState& s, int n) { return static_cast<uint32_t>(s.bits >> (64 - n)); }
inline void TakeBits(TBitState& s, int n) {
  s.bits <<= n;
  s.count -= n;
}
inline uint32_t GetBits(TBitState& s, int n) {
  const uint32_t v = PeekBits(s, n);
  TakeBits(s, n);
  return v;
}
