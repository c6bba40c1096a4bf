/*
 * Checks the coders by a round trip: the input is decoded to rows, these are encoded, and the
 * result must decode to the same rows. One TFuzzCoding value picks the decoder and its matching
 * encoder, so both switches must cover each coding. A mismatch traps, which the fuzzer records as
 * a crash.
 */
#pragma once
// Shared by the fax decoder fuzz targets. An input is two bytes of row width
// (1..4096), a flags byte (bit 0: fill order 2, bit 1: two-dimensional Group
// 3), then the coded data. Rows decoded from it are coded again and must
// decode to themselves.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/ccitt.h"
#include "platform/core/streams.h"

enum class TFuzzCoding { MH, G3, G3TwoD, G4 };

struct TCcittFuzzInput {
  int32_t Width = 0;
  int FillOrder = 1;
  bool TwoD = false;
  std::vector<uint8_t> Data;  // its own exactly sized block
};

// Three bytes are enough: Data is then empty and no rows are decoded.
inline bool ParseCcittFuzzInput(const uint8_t* data, size_t size, TCcittFuzzInput& in) {
  if (size < 3) return false;
  // Low byte first: FF FF is 65535, whose remainder 4095 gives 4096; 00 10 is 4096 and gives 1.
  in.Width = (data[0] | (data[1] << 8)) % 4096 + 1;
  in.FillOrder = data[2] & 1 ? 2 : 1;
  in.TwoD = data[2] & 2;
  in.Data.assign(data + 3, data + size);
  return true;
}

using TFuzzRows = std::vector<std::vector<uint8_t>>;

inline TFuzzRows DecodeFuzzRows(TFuzzCoding coding, std::span<const uint8_t> data, int32_t width, int fillOrder,
                                int rows) {
  // Rounded up to whole bytes: width 10 takes 2 bytes and leaves 6 unused bits, which the mask
  // 0xFF >> 2 checks below.
  const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
  TFuzzRows out;
  // The row above the first counts as all white. This loop does not change it afterwards.
  std::vector<uint8_t> ref(rowBytes, 0xFF);
  int64_t bitPos = 0, bytePos = 0;
  for (int y = 0; y < rows; ++y) {
    std::vector<uint8_t> row(rowBytes);
    switch (coding) {
      case TFuzzCoding::MH:
        if (bytePos >= static_cast<int64_t>(data.size())) return out;
        // MH positions count whole bytes, while the other codings count bits, as their rows may
        // end inside a byte.
        bytePos += CcittDecodeMHRow(row.data(), data.subspan(static_cast<size_t>(bytePos)), width, fillOrder);
        break;
      case TFuzzCoding::G3:
        if (bitPos >= static_cast<int64_t>(data.size()) * 8) return out;
        bitPos = CcittDecode1DRow(row.data(), data, width, fillOrder, bitPos);
        break;
      case TFuzzCoding::G3TwoD:
      case TFuzzCoding::G4:
        if (bitPos >= static_cast<int64_t>(data.size()) * 8) return out;
        bitPos = CcittDecode2DRow(row.data(), data, width, fillOrder, bitPos, ref.data());
        break;
    }
    // Decoded rows hold white as 1; nothing may be set past the width.
    if (width % 8 && (row.back() & (0xFF >> (width % 8)))) __builtin_trap();
    out.push_back(std::move(row));
  }
  return out;
}

inline std::vector<uint8_t> EncodeFuzzRows(TFuzzCoding coding, const TFuzzRows& decoded, int32_t width) {
  TMemoryStream s;
  int pendingBits = 0;
  uint8_t pendingByte = 0;
  const uint8_t* ref = nullptr;
  TFuzzRows rows;  // the encoders code white as 0
  // All rows are built before any is coded, so their buffers stay in place should an encoder keep
  // ref on the previous row.
  for (const auto& d : decoded) {
    rows.emplace_back(d.size());
    // The unused bits past the width, 0 after decoding, become 1 here, so the encoders must heed
    // the width.
    for (size_t i = 0; i < d.size(); ++i) rows.back()[i] = static_cast<uint8_t>(~d[i]);
  }
  for (const auto& row : rows) {
    switch (coding) {
      case TFuzzCoding::MH: CcittEncodeMHRow(row.data(), width, s); break;
      case TFuzzCoding::G3: CcittEncode1DRow(row.data(), width, s, pendingBits, pendingByte); break;
      case TFuzzCoding::G3TwoD: CcittEncodeG3Row(row.data(), width, s, ref, pendingBits, pendingByte); break;
      case TFuzzCoding::G4: CcittEncodeG4Row(row.data(), width, s, ref, pendingBits, pendingByte); break;
    }
  }
  // The call with no row closes the stream and must come last. MH carries no pending bits between
  // rows and needs none.
  switch (coding) {
    case TFuzzCoding::MH: break;
    case TFuzzCoding::G3: CcittEncode1DRow(nullptr, 0, s, pendingBits, pendingByte); break;
    case TFuzzCoding::G3TwoD: CcittEncodeG3Row(nullptr, 0, s, ref, pendingBits, pendingByte); break;
    case TFuzzCoding::G4: CcittEncodeG4Row(nullptr, 0, s, ref, pendingBits, pendingByte); break;
  }
  return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

inline int RunCcittFuzzInput(TFuzzCoding twoD, TFuzzCoding oneD, const uint8_t* data, size_t size) {
  TCcittFuzzInput in;
  if (!ParseCcittFuzzInput(data, size, in)) return 0;
  const TFuzzCoding coding = in.TwoD ? twoD : oneD;
  constexpr int kRows = 64;
  const TFuzzRows rows = DecodeFuzzRows(coding, in.Data, in.Width, in.FillOrder, kRows);
  const std::vector<uint8_t> coded = EncodeFuzzRows(coding, rows, in.Width);
  // Asking for exactly the decoded number of rows keeps the closing code from being read as
  // another row. Fill order 1 is fixed, because the encoders are not given the input's order.
  if (DecodeFuzzRows(coding, coded, in.Width, 1, static_cast<int>(rows.size())) != rows) __builtin_trap();
  return 0;
}
