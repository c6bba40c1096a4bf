#pragma once
// Bit-level access for the fax coders: a reader that never looks outside its
// data (bits past the end read as zeros) and a writer that appends codes to a
// stream through a small buffer.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/core/streams.h"

class TCcittBitReader {
public:
  // FillOrder 2 stores each byte's bits least significant first.
  TCcittBitReader(std::span<const uint8_t> Data, int FillOrder, int64_t BitPos)
      : data_(Data.data()), size_(static_cast<int64_t>(Data.size())), reverse_(FillOrder == 2) {
    SeekTo(BitPos);
  }

  void SeekTo(int64_t BitPos) {
    pos_ = BitPos < 0 ? 0 : BitPos;
    count_ = 0;
  }
  // The next Count bits (1..32), right-aligned. The bits come from a window
  // held in a register, loaded again only when it runs short.
  uint32_t Peek(int Count) {
    if (count_ < Count) Load();
    return static_cast<uint32_t>(window_ >> (64 - Count));
  }
  void Skip(int Count) {
    pos_ += Count;
    if (Count < count_) {
      window_ <<= Count;
      count_ -= Count;
    } else {
      count_ = 0;
    }
  }
  int64_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_ * 8; }
  int64_t BitSize() const { return size_ * 8; }

private:
  static constexpr std::array<uint8_t, 256> kReversed = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v)
      for (int b = 0; b < 8; ++b)
        if (v & (1 << b)) t[v] |= static_cast<uint8_t>(0x80 >> b);
    return t;
  }();

  // At least 57 bits from the position, the next bit at the top.
  void Load() {
    const int64_t first = pos_ >> 3;
    uint64_t w = 0;
    if (!reverse_ && first + 8 <= size_) {
      std::memcpy(&w, data_ + first, 8);
      if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    } else {
      for (int64_t i = first; i < first + 8; ++i) {
        const uint8_t b = i < size_ ? data_[i] : 0;
        w = (w << 8) | (reverse_ ? kReversed[b] : b);
      }
    }
    window_ = w << (pos_ & 7);
    count_ = 64 - static_cast<int>(pos_ & 7);
  }

  const uint8_t* data_;
  int64_t size_;
  bool reverse_;
  int64_t pos_ = 0;      // bits consumed from the data's start
  uint64_t window_ = 0;  // the bits from pos_ on, the first at the top
  int count_ = 0;        // how many of them are loaded
};

// Codes most significant bit first. The caller's unfinished byte (left-aligned,
// 0..7 bits) comes in and goes out through Finish; Flush writes what is buffered.
class TCcittBitWriter {
public:
  TCcittBitWriter(TStream& Stream, int PendingBits, uint8_t PendingByte)
      : stream_(Stream),
        acc_(PendingBits > 0 ? PendingByte >> (8 - PendingBits) : 0),
        bits_(PendingBits > 0 ? PendingBits : 0) {}

  // Length up to 24 bits.
  void Put(uint32_t Bits, int Length) {
    acc_ = (acc_ << Length) | Bits;
    bits_ += Length;
    while (bits_ >= 8) {
      bits_ -= 8;
      buffer_[used_++] = static_cast<uint8_t>(acc_ >> bits_);
      if (used_ == buffer_.size()) Flush();
    }
  }
  void PadToByte() {
    if (bits_ > 0) Put(0, 8 - bits_);
  }
  // Writes the whole bytes and hands back the unfinished one.
  void Finish(int& PendingBits, uint8_t& PendingByte) {
    Flush();
    PendingBits = bits_;
    PendingByte = bits_ > 0 ? static_cast<uint8_t>(acc_ << (8 - bits_)) : 0;
  }
  void Flush() {
    stream_.WriteBuffer(buffer_.data(), static_cast<int64_t>(used_));
    used_ = 0;
  }

private:
  TStream& stream_;
  uint64_t acc_;  // the low bits_ bits are pending
  int bits_;
  std::array<uint8_t, 4096> buffer_;
  size_t used_ = 0;
};
