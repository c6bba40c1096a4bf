#pragma once
// PackBits run-length coding, as TIFF compression 32773 stores it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Decodes from Data at Pos (advanced past what was used) until Row is full or
// the data ends; returns the bytes produced. A run that overshoots the row is
// cut at the row end; the rest of it is dropped.
size_t PackBitsDecodeRow(std::span<const uint8_t> Data, size_t& Pos, std::span<uint8_t> Row);

// Appends Row coded: runs of 4 to 128 equal bytes as repeats, everything else
// as literal stretches of up to 128 bytes.
void PackBitsEncodeRow(std::span<const uint8_t> Row, std::vector<uint8_t>& Out);
