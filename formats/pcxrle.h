#pragma once
// PCX run-length coding: a byte with the top two bits set carries a count
// (its low 6 bits) for the byte after it; any other byte stands for itself.

#include <cstdint>
#include <span>
#include <vector>

// Decodes plane lines one after the other from a buffered block. A run may
// reach past the end of a line; its remainder opens the next line.
class TPcxLineDecoder {
public:
  TPcxLineDecoder(std::span<const uint8_t> Data, bool Coded) : data_(Data), coded_(Coded) {}
  // Fills Line; false when the data ended first (the rest of Line is zero).
  bool Decode(std::span<uint8_t> Line);

private:
  std::span<const uint8_t> data_;
  bool coded_;
  size_t pos_ = 0;
  uint32_t runCount_ = 0;
  uint8_t runValue_ = 0;
};

// Appends the coding of Line: runs of up to 63 equal bytes, and single bytes
// of 192 or more, as (192 + count, byte) pairs.
void PcxEncodeLine(std::span<const uint8_t> Line, std::vector<uint8_t>& Out);
