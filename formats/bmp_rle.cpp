#include "formats/bmp_rle.h"

#include <algorithm>

#include "formats/palettedrow.h"
#include "platform/core/streams.h"

namespace {

// The pixel cursor of the decoder: file row and column, kept inside the bitmap.
class TRleCursor {
public:
  TRleCursor(TBitmap& B, bool TopDown) : b_(B), topDown_(TopDown) { SelectRow(); }
  bool Inside() const { return row_ < b_.Height(); }
  int32_t RowsDone() const { return row_; }
  // Columns left before the right edge: longer runs are cut there.
  int32_t Room() const { return b_.Width() - x_; }
  // The next Count (at most Room()) pixels, to be written by the caller.
  uint8_t* Take(int32_t Count) {
    uint8_t* p = line_ + 3 * static_cast<int64_t>(x_);
    x_ += Count;
    return p;
  }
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
  bool topDown_;
  int32_t row_ = 0, x_ = 0;
  uint8_t* line_ = nullptr;
};

// The coded data, read from the stream through a window of a fixed size, so
// memory does not grow with the file. No code needs more than 2 + 256 bytes
// at once.
class TRleInput {
public:
  TRleInput(TStream& S, int64_t Size) : s_(S), left_(std::max<int64_t>(Size, 0)), window_(64 * 1024) {}

  // Makes up to Count bytes available at Data(); fewer only where the data ends.
  size_t Ensure(size_t Count) {
    if (end_ - pos_ < Count && left_ > 0) {
      std::copy(window_.begin() + static_cast<ptrdiff_t>(pos_), window_.begin() + static_cast<ptrdiff_t>(end_),
                window_.begin());
      end_ -= pos_;
      pos_ = 0;
      const int64_t room = static_cast<int64_t>(window_.size() - end_);
      const int64_t got = s_.Read(window_.data() + end_, std::min(left_, room));
      // A stream that ends early ends the data.
      left_ = got > 0 ? left_ - got : 0;
      end_ += static_cast<size_t>(std::max<int64_t>(got, 0));
    }
    return std::min(Count, end_ - pos_);
  }
  const uint8_t* Data() const { return window_.data() + pos_; }
  void Skip(size_t Count) { pos_ += std::min(Count, end_ - pos_); }

private:
  TStream& s_;
  int64_t left_;
  std::vector<uint8_t> window_;
  size_t pos_ = 0, end_ = 0;
};


// Index k of a run or literal: RLE4 alternates the high and the low nibble.
inline uint8_t Nibble(uint8_t Byte, int32_t K) { return (K & 1) ? (Byte & 0x0F) : (Byte >> 4); }

void PutRun(uint8_t Value, int32_t Count, int Bits, const TDibTable& Table, const TPaletteRow& Palette,
            TRleCursor& C) {
  const int32_t n = std::min(Count, C.Room());
  uint8_t* p = C.Take(n);
  if (Bits == 8) {
    Palette.Fill(Value, p, n);
    return;
  }
  const TRsRGB &even = Table[Nibble(Value, 0)], &odd = Table[Nibble(Value, 1)];
  for (int32_t k = 0; k < n; ++k, p += 3) PutTriple(p, (k & 1) ? odd : even);
}

// Bytes holds what the data has of the literal: a short one gives fewer pixels.
void PutLiteral(std::span<const uint8_t> Bytes, int32_t Count, int Bits, const TDibTable& Table,
                const TPaletteRow& Palette, TRleCursor& C) {
  const int64_t held = Bits == 8 ? static_cast<int64_t>(Bytes.size()) : 2 * static_cast<int64_t>(Bytes.size());
  const auto n = static_cast<int32_t>(std::min<int64_t>({Count, C.Room(), held}));
  uint8_t* p = C.Take(n);
  if (Bits == 8) {
    Palette.Expand(Bytes.data(), p, n);
    return;
  }
  for (int32_t k = 0; k < n; ++k, p += 3) PutTriple(p, Table[Nibble(Bytes[static_cast<size_t>(k) / 2], k)]);
}

}  // namespace

void DecodeBmpRle(TStream& S, int64_t Size, int Bits, const TDibTable& Table, bool TopDown, TBitmap& B,
                  TFilterProgress& G) {
  if (B.Width() <= 0 || B.Height() <= 0) return;
  TRleCursor c(B, TopDown);
  TRleInput in(S, Size);
  const TPaletteRow palette(Table);
  G.PercentPerRow = 100.0 / B.Height();
  while (c.Inside() && in.Ensure(2) == 2) {
    const uint8_t n = in.Data()[0], v = in.Data()[1];
    in.Skip(2);
    if (n > 0) {
      PutRun(v, n, Bits, Table, palette, c);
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
        if (in.Ensure(2) < 2) return;
        c.Move(in.Data()[0], in.Data()[1]);
        in.Skip(2);
        break;
      default: {
        const size_t bytes = Bits == 8 ? v : (v + 1u) / 2;
        const size_t padded = bytes + (bytes & 1);
        const size_t held = in.Ensure(padded);
        PutLiteral(std::span(in.Data(), std::min(bytes, held)), v, Bits, Table, palette, c);
        in.Skip(padded);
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
