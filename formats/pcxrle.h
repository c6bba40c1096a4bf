#pragma once
// PCX run-length coding: a byte with the top two bits set carries a count
// (its low 6 bits) for the byte after it; any other byte stands for itself.

#include <cstdint>
#include <span>
#include <vector>

class TStream;

// Decodes plane lines one after the other from the next Size bytes of a
// stream, read through a buffer of a fixed size so that memory does not grow
// with the file. A run may reach past the end of a line; its remainder opens
// the next line.
class TPcxLineDecoder {
public:
  TPcxLineDecoder(TStream& Stream, int64_t Size, bool Coded);
  // Fills Line; false when the data ended first (the rest of Line is zero).
  bool Decode(std::span<uint8_t> Line);

private:
  // False when the data is used up.
  bool Refill();
  bool NextByte(uint8_t& Byte) {
    if (pos_ == end_ && !Refill()) return false;
    Byte = buffer_[pos_++];
    return true;
  }

  TStream& stream_;
  int64_t left_;  // bytes of the block not yet read from the stream
  bool coded_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, end_ = 0;
  uint32_t runCount_ = 0;
  uint8_t runValue_ = 0;
};

// Appends the coding of Line: runs of up to 63 equal bytes, and single bytes
// of 192 or more, as (192 + count, byte) pairs.
void PcxEncodeLine(std::span<const uint8_t> Line, std::vector<uint8_t>& Out);
