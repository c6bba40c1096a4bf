#include "formats/bmp_rle.h"

#include <algorithm>

namespace {

// The pixel cursor of the decoder: file row and column, kept inside the bitmap.
class TRleCursor {
public:
  TRleCursor(TBitmap& B, const TDibTable& Table, bool TopDown) : b_(B), table_(Table), topDown_(TopDown) {
    SelectRow();
  }
  bool Inside() const { return row_ < b_.Height(); }
  int32_t RowsDone() const { return row_; }
  void Put(uint8_t Index) {
    if (x_ < b_.Width()) {
      uint8_t* p = line_ + 3 * static_cast<int64_t>(x_);
      const TRsRGB& c = table_[Index];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      ++x_;
    }
  }
  // Columns left before the right edge: longer runs are cut there.
  int32_t Room() const { return b_.Width() - x_; }
  void NextLine() { Move(-x_, 1); }
  void Move(int32_t Dx, int32_t Dy) {
    x_ = std::clamp<int64_t>(int64_t{x_} + Dx, 0, b_.Width());
    row_ = static_cast<int32_t>(std::min<int64_t>(int64_t{row_} + Dy, b_.Height()));
    SelectRow();
  }

private:
  void SelectRow() {
    if (Inside()) line_ = b_.ScanLine(topDown_ ? row_ : b_.Height() - 1 - row_);
  }

  TBitmap& b_;
  const TDibTable& table_;
  bool topDown_;
  int32_t row_ = 0, x_ = 0;
  uint8_t* line_ = nullptr;
};

// Index k of a run or literal: RLE4 alternates the high and the low nibble.
inline uint8_t Nibble(uint8_t Byte, int32_t K) { return (K & 1) ? (Byte & 0x0F) : (Byte >> 4); }

void PutLiteral(std::span<const uint8_t> Bytes, int32_t Count, int Bits, TRleCursor& C) {
  int32_t n = std::min(Count, C.Room());
  for (int32_t k = 0; k < n; ++k) {
    size_t at = Bits == 8 ? static_cast<size_t>(k) : static_cast<size_t>(k) / 2;
    if (at >= Bytes.size()) return;
    C.Put(Bits == 8 ? Bytes[at] : Nibble(Bytes[at], k));
  }
}

}  // namespace

void DecodeBmpRle(std::span<const uint8_t> Data, int Bits, const TDibTable& Table, bool TopDown, TBitmap& B,
                  TFilterProgress& G) {
  if (B.Width() <= 0 || B.Height() <= 0) return;
  TRleCursor c(B, Table, TopDown);
  G.PercentPerRow = 100.0 / B.Height();
  size_t i = 0;
  while (i + 2 <= Data.size() && c.Inside()) {
    uint8_t n = Data[i], v = Data[i + 1];
    i += 2;
    if (n > 0) {
      int32_t count = std::min<int32_t>(n, c.Room());
      for (int32_t k = 0; k < count; ++k) c.Put(Bits == 8 ? v : Nibble(v, k));
      continue;
    }
    switch (v) {
      case 0:
        c.NextLine();
        G.RowCounter = c.RowsDone();
        if (ProgressAborted(G)) return;
        break;
      case 1:
        return;
      case 2:
        if (i + 2 > Data.size()) return;
        c.Move(Data[i], Data[i + 1]);
        i += 2;
        break;
      default: {
        size_t bytes = Bits == 8 ? v : (v + 1u) / 2;
        size_t available = std::min(bytes, Data.size() - i);
        PutLiteral(Data.subspan(i, available), v, Bits, c);
        i += bytes + (bytes & 1);
        break;
      }
    }
  }
}

namespace {

// Emits a literal stretch: one or two indices as runs of one, longer ones in absolute mode.
void EmitLiteral(std::span<const uint8_t> Lit, int Bits, std::vector<uint8_t>& Out) {
  size_t n = Lit.size();
  if (n == 0) return;
  if (n <= 2) {
    if (Bits == 8) {
      for (uint8_t i : Lit) Out.insert(Out.end(), {1, i});
    } else {
      uint8_t packed = static_cast<uint8_t>(Lit[0] << 4 | (n == 2 ? Lit[1] : 0));
      Out.insert(Out.end(), {static_cast<uint8_t>(n), packed});
    }
    return;
  }
  Out.insert(Out.end(), {0, static_cast<uint8_t>(n)});
  size_t bytes;
  if (Bits == 8) {
    Out.insert(Out.end(), Lit.begin(), Lit.end());
    bytes = n;
  } else {
    bytes = (n + 1) / 2;
    for (size_t k = 0; k < n; k += 2)
      Out.push_back(static_cast<uint8_t>(Lit[k] << 4 | (k + 1 < n ? Lit[k + 1] : 0)));
  }
  if (bytes & 1) Out.push_back(0);
}

size_t EncodeRow(std::span<const uint8_t> Idx, int Bits, std::vector<uint8_t>& Out) {
  size_t before = Out.size();
  size_t n = Idx.size(), start = 0, i = 0;
  while (i < n) {
    if (i + 1 < n && Idx[i] == Idx[i + 1]) {
      EmitLiteral(Idx.subspan(start, i - start), Bits, Out);
      size_t j = i;
      while (j < n && Idx[j] == Idx[i] && j - i < 255) ++j;
      uint8_t value = Bits == 8 ? Idx[i] : static_cast<uint8_t>(Idx[i] << 4 | Idx[i]);
      Out.insert(Out.end(), {static_cast<uint8_t>(j - i), value});
      i = start = j;
      continue;
    }
    ++i;
    if (i - start == 255) {
      EmitLiteral(Idx.subspan(start, i - start), Bits, Out);
      start = i;
    }
  }
  EmitLiteral(Idx.subspan(start, n - start), Bits, Out);
  Out.insert(Out.end(), {0, 0});
  return Out.size() - before;
}

}  // namespace

size_t EncodeRle8Row(std::span<const uint8_t> Indices, std::vector<uint8_t>& Out) { return EncodeRow(Indices, 8, Out); }
size_t EncodeRle4Row(std::span<const uint8_t> Indices, std::vector<uint8_t>& Out) { return EncodeRow(Indices, 4, Out); }
