#include "formats/jpegeighth.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <vector>

#include "imaging/base/pixelmath.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

// Bytes of the stream through a bounded buffer.
class TByteSource {
public:
  explicit TByteSource(TStream& stream) : stream_(stream), buffer_(size_t{1} << 16) {}

  bool Next(uint8_t& b) {
    if (at_ == end_ && !Fill()) return false;
    b = buffer_[at_++];
    return true;
  }
  bool Peek(uint8_t& b) {
    if (at_ == end_ && !Fill()) return false;
    b = buffer_[at_];
    return true;
  }
  bool Read(uint8_t* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!Next(out[i])) return false;
    return true;
  }
  bool Skip(size_t count) {
    while (count > 0) {
      if (at_ == end_ && !Fill()) return false;
      const size_t step = std::min(count, end_ - at_);
      at_ += step;
      count -= step;
    }
    return true;
  }

private:
  bool Fill() {
    const int64_t got = stream_.Read(buffer_.data(), static_cast<int64_t>(buffer_.size()));
    if (got <= 0) return false;
    at_ = 0;
    end_ = static_cast<size_t>(got);
    return true;
  }

  TStream& stream_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0, end_ = 0;
};

// The entropy-coded bits of a scan, most significant first, with the zero
// bytes after 0xFF taken out. At a marker or the stream's end it feeds zero
// bits and counts them, so reading past the data shows.
class TBitReader {
public:
  explicit TBitReader(TByteSource& source) : source_(source) {}

