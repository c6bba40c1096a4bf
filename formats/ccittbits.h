#pragma once
// Bit-level access for the fax coders: a reader that never looks outside its
// data (bits past the end read as zeros) and a writer that appends codes to a
// stream through a small buffer.

#include <array>
#include <cstdint>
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
    next_ = pos_ >> 3;
    acc_ = 0;
    avail_ = 0;
    Refill();
    const int within = static_cast<int>(pos_ & 7);
    acc_ <<= within;
    avail_ -= within;
  }

  // The next Count bits (1..32), right-aligned.
  uint32_t Peek(int Count) {
    if (avail_ < Count) Refill();
    return static_cast<uint32_t>(acc_ >> (64 - Count));
  }
  // Count is at most 32.
  void Skip(int Count) {
    if (avail_ < Count) Refill();
    acc_ <<= Count;
    avail_ -= Count;
    pos_ += Count;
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

  // Tops the window up to at least 57 bits.
  void Refill() {
    while (avail_ <= 56) {
      uint8_t b = next_ < size_ ? data_[next_] : 0;
      if (reverse_) b = kReversed[b];
      acc_ |= static_cast<uint64_t>(b) << (56 - avail_);
      avail_ += 8;
      ++next_;
    }
  }

  const uint8_t* data_;
  int64_t size_;
  bool reverse_;
  int64_t pos_ = 0;   // bits consumed from the data's start
  int64_t next_ = 0;  // next byte to load
  uint64_t acc_ = 0;  // the window, next bit at the top
  int avail_ = 0;     // bits in the window
};

// Codes most significant bit first. The caller's unfinished byte (left-aligned,
// 0..7 bits) comes in and goes out through Finish; Flush writes what is buffered.
class TCcittBitWriter {
public:
  TCcittBitWriter(TStream& Stream, int PendingBits, uint8_t PendingByte)
      : stream_(Stream), acc_(PendingBits > 0 ? PendingByte >> (8 - PendingBits) : 0),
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
