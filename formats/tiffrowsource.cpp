/*
 * Hands out the rows of one strip or tile, whatever its coding. The constructor prepares the
 * block's bytes, and each Next decodes one row from where the last stopped, a position kept in
 * bytes or, for Group 3 and 4, in bits. LZW state travels in a buffer passed to the decoder and
 * back, so Finish has to follow the last row.
 */
#include "formats/tiffrowsource.h"

#include <algorithm>
#include <cstring>

#include "formats/ccitt.h"
#include "formats/packbits.h"
#include "imaging/base/rsutils.h"

// V is kept by reference and must outlive this object.
TTiffRowSource::TTiffRowSource(const TTiffVars& V, std::vector<uint8_t> Strip, int32_t Width, int64_t RowBytes,
                               TTiffLzwDecodeProc Lzw)
    : v_(V), strip_(std::move(Strip)), width_(Width), rowBytes_(RowBytes), lzw_(Lzw) {
  if (v_.Compression == kTiffGroup3 || v_.Compression == kTiffGroup4)
    reference_.assign(static_cast<size_t>(rowBytes_), 0xFF);
  // The fax decoders read either bit order themselves; other data is turned round here.
  if (v_.FillOrder == 2 && !IsTiffFaxCompression(v_.Compression))
    for (uint8_t& b : strip_) ReverseBits8(b);
}

bool TTiffRowSource::Next(uint8_t* Row) {
  const std::span<const uint8_t> data(strip_);
  const int width = width_;
  const int fillOrder = static_cast<int>(v_.FillOrder);
  const size_t rowBytes = static_cast<size_t>(rowBytes_);
  switch (v_.Compression) {
    case kTiffNoCompression:
      // bytePos_ moves only by rows that fit, so the subtraction cannot wrap.
      if (strip_.size() - bytePos_ < rowBytes) return false;
      std::memcpy(Row, strip_.data() + bytePos_, rowBytes);
      bytePos_ += rowBytes;
      return true;
    case kTiffModifiedHuffman:
      if (bytePos_ >= strip_.size()) return false;
      bytePos_ += static_cast<size_t>(CcittDecodeMHRow(Row, data.subspan(bytePos_), width, fillOrder));
      return true;
    case kTiffGroup3:
    case kTiffGroup4:
      if (bitPos_ >= static_cast<int64_t>(strip_.size()) * 8) return false;
      // Group 4 is always two-dimensional, Group 3 only when its options say so.
      if (v_.Compression == kTiffGroup3 && !(v_.T4Options & kTiffT4TwoDimensional))
        bitPos_ = CcittDecode1DRow(Row, data, width, fillOrder, bitPos_);
      else
        bitPos_ = CcittDecode2DRow(Row, data, width, fillOrder, bitPos_, reference_.data());
      return true;
    case kTiffPackBits: {
      if (bytePos_ >= strip_.size()) return false;
      const size_t produced = PackBitsDecodeRow(data, bytePos_, std::span(Row, rowBytes));
      // Row may still hold the previous row, so the part not produced is cleared.
      std::memset(Row + produced, 0, rowBytes - produced);
      return true;
    }
    case kTiffLzw: {
      lzwBuffer_ = lzw_(data, rowBytes_, std::move(lzwBuffer_));
      if (lzwBuffer_.empty()) return false;
      const size_t got = std::min(lzwBuffer_.size(), rowBytes);
      std::memcpy(Row, lzwBuffer_.data(), got);
      std::memset(Row + got, 0, rowBytes - got);
      return true;
    }
    default: return false;
  }
}

void TTiffRowSource::Finish() {
  // Empty data with a row size of 0 is the closing call.
  if (v_.Compression == kTiffLzw) lzwBuffer_ = lzw_({}, 0, std::move(lzwBuffer_));
}