  void Refill() {
    while (count_ <= 56) {
      uint8_t b = 0;
      if (atMarker_ || !source_.Next(b)) {
        atMarker_ = true;
        b = 0;
        padded_ += 8;
      } else if (b == 0xFF) {
        uint8_t next = 0;
        if (source_.Peek(next) && next == 0) {
          source_.Next(next);
        } else {  // a marker, its 0xFF taken
          atMarker_ = true;
          markerByteTaken_ = true;
          b = 0;
          padded_ += 8;
        }
      }
      bits_ |= uint64_t{b} << (56 - count_);
      count_ += 8;
    }
  }
  // Callers refill while fewer than 32 bits are held: enough for a code and
  // its magnitude bits.
  bool Low() const { return count_ < 32; }
  uint32_t Peek(int n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }
  void Take(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  uint32_t Get(int n) {
    const uint32_t v = Peek(n);
    Take(n);
    return v;
  }
  // True when bits fed as padding were read: the data ended too early.
  bool Overrun() const { return count_ < padded_; }

  // At a restart interval's end: at most the fill bits of a byte are left,
  // then the expected RST marker; the reader starts afresh after it.
  bool Restart(int expected) {
    if (Overrun() || count_ - padded_ >= 8) return false;
    uint8_t b = 0;
    if (!markerByteTaken_ && (!source_.Next(b) || b != 0xFF)) return false;
    do {
      if (!source_.Next(b)) return false;
    } while (b == 0xFF);
    if (b != 0xD0 + expected) return false;
    bits_ = 0;
    count_ = padded_ = 0;
    atMarker_ = markerByteTaken_ = false;
    return true;
  }

private:
  TByteSource& source_;
  uint64_t bits_ = 0;
  int count_ = 0, padded_ = 0;
  bool atMarker_ = false, markerByteTaken_ = false;
};

constexpr int kFastBits = 10, kSkipBits = 12;

struct THuffmanTable {
  bool defined = false;
  // By the next kFastBits bits, for codes no longer: length << 8 | symbol; 0 for a longer code.
  std::array<uint16_t, 1 << kFastBits> fast{};
  // AC coefficients passed over at once: by the next kSkipBits bits, as many
  // whole codes with their magnitude bits as they hold, up to an end of block:
  // the bits they take << 12 | kSkipEnds if the block ends | how far the
  // coefficient index moves; 0 when not even one fits.
  std::array<uint16_t, 1 << kSkipBits> skip{};
  std::array<int32_t, 18> maxCode{};
  std::array<int32_t, 17> minCode{}, firstValue{};
  std::array<uint8_t, 256> values{};
};
constexpr uint16_t kSkipEnds = 0x100;

// Fills t.skip from t.fast: a code found in the bits left is whole when its
// length fits them, whatever the bits past them are.
void BuildSkips(THuffmanTable& t) {
  for (uint32_t bits = 0; bits < (1u << kSkipBits); ++bits) {
    int used = 0, move = 0;
    bool ends = false;
    while (!ends && used < kSkipBits) {
      const uint32_t window = ((bits << used) & ((1u << kSkipBits) - 1)) >> (kSkipBits - kFastBits);
      const uint16_t e = t.fast[window];
      const int len = e >> 8, run = (e >> 4) & 15, size = e & 15;
      if (e == 0 || used + len + size > kSkipBits) break;
      used += len + size;
      if (size == 0 && run != 15) ends = true;
      else move += size == 0 ? 16 : run + 1;
    }
    if (used > 0) t.skip[bits] = static_cast<uint16_t>(used << 12 | (ends ? kSkipEnds : 0) | move);
  }
}

// Canonical codes from the counts per length; false when the counts cannot be codes.
bool BuildTable(const uint8_t counts[16], const uint8_t* values, int total, THuffmanTable& t) {
  t = THuffmanTable{};
  std::copy(values, values + total, t.values.begin());
  int32_t code = 0, k = 0;
  for (int len = 1; len <= 16; ++len) {
    t.minCode[static_cast<size_t>(len)] = code;
    t.firstValue[static_cast<size_t>(len)] = k;
    for (int i = 0; i < counts[len - 1]; ++i, ++code, ++k) {
      if (code >= (1 << len)) return false;
      if (len > kFastBits) continue;
      const uint8_t symbol = t.values[static_cast<size_t>(k)];
      const int spare = kFastBits - len;
      for (int suffix = 0; suffix < (1 << spare); ++suffix)
        t.fast[static_cast<size_t>((code << spare) | suffix)] = static_cast<uint16_t>(len << 8 | symbol);
    }
    t.maxCode[static_cast<size_t>(len)] = counts[len - 1] ? code - 1 : -1;
    code <<= 1;
  }
  t.maxCode[17] = INT32_MAX;
  BuildSkips(t);
  t.defined = true;
  return true;
}

// The next symbol; -1 for bits that are no code.
int DecodeSymbol(TBitReader& in, const THuffmanTable& t) {
  if (const uint16_t e = t.fast[in.Peek(kFastBits)]) {
    in.Take(e >> 8);
    return e & 0xFF;
  }
  const uint32_t word = in.Peek(16);
  for (int len = kFastBits + 1; len <= 16; ++len) {
    const auto code = static_cast<int32_t>(word >> (16 - len));
    if (code <= t.maxCode[static_cast<size_t>(len)]) {
      const int32_t at = t.firstValue[static_cast<size_t>(len)] + code - t.minCode[static_cast<size_t>(len)];
      if (at < 0 || at > 255) return -1;
      in.Take(len);
      return t.values[static_cast<size_t>(at)];
    }
  }
  return -1;
}

int32_t Extend(uint32_t v, int size) {
  return v < (1u << (size - 1)) ? static_cast<int32_t>(v) - (1 << size) + 1 : static_cast<int32_t>(v);
}

struct TComponent {
  int id = 0, h = 1, v = 1, quant = 0;
  int dcTable = 0, acTable = 0;
  int32_t predictor = 0;
  std::vector<uint8_t> samples;  // an MCU row: h * v samples an MCU, 8 x 8 pixels each
};

struct TFrame {
  int width = 0, height = 0;
  int maxH = 1, maxV = 1;
  std::array<TComponent, 3> components;
  std::array<int, 4> quantDc{};  // the DC entry of each quantization table, 0 when undefined
  std::array<THuffmanTable, 4> dc, ac;
  int restartInterval = 0;
  bool rgb = false;  // an Adobe marker says the channels are not YCbCr
  bool haveFrame = false;
};

// Walks one block: its DC difference into the predictor, every AC code passed over.
bool SkipBlock(TBitReader& in, const THuffmanTable& dc, const THuffmanTable& ac, int32_t& predictor) {
  if (in.Low()) in.Refill();
  const int size = DecodeSymbol(in, dc);
  if (size < 0 || size > 11) return false;
  if (size > 0) {
    predictor += Extend(in.Get(size), size);
    if (predictor < -32768 || predictor > 32767) return false;
  }
  int k = 1;
  while (k < 64) {
    if (in.Low()) in.Refill();
    // Near the block's end one code at a time: a run there may end it exactly.
    const uint16_t e = ac.skip[in.Peek(kSkipBits)];
    if (e != 0 && k + (e & 0xFF) < 64) {
      in.Take(e >> 12);
      if (e & kSkipEnds) return true;
      k += e & 0xFF;
      continue;
    }
    const int symbol = DecodeSymbol(in, ac);
    if (symbol < 0) return false;
    const int run = symbol >> 4, bits = symbol & 15;
    if (bits == 0) {
      if (run != 15) return true;
      k += 16;
    } else {
      in.Take(bits);
      k += run + 1;
    }
  }
  return k == 64;  // a run past the last coefficient is a broken block
}

// The level an 8 x 8 block's DC coefficient gives all its pixels.
uint8_t BlockLevel(int32_t dc, int quant) {
  const int64_t level = ((int64_t{dc} * quant + 4) >> 3) + 128;
  return static_cast<uint8_t>(std::clamp<int64_t>(level, 0, 255));
}

// YCbCr to RGB as JFIF defines it, in 16-bit fixed point.
struct TColourTables {
  std::array<int32_t, 256> crRed, cbBlue, cbGreen, crGreen;
  TColourTables() {
    for (int i = 0; i < 256; ++i) {
      const int c = i - 128;
      crRed[static_cast<size_t>(i)] = (91881 * c + 32768) >> 16;
      cbBlue[static_cast<size_t>(i)] = (116130 * c + 32768) >> 16;
      cbGreen[static_cast<size_t>(i)] = -22554 * c;
      crGreen[static_cast<size_t>(i)] = -46802 * c + 32768;
    }
  }
};

// Writes the output rows of one MCU row, starting at output row y.
void EmitRows(const TFrame& f, int mcusX, int y, TBitmap& out) {
  static const TColourTables tables;
  const int width = out.Width();
  const TComponent *cy = &f.components[0], *cb = &f.components[1], *cr = &f.components[2];
  for (int r = 0; r < f.maxV && y + r < out.Height(); ++r) {
    uint8_t* row = out.ScanLine(y + r);
    const uint8_t* ys = &cy->samples[static_cast<size_t>(r * cy->v / f.maxV * mcusX * cy->h)];
    const uint8_t* bs = &cb->samples[static_cast<size_t>(r * cb->v / f.maxV * mcusX * cb->h)];
    const uint8_t* rs = &cr->samples[static_cast<size_t>(r * cr->v / f.maxV * mcusX * cr->h)];
    const int yStep = f.maxH / cy->h, bStep = f.maxH / cb->h, rStep = f.maxH / cr->h;
    for (int x = 0; x < width; ++x) {
      const int32_t l = ys[x / yStep];
      const uint8_t blue = bs[x / bStep], red = rs[x / rStep];
      row[3 * x] = ClampByte(l + tables.cbBlue[blue]);
      row[3 * x + 1] = ClampByte(l + ((tables.cbGreen[blue] + tables.crGreen[red]) >> 16));
      row[3 * x + 2] = ClampByte(l + tables.crRed[red]);
    }
  }
}

bool DecodeScan(TByteSource& source, TFrame& f, const std::array<int, 3>& order, TBitmap& out) {
  const int mcusX = (f.width + 8 * f.maxH - 1) / (8 * f.maxH), mcusY = (f.height + 8 * f.maxV - 1) / (8 * f.maxV);
  out.SetPixelFormat(pf24bit);
  out.SetSizeForWriting((f.width + 7) / 8, (f.height + 7) / 8);
  for (TComponent& c : f.components) {
    c.samples.assign(static_cast<size_t>(mcusX) * c.h * c.v, 0);
    c.predictor = 0;
  }
  TBitReader in(source);
  int left = f.restartInterval, next = 0;
  for (int my = 0; my < mcusY; ++my) {
    for (int mx = 0; mx < mcusX; ++mx) {
      if (f.restartInterval > 0) {
        if (left == 0) {
          if (!in.Restart(next)) return false;
          next = (next + 1) & 7;
          left = f.restartInterval;
          for (TComponent& c : f.components) c.predictor = 0;
        }
        --left;
      }
      for (int index : order) {
        TComponent& c = f.components[static_cast<size_t>(index)];
        const THuffmanTable &dc = f.dc[static_cast<size_t>(c.dcTable)], &ac = f.ac[static_cast<size_t>(c.acTable)];
        const int quant = f.quantDc[static_cast<size_t>(c.quant)];
        const size_t stride = static_cast<size_t>(mcusX) * c.h;
        for (int v = 0; v < c.v; ++v)
          for (int h = 0; h < c.h; ++h) {
            if (!SkipBlock(in, dc, ac, c.predictor)) return false;
            c.samples[static_cast<size_t>(v) * stride + static_cast<size_t>(mx * c.h + h)] = BlockLevel(c.predictor, quant);
          }
      }
    }
    if (in.Overrun()) return false;
    EmitRows(f, mcusX, my * f.maxV, out);
  }
  return true;
}

bool ReadFrame(const std::vector<uint8_t>& p, TFrame& f) {
  if (f.haveFrame || p.size() < 6 || p[0] != 8) return false;
  f.height = p[1] << 8 | p[2];
  f.width = p[3] << 8 | p[4];
  if (f.width == 0 || f.height == 0 || p[5] != 3 || p.size() < 6 + 3 * 3) return false;
  int blocks = 0;
  for (size_t i = 0; i < 3; ++i) {
    TComponent& c = f.components[i];
    c.id = p[6 + 3 * i];
    c.h = p[7 + 3 * i] >> 4;
    c.v = p[7 + 3 * i] & 15;
    c.quant = p[8 + 3 * i];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return false;
    f.maxH = std::max(f.maxH, c.h);
    f.maxV = std::max(f.maxV, c.v);
    blocks += c.h * c.v;
  }
  if (blocks > 10) return false;
  // Chroma halved both ways the codec brings back smoother than a block's
  // mean; that layout stays with it, so thumbnails keep its pixels.
  for (const TComponent& c : f.components)
    if (f.maxH % c.h != 0 || f.maxV % c.v != 0 || (c.h < f.maxH && c.v < f.maxV)) return false;
  // Channels named R, G, B hold RGB, not YCbCr.
  if (f.components[0].id == 'R' && f.components[1].id == 'G' && f.components[2].id == 'B') f.rgb = true;
  f.haveFrame = true;
  return true;
}

bool ReadQuantTables(const std::vector<uint8_t>& p, TFrame& f) {
  for (size_t at = 0; at < p.size();) {
    const int precision = p[at] >> 4, id = p[at] & 15;
    const size_t size = precision == 0 ? 64 : 128;
    if (precision > 1 || id > 3 || at + 1 + size > p.size()) return false;
    f.quantDc[static_cast<size_t>(id)] = precision == 0 ? p[at + 1] : (p[at + 1] << 8 | p[at + 2]);
    at += 1 + size;
  }
  return true;
}

bool ReadHuffmanTables(const std::vector<uint8_t>& p, TFrame& f) {
  for (size_t at = 0; at < p.size();) {
    if (at + 17 > p.size()) return false;
    const int kind = p[at] >> 4, id = p[at] & 15;
    int total = 0;
    for (int i = 0; i < 16; ++i) total += p[at + 1 + static_cast<size_t>(i)];
    if (kind > 1 || id > 3 || total > 256 || at + 17 + static_cast<size_t>(total) > p.size()) return false;
    THuffmanTable& t = (kind == 0 ? f.dc : f.ac)[static_cast<size_t>(id)];
    if (!BuildTable(&p[at + 1], &p[at + 17], total, t)) return false;
    at += 17 + static_cast<size_t>(total);
  }
  return true;
}

// The scan's components in their order; false unless it is the one
// interleaved baseline scan of all three, with every table it names defined.
bool ReadScan(const std::vector<uint8_t>& p, TFrame& f, std::array<int, 3>& order) {
  if (!f.haveFrame || f.rgb || p.size() != 1 + 2 * 3 + 3 || p[0] != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const int id = p[1 + 2 * i];
    const auto found = std::find_if(f.components.begin(), f.components.end(), [id](const TComponent& c) { return c.id == id; });
    if (found == f.components.end()) return false;
    order[i] = static_cast<int>(found - f.components.begin());
    found->dcTable = p[2 + 2 * i] >> 4;
    found->acTable = p[2 + 2 * i] & 15;
    if (found->dcTable > 3 || found->acTable > 3) return false;
    if (!f.dc[static_cast<size_t>(found->dcTable)].defined || !f.ac[static_cast<size_t>(found->acTable)].defined) return false;
    if (f.quantDc[static_cast<size_t>(found->quant)] == 0) return false;
  }
  if (order[0] == order[1] || order[0] == order[2] || order[1] == order[2]) return false;
  return p[7] == 0 && p[8] == 63 && p[9] == 0;
}

bool Read(TStream& stream, TBitmap& bitmap) {
  TByteSource source(stream);
  uint8_t b0 = 0, b1 = 0;
  if (!source.Next(b0) || !source.Next(b1) || b0 != 0xFF || b1 != 0xD8) return false;
  TFrame f;
  std::vector<uint8_t> payload;
  for (;;) {
    uint8_t b = 0;
    if (!source.Next(b) || b != 0xFF) return false;
    do {
      if (!source.Next(b)) return false;
    } while (b == 0xFF);
    const uint8_t marker = b;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) return false;  // no segment expected here
    uint8_t length[2];
    if (!source.Read(length, 2)) return false;
    const int size = (length[0] << 8 | length[1]) - 2;
    if (size < 0) return false;
    const bool wanted = marker == 0xC0 || marker == 0xC1 || marker == 0xC4 || marker == 0xDB || marker == 0xDD ||
                        marker == 0xDA || marker == 0xEE;
    if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4) return false;  // progressive, lossless, arithmetic
    if (!wanted) {
      if (!source.Skip(static_cast<size_t>(size))) return false;
      continue;
    }
    payload.resize(static_cast<size_t>(size));
    if (!source.Read(payload.data(), payload.size())) return false;
    switch (marker) {
      case 0xC0:
      case 0xC1:
        if (!ReadFrame(payload, f)) return false;
        break;
      case 0xC4:
        if (!ReadHuffmanTables(payload, f)) return false;
        break;
      case 0xDB:
        if (!ReadQuantTables(payload, f)) return false;
        break;
      case 0xDD:
        if (payload.size() < 2) return false;
        f.restartInterval = payload[0] << 8 | payload[1];
        break;
      case 0xEE:  // Adobe: transform 0 stores RGB
        if (payload.size() >= 12 && std::equal(payload.begin(), payload.begin() + 5, "Adobe") && payload[11] == 0)
          f.rgb = true;
        break;
      case 0xDA: {  // the scan
        std::array<int, 3> order{};
        return ReadScan(payload, f, order) && DecodeScan(source, f, order, bitmap);
      }
    }
  }
}

}  // namespace

bool ReadJpegEighth(TStream& Stream, TBitmap& Bitmap) {
  try {
    return Read(Stream, Bitmap);
  } catch (const std::exception&) {
    return false;  // a picture too large for a bitmap, or a failing stream
  }
}
