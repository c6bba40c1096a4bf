#pragma once
// Motion-JPEG frames often leave out their Huffman tables and rely on the
// standard ones of the JPEG standard; a decoder needs them in the data.

#include <cstdint>
#include <span>
#include <vector>

// Whether the JPEG data define a Huffman table before the scan starts.
bool JpegHasHuffmanTables(std::span<const uint8_t> Data);
// The data with a segment of the four standard tables put in after the
// start-of-image marker; data that do not start with one are returned unchanged.
std::vector<uint8_t> WithStandardHuffmanTables(std::span<const uint8_t> Data);
