// Fax coding: our CCITT row coders beside libtiff's on the same pages, made
// at start-up: a synthetic 1728 x 2200 fax page and a noise page. Decoding
// reads the strips libtiff wrote; encoding codes the same rows. The two
// sides run alternately and their medians are set side by side in the
// table at the end.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "formats/ccitt.h"
#include "platform/core/streams.h"

namespace {

constexpr int kWidth = 1728, kHeight = 2200;
constexpr size_t kRowBytes = kWidth / 8;

enum Page { kFax, kNoise };
enum Coding { kG3, kG3TwoD, kG4 };

// Bit rows, 1 for black: text-like strokes on white, or noise with dense and sparse bands.
const std::vector<uint8_t>& Pixels(Page page) {
  static std::map<Page, std::vector<uint8_t>> pages;
  auto& rows = pages[page];
  if (!rows.empty()) return rows;
  rows.assign(kRowBytes * kHeight, 0);
  std::mt19937 random(42);
  auto set = [&](int x, int y) {
    rows[static_cast<size_t>(y) * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  };
  if (page == kNoise) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (random() % 100 < (y / 100 % 2 ? 50u : 5u)) set(x, y);
    return rows;
  }
  // Lines of "glyphs": small blocks of strokes, words separated by gaps, a margin all round.
  for (int line = 0; line < 60; ++line) {
    const int top = 150 + line * 32;
    for (int x = 120; x < kWidth - 120;) {
      const int word = 20 + static_cast<int>(random() % 120);
      for (int gx = x; gx < std::min(x + word, kWidth - 120); gx += 9) {
        const uint32_t glyph = random();
        for (int gy = 0; gy < 18; ++gy)
          for (int bit = 0; bit < 7; ++bit)
            if ((glyph >> ((gy * 7 + bit) % 32)) & 1 && (gy % 6 == 0 || bit % 3 == 0)) set(gx + bit, top + gy);
      }
      x += word + 14;
    }
  }
  return rows;
}

// A TIFF in memory for libtiff's client procedures.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  toff_t pos = 0;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  const tsize_t n = std::max<tsize_t>(0, std::min<tsize_t>(size, static_cast<tsize_t>(f->bytes.size()) - f->pos));
  std::memcpy(buf, f->bytes.data() + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t size) {
  auto* f = static_cast<MemoryFile*>(h);
  if (f->bytes.size() < f->pos + size) f->bytes.resize(f->pos + size);
  std::memcpy(f->bytes.data() + f->pos, buf, static_cast<size_t>(size));
  f->pos += size;
  return size;
}
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  f->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? f->pos + off : f->bytes.size() + off;
  return f->pos;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(MemoryFile& f, const char* mode) {
  f.pos = 0;
  return TIFFClientOpen("memory", mode, &f, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
}

void SetFields(TIFF* tif, Coding coding) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, coding == kG4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3);
  if (coding == kG3TwoD) TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
}

// libtiff's encoding of the page: the whole file in memory, one strip.
MemoryFile LibtiffEncode(Page page, Coding coding) {
  MemoryFile f;
  TIFF* tif = OpenMemory(f, "w");
  SetFields(tif, coding);
  std::vector<uint8_t> rows = Pixels(page);  // libtiff may code in place
  TIFFWriteEncodedStrip(tif, 0, rows.data(), static_cast<tmsize_t>(rows.size()));
  TIFFClose(tif);
  return f;
}

const MemoryFile& LibtiffFile(Page page, Coding coding) {
  static std::map<std::pair<Page, Coding>, MemoryFile> files;
  auto& f = files[{page, coding}];
  if (f.bytes.empty()) f = LibtiffEncode(page, coding);
  return f;
}

// The coded strip of libtiff's file.
std::vector<uint8_t> Strip(const MemoryFile& file) {
  MemoryFile f = file;
  TIFF* tif = OpenMemory(f, "r");
  std::vector<uint8_t> strip(static_cast<size_t>(TIFFRawStripSize(tif, 0)));
  TIFFReadRawStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  TIFFClose(tif);
  return strip;
}

// Our decoders over the strip, row after row, as the TIFF reader runs them.
void OursDecode(const std::vector<uint8_t>& strip, Coding coding, std::vector<uint8_t>& out) {
  std::vector<uint8_t> ref(kRowBytes, 0xFF);
  int64_t bitPos = 0;
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = out.data() + static_cast<size_t>(y) * kRowBytes;
    bitPos = coding == kG3 ? CcittDecode1DRow(row, strip, kWidth, 1, bitPos)
                           : CcittDecode2DRow(row, strip, kWidth, 1, bitPos, ref.data());
  }
}

