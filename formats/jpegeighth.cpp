#include "formats/jpegeighth.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "formats/jpegreducedidct.h"
#include "formats/jpegscanbits.h"
#include "imaging/base/pixelmath.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"

namespace {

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
  // AC coefficients read one at a time: by the next kFastBits bits, for a
  // code whose magnitude bits fit them too, its value << 16 | how far the
  // coefficient index moves (0 for an end of block) << 8 | the bits it takes;
  // 0 when it does not fit.
  std::array<int32_t, 1 << kFastBits> coded{};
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

int32_t Extend(uint32_t v, int size) {
  // Magnitudes below half the size's range stand for negative values.
  const auto value = static_cast<int32_t>(v);
  return value - (value < (1 << (size - 1)) ? (1 << size) - 1 : 0);
}

void BuildCoded(THuffmanTable& t) {
  for (uint32_t bits = 0; bits < (1u << kFastBits); ++bits) {
    const uint16_t e = t.fast[bits];
    const int len = e >> 8, run = (e >> 4) & 15, size = e & 15;
    if (e == 0 || len + size > kFastBits) continue;
    const int32_t value = size == 0 ? 0 : Extend((bits >> (kFastBits - len - size)) & ((1u << size) - 1), size);
    const int move = size == 0 ? (run == 15 ? 16 : 0) : run + 1;
    t.coded[bits] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16 | static_cast<uint32_t>(move << 8 | (len + size)));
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
  BuildCoded(t);
  t.defined = true;
  return true;
}

// The next symbol; -1 for bits that are no code.
[[gnu::always_inline]] inline int DecodeSymbol(TBitState& in, const THuffmanTable& t) {
  if (const uint16_t e = t.fast[PeekBits(in, kFastBits)]) {
    TakeBits(in, e >> 8);
    return e & 0xFF;
  }
  const uint32_t word = PeekBits(in, 16);
  for (int len = kFastBits + 1; len <= 16; ++len) {
    const auto code = static_cast<int32_t>(word >> (16 - len));
    if (code <= t.maxCode[static_cast<size_t>(len)]) {
      const int32_t at = t.firstValue[static_cast<size_t>(len)] + code - t.minCode[static_cast<size_t>(len)];
      if (at < 0 || at > 255) return -1;
      TakeBits(in, len);
      return t.values[static_cast<size_t>(at)];
    }
  }
  return -1;
}

struct TComponent {
  int id = 0, h = 1, v = 1, quant = 0;
  int dcTable = 0, acTable = 0;
  // Samples a block gives on each axis: 1, or 2 where the codec makes
  // chroma halved both ways with a 2 x 2 transform instead of stretching it.
  int scale = 1;
  int32_t predictor = 0;
  std::vector<uint8_t> samples;  // an MCU row: v * scale rows of mcusX * h * scale samples
};

using TQuantTable = std::array<uint16_t, 64>;  // in zigzag order, as stored

struct TFrame {
  int width = 0, height = 0;
  int maxH = 1, maxV = 1;
  std::array<TComponent, 3> components;
  std::array<TQuantTable, 4> quant{};  // a DC entry of 0: not defined
  std::array<THuffmanTable, 4> dc, ac;
  int restartInterval = 0;
  bool rgb = false;  // an Adobe marker says the channels are not YCbCr
  bool haveFrame = false;
};

// A block's DC difference into the predictor.
[[gnu::always_inline]] inline bool DecodeDc(TBitState& in, TScanSegments& segments, const THuffmanTable& dc,
                                            int32_t& predictor) {
  Refill(in, segments);
  if (const int32_t e = dc.coded[PeekBits(in, kFastBits)]) {
    TakeBits(in, e & 0xFF);
    predictor += e >> 16;
  } else {
    const int size = DecodeSymbol(in, dc);
    if (size < 0 || size > 11) return false;
    if (size > 0) predictor += Extend(GetBits(in, size), size);
  }
  return predictor >= -32768 && predictor <= 32767;
}

// Walks one block: its DC difference into the predictor, every AC code passed over.
[[gnu::always_inline]] inline bool SkipBlock(TBitState& in, TScanSegments& segments, const THuffmanTable& dc,
                                             const THuffmanTable& ac, int32_t& predictor) {
  if (!DecodeDc(in, segments, dc, predictor)) return false;
  int k = 1;
  for (;;) {
    Refill(in, segments);
    // 56 bits hold two passes of the table, or one and a code read singly.
    for (int pass = 0; pass < 2; ++pass) {
      // Near the block's end one code at a time: a run there may end it exactly.
      const uint16_t e = ac.skip[PeekBits(in, kSkipBits)];
      if (e != 0 && k + (e & 0xFF) < 64) [[likely]] {
        TakeBits(in, e >> 12);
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
        TakeBits(in, bits);
        k += run + 1;
      }
      if (k >= 64) return k == 64;  // a run past the last coefficient is a broken block
      break;
    }
  }
}

// Where the value at each zigzag index goes: its place among the terms a
// 2 x 2 transform reads, or a spare place after them, so that storing needs no test.
constexpr size_t kSpareTerm = std::tuple_size_v<TQuarterCoefficients>;
const std::array<uint8_t, 64> kQuarterSlots = [] {
  std::array<uint8_t, 64> quarterSlots{};
  for (int k = 0; k < 64; ++k) {
    const int slot = QuarterSlotOfZigzag(k);
    quarterSlots[static_cast<size_t>(k)] = static_cast<uint8_t>(slot < 0 ? kSpareTerm : static_cast<size_t>(slot));
  }
  return quarterSlots;
}();

// Decodes one block, keeping the dequantized coefficients a 2 x 2 transform reads.
[[gnu::always_inline]] inline bool DecodeQuarterBlock(TBitState& in, TScanSegments& segments, const THuffmanTable& dc,
                                                      const THuffmanTable& ac, const TQuantTable& quant,
                                                      int32_t& predictor, TQuarterCoefficients& out) {
  if (!DecodeDc(in, segments, dc, predictor)) return false;
  std::array<int32_t, kSpareTerm + 1> terms{};
  terms[0] = predictor * quant[0];
  auto done = [&] {
    std::memcpy(out.data(), terms.data(), sizeof out);
    return true;
  };
  int k = 1;
  for (;;) {
    Refill(in, segments);
    // 56 bits hold three codes read whole from the table, or two and one read singly.
    for (int pass = 0; pass < 3; ++pass) {
      if (const int32_t e = ac.coded[PeekBits(in, kFastBits)]) [[likely]] {
        TakeBits(in, e & 0xFF);
        const int move = (e >> 8) & 0xFF;
        if (move == 0) return done();
        k += move;
        if (k > 64) return false;  // a run past the last coefficient is a broken block
        // A run of sixteen zeros stores a zero, where there was one already.
        terms[kQuarterSlots[static_cast<size_t>(k - 1)]] = (e >> 16) * quant[static_cast<size_t>(k - 1)];
        if (k == 64) return done();
        continue;
      }
      const int symbol = DecodeSymbol(in, ac);
      if (symbol < 0) return false;
      const int run = symbol >> 4, bits = symbol & 15;
      if (bits == 0) {
        if (run != 15) return done();
        k += 16;
      } else {
        k += run;
        if (k > 63) return false;
        terms[kQuarterSlots[static_cast<size_t>(k)]] = Extend(GetBits(in, bits), bits) * quant[static_cast<size_t>(k)];
        ++k;
      }
      if (k >= 64) return k == 64 && done();
      break;
    }
  }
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

// For each component, the sample of its row that each output pixel takes:
// samples cover maxH / (h * scale) pixels each.
using TColumns = std::array<std::vector<uint32_t>, 3>;
TColumns SampleColumns(const TFrame& f, int width) {
  TColumns columns;
  for (size_t i = 0; i < 3; ++i) {
    const int step = f.maxH / (f.components[i].h * f.components[i].scale);
    columns[i].resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns[i][static_cast<size_t>(x)] = static_cast<uint32_t>(x / step);
  }
  return columns;
}

// Writes the output rows of one MCU row, starting at output row y.
void EmitRows(const TFrame& f, const TColumns& columns, int mcusX, int y, TBitmap& out) {
  static const TColourTables tables;
  const int width = out.Width();
  const TComponent *cy = &f.components[0], *cb = &f.components[1], *cr = &f.components[2];
  // A component's samples for output row r.
  auto rowOf = [&](const TComponent* c, int r) {
    return &c->samples[static_cast<size_t>(r * c->v * c->scale / f.maxV) * static_cast<size_t>(mcusX * c->h * c->scale)];
  };
  const uint32_t *yx = columns[0].data(), *bx = columns[1].data(), *rx = columns[2].data();
  for (int r = 0; r < f.maxV && y + r < out.Height(); ++r) {
    uint8_t* row = out.ScanLine(y + r);
    const uint8_t *ys = rowOf(cy, r), *bs = rowOf(cb, r), *rs = rowOf(cr, r);
    for (int x = 0; x < width; ++x) {
      const int32_t l = ys[yx[x]];
      const uint8_t blue = bs[bx[x]], red = rs[rx[x]];
      row[3 * x] = ClampByte(l + tables.cbBlue[blue]);
      row[3 * x + 1] = ClampByte(l + ((tables.cbGreen[blue] + tables.crGreen[red]) >> 16));
      row[3 * x + 2] = ClampByte(l + tables.crRed[red]);
    }
  }
}

// One block of every MCU, in the scan's order: how it is decoded and where
// its samples go.
struct TBlockJob {
  TComponent* component;
  const THuffmanTable *dc, *ac;
  const TQuantTable* quant;
  uint8_t* first;  // its samples in the first MCU of a row
  size_t stride;   // from one row of the component's samples to the next
  size_t step;     // from one MCU to the next
  bool quarter;    // 2 x 2 samples from the low coefficients, else one from the DC
};

std::vector<TBlockJob> BlockJobs(TFrame& f, const std::array<int, 3>& order, int mcusX) {
  std::vector<TBlockJob> jobs;
  for (int index : order) {
    TComponent& c = f.components[static_cast<size_t>(index)];
    const size_t scale = static_cast<size_t>(c.scale), stride = static_cast<size_t>(mcusX * c.h) * scale;
    for (int v = 0; v < c.v; ++v)
      for (int h = 0; h < c.h; ++h)
        jobs.push_back({&c, &f.dc[static_cast<size_t>(c.dcTable)], &f.ac[static_cast<size_t>(c.acTable)],
                        &f.quant[static_cast<size_t>(c.quant)],
                        &c.samples[static_cast<size_t>(v) * scale * stride + static_cast<size_t>(h) * scale], stride,
                        static_cast<size_t>(c.h) * scale, c.scale == 2});
  }
  return jobs;
}

bool DecodeScan(TByteSource& source, TFrame& f, const std::array<int, 3>& order, TBitmap& out) {
  const int mcusX = (f.width + 8 * f.maxH - 1) / (8 * f.maxH), mcusY = (f.height + 8 * f.maxV - 1) / (8 * f.maxV);
  out.SetPixelFormat(pf24bit);
  out.SetSizeForWriting((f.width + 7) / 8, (f.height + 7) / 8);
  for (TComponent& c : f.components) {
    c.samples.assign(static_cast<size_t>(mcusX) * c.h * c.v * c.scale * c.scale, 0);
    c.predictor = 0;
  }
  const std::vector<TBlockJob> jobs = BlockJobs(f, order, mcusX);
  const TColumns columns = SampleColumns(f, out.Width());
  TScanSegments segments(source);
  TBitState in = segments.Start();
  TQuarterCoefficients coefficients{};
  int left = f.restartInterval, next = 0;
  for (int my = 0; my < mcusY; ++my) {
    for (size_t mx = 0; mx < static_cast<size_t>(mcusX); ++mx) {
      if (f.restartInterval > 0) {
        if (left == 0) {
          const std::optional<TBitState> restarted = segments.Restart(in, next);
          if (!restarted) return false;
          in = *restarted;
          next = (next + 1) & 7;
          left = f.restartInterval;
          for (TComponent& c : f.components) c.predictor = 0;
        }
        --left;
      }
      for (const TBlockJob& job : jobs) {
        uint8_t* at = job.first + mx * job.step;
        int32_t& predictor = job.component->predictor;
        if (!job.quarter) {
          if (!SkipBlock(in, segments, *job.dc, *job.ac, predictor)) return false;
          *at = JpegDcLevel(predictor * (*job.quant)[0]);
          continue;
        }
        if (!DecodeQuarterBlock(in, segments, *job.dc, *job.ac, *job.quant, predictor, coefficients)) return false;
        const std::array<uint8_t, 4> pixels = JpegQuarterPixels(coefficients);
        at[0] = pixels[0];
        at[1] = pixels[1];
        at[job.stride] = pixels[2];
        at[job.stride + 1] = pixels[3];
      }
    }
    if (segments.Overrun(in)) return false;
    EmitRows(f, columns, mcusX, my * f.maxV, out);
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
  // The codec doubles a component's samples per block while its sampling
  // still leaves room for it on both axes, and stretches the rest by copying.
  for (TComponent& c : f.components) {
    if (f.maxH % c.h != 0 || f.maxV % c.v != 0) return false;
    while (f.maxH % (2 * c.h * c.scale) == 0 && f.maxV % (2 * c.v * c.scale) == 0) c.scale *= 2;
    if (c.scale > 2) return false;  // a layout no file within the block limit has
  }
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
    TQuantTable& t = f.quant[static_cast<size_t>(id)];
    for (size_t k = 0; k < 64; ++k)
      t[k] = static_cast<uint16_t>(precision == 0 ? p[at + 1 + k] : (p[at + 1 + 2 * k] << 8 | p[at + 2 + 2 * k]));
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
    if (f.quant[static_cast<size_t>(found->quant)][0] == 0) return false;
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
