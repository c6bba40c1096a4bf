#pragma once
// Collecting the entries of one little-endian TIFF directory while its data
// is written: values that do not fit in an entry go to the stream at once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/tiffdirectory.h"

class TStream;

class TTiffIfdWriter {
public:
  explicit TTiffIfdWriter(TStream& S) : s_(S) {}

  void AddShorts(uint16_t Tag, std::span<const uint16_t> Values);
  void AddShort(uint16_t Tag, uint16_t Value) { AddShorts(Tag, std::span(&Value, 1)); }
  void AddLong(uint16_t Tag, uint32_t Value);
  void AddRational(uint16_t Tag, uint32_t Numerator, uint32_t Denominator);
  // The text and its NUL.
  void AddAscii(uint16_t Tag, const std::string& Text);

  // Writes the directory, entries in ascending tag order, at the stream's
  // position moved to an even offset; returns that offset.
  uint32_t Write(uint32_t NextIfd);

private:
  void Add(uint16_t Tag, uint16_t Type, uint32_t Count, std::span<const uint8_t> Bytes);

  TStream& s_;
  std::vector<TTiffEntry> entries_;
};

// The stream's position, moved to an even offset with a zero byte when odd.
uint32_t AlignTiffPosition(TStream& S);
// A stream position as a TIFF offset; raises EInvalidGraphic beyond 32 bits.
uint32_t TiffOffset(int64_t Position);