void OursEncode(const std::vector<uint8_t>& rows, Coding coding, TMemoryStream& s) {
  int pendingBits = 0;
  uint8_t pendingByte = 0;
  const uint8_t* ref = nullptr;
  for (int y = 0; y <= kHeight; ++y) {
    const uint8_t* row = y < kHeight ? rows.data() + static_cast<size_t>(y) * kRowBytes : nullptr;
    const int32_t width = row ? kWidth : 0;
    switch (coding) {
      case kG3: CcittEncode1DRow(row, width, s, pendingBits, pendingByte); break;
      case kG3TwoD: CcittEncodeG3Row(row, width, s, ref, pendingBits, pendingByte); break;
      case kG4: CcittEncodeG4Row(row, width, s, ref, pendingBits, pendingByte); break;
    }
  }
}

const char* const kPageNames[] = {"fax page", "noise page"};
const char* const kCodingNames[] = {"G3 1-D", "G3 2-D", "G4"};

std::string WorkName(const char* what, Page page, Coding coding) {
  return std::string("CCITT ") + kCodingNames[coding] + " " + what + ", " + kPageNames[page];
}

// Both decoders over the strip libtiff wrote, alternately, each checked
// first to give the page back whole.
void BM_Decode(benchmark::State& state) {
  const Page page = static_cast<Page>(state.range(0));
  const Coding coding = static_cast<Coding>(state.range(1));
  MemoryFile file = LibtiffFile(page, coding);
  const std::vector<uint8_t> strip = Strip(file);
  const std::vector<uint8_t>& pixels = Pixels(page);
  std::vector<uint8_t> ours(kRowBytes * kHeight), theirs(kRowBytes * kHeight);
  // Ours gives white as 1, libtiff as 0.
  OursDecode(strip, coding, ours);
  for (size_t i = 0; i < ours.size(); ++i)
    if (static_cast<uint8_t>(~ours[i]) != pixels[i]) {
      state.SkipWithError("our decoding differs from the page");
      return;
    }
  TIFF* tif = OpenMemory(file, "r");
  TIFFReadEncodedStrip(tif, 0, theirs.data(), static_cast<tmsize_t>(theirs.size()));
  if (theirs != pixels) {
    state.SkipWithError("libtiff's decoding differs from the page");
    TIFFClose(tif);
    return;
  }
  bench::TimeSideBySide(state, WorkName("decode", page, coding), "libtiff",
                        {[&] {
                           OursDecode(strip, coding, ours);
                           benchmark::DoNotOptimize(ours.data());
                         },
                         nullptr},
                        {[&] {
                           TIFFReadEncodedStrip(tif, 0, theirs.data(), static_cast<tmsize_t>(theirs.size()));
                           benchmark::DoNotOptimize(theirs.data());
                         },
                         nullptr});
  TIFFClose(tif);
}

void BM_Encode(benchmark::State& state) {
  const Page page = static_cast<Page>(state.range(0));
  const Coding coding = static_cast<Coding>(state.range(1));
  const std::vector<uint8_t>& rows = Pixels(page);
  TMemoryStream s;
  // libtiff codes from a buffer it may change: a fresh copy each time, made
  // between the runs, as its callers give.
  std::vector<uint8_t> copy;
  MemoryFile f;
  bench::TimeSideBySide(state, WorkName("encode", page, coding), "libtiff",
                        {[&] {
                           s.SetSize(0);
                           OursEncode(rows, coding, s);
                           benchmark::DoNotOptimize(s.Memory());
                         },
                         nullptr},
                        {[&] {
                           TIFF* tif = OpenMemory(f, "w");
                           SetFields(tif, coding);
                           TIFFWriteEncodedStrip(tif, 0, copy.data(), static_cast<tmsize_t>(copy.size()));
                           TIFFClose(tif);
                           benchmark::DoNotOptimize(f.bytes.data());
                         },
                         [&] {
                           copy = rows;
                           f = MemoryFile{};
                         }});
  state.counters["bytes"] = static_cast<double>(s.Size());
  state.counters["libtiff_bytes"] = static_cast<double>(f.bytes.size());
}

void Pages(benchmark::internal::Benchmark* b) {
  for (int page : {kFax, kNoise})
    for (int coding : {kG3, kG3TwoD, kG4}) b->Args({page, coding});
  b->ArgNames({"noise", "coding"})->Unit(benchmark::kMillisecond)->Iterations(41);
}

BENCHMARK(BM_Decode)->Apply(Pages);
BENCHMARK(BM_Encode)->Apply(Pages);

}  // namespace

BENCHMARK_MAIN();
