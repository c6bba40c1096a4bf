/*
 * Compresses a frame's palette indexes into GIF image data: the code size byte, length-prefixed
 * sub-blocks and a zero terminator. Encode sets up the shared code and bit state, lets
 * CompressPixels of the chosen encoder walk the pixels with CurrentPixel and NextPixel, and packs
 * codes through EmitCode into a TGIFWriter. One encoder searches for repeated strings with a hash
 * table; the other only codes runs of one colour, predicting the table entries a decoder will
 * build. Both must widen their codes exactly when the decoder does.
 */
#include "formats/gifpicture/gifencoder.h"

#include <cstring>

#include "formats/gifpicture/gifpicture.h"
#include "formats/gifpicture/gifsubimage.h"

namespace {
constexpr int kInterlacePassStep[4] = {8, 8, 4, 2};
constexpr int kNextPassStart[3] = {4, 2, 1};
}  // namespace

// Sub-block writer

TGIFWriter::~TGIFWriter() { Flush(); }

int64_t TGIFWriter::Write(const void* Buffer, int64_t Count) {
  const auto* p = static_cast<const uint8_t*>(Buffer);
  for (int64_t i = 0; i < Count; ++i) WriteByte(p[i]);
  return Count;
}

void TGIFWriter::Flush() {
  // An empty block must not be written: a zero length byte would end the image data.
  if (fill_ <= 1) return;
  buffer_[0] = static_cast<uint8_t>(fill_ - 1);
  target_.WriteBuffer(buffer_, fill_);
  fill_ = 1;
}

int64_t TGIFWriter::Read(void*, int64_t) { throw Exception("Invalid stream operation"); }
int64_t TGIFWriter::Seek(int64_t, TSeekOrigin) { throw Exception("Invalid stream operation"); }

// Encoder base

void TGIFEncoder::Encode(TStream& Stream, int BitsPerPixel, int ColorLimit, const uint8_t* Pixels, bool Interlaced,
                         int Height, int Width) {
  colorLimit_ = ColorLimit;
  // GIF allows no code size below 2, so a 1-bit image also gets clear code 4, end code 5 and first
  // free code 6.
  minCodeSize_ = std::max(BitsPerPixel, 2);
  const auto m = static_cast<uint8_t>(minCodeSize_);
  Stream.WriteBuffer(&m, 1);
  initialCodeWidth_ = codeWidth_ = minCodeSize_ + 1;
  largest_ = (1 << codeWidth_) - 1;
  clearCode_ = 1 << minCodeSize_;
  endCode_ = clearCode_ + 1;
  firstFree_ = clearCode_ + 2;
  bitBuffer_ = 0;
  bitCount_ = 0;
  width_ = Width;
  height_ = Height;
  interlaced_ = Interlaced;
  pixels_ = current_ = Pixels;
  // Counts down one row when interlaced, since NextPixel must then jump between rows, and the
  // whole picture otherwise.
  pixelsLeft_ = Interlaced ? Width : int64_t{Width} * Height;
  row_ = pass_ = 0;
  writer_ = std::make_unique<TGIFWriter>(Stream);
  if (Pixels && int64_t{Width} * Height > 0) CompressPixels();
  EmitCode(endCode_);
  writer_.reset();  // the last, shorter sub-block
  const uint8_t terminator = 0;
  Stream.WriteBuffer(&terminator, 1);
}

void TGIFEncoder::EmitCode(int Code) {
  // Codes are packed lowest bit first. A single pixel of index 1 at code size 2 sends 4, 1 and 5
  // in 3 bits each, giving the bytes 4C and 01; the end code pushes out the last partial byte.
  bitBuffer_ = bitCount_ > 0 ? bitBuffer_ | (static_cast<uint32_t>(Code) << bitCount_) : static_cast<uint32_t>(Code);
  bitCount_ += codeWidth_;
  while (bitCount_ >= 8) {
    writer_->WriteByte(static_cast<uint8_t>(bitBuffer_));
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
  }
  if (Code == endCode_ && bitCount_ > 0) {
    writer_->WriteByte(static_cast<uint8_t>(bitBuffer_));
    bitBuffer_ = 0;
    bitCount_ = 0;
  }
}

void TGIFEncoder::EmitClear() {
  // Set before the code goes out, because the LZW encoder's EmitCode tests it to reset the width
  // after the clear code.
  justCleared_ = true;
  EmitCode(clearCode_);
}

bool TGIFEncoder::NextPixel() {
  if (--pixelsLeft_ > 0) {
    ++current_;
    return true;
  }
  if (!interlaced_) return false;
  pixelsLeft_ = width_;
  row_ += kInterlacePassStep[pass_];
  // Loops because a low picture may have no row in a pass: height 3 gives rows 0, 2, 1, skipping
  // the pass that starts at 4.
  while (row_ >= height_) {
    if (pass_ == 3) return false;
    row_ = kNextPassStart[pass_++];
  }
  current_ = pixels_ + int64_t{row_} * width_;
  return true;
}

int TGIFEncoder::CurrentPixel() const {
  const int pixel = *current_;
  if (pixel >= colorLimit_) RaiseGIFError(sColorNotInTable);
  return pixel;
}

// Hash table

void THashTable::Reset() { std::memset(slots_.get(), 0xFF, sizeof(uint32_t) * kSize); }

bool THashTable::Put(uint32_t Key, int Code) {
  int h = HashOf(Key);
  // The secondary step visits only half of the slots: the probe is bounded.
  for (int probes = 0; probes < kSize; ++probes, h = Rehash(h))
    if ((slots_[static_cast<size_t>(h)] >> 12) == 0xFFFFF) {
      // The upper 20 bits hold the key and the lower 12 the code. A key of all ones marks a free
      // slot; the LZW encoder cannot produce it, as its prefixes stop at 4094.
      slots_[static_cast<size_t>(h)] = (Key << 12) | static_cast<uint32_t>(Code);
      return true;
    }
  return false;
}

int THashTable::Get(uint32_t Key) const {
  int slot;
  return Find(Key, slot);
}

// On a miss, Slot is the free slot where the key belongs, so PutAt can store it without probing
// again, or -1 if the probing found none.
int THashTable::Find(uint32_t Key, int& Slot) const {
  int h = HashOf(Key);
  for (int probes = 0; probes < kSize; ++probes, h = Rehash(h)) {
    const uint32_t entry = slots_[static_cast<size_t>(h)];
    if ((entry >> 12) == 0xFFFFF) {
      Slot = h;
      return -1;
    }
    if ((entry >> 12) == Key) return static_cast<int>(entry & 0xFFF);
  }
  Slot = -1;
  return -1;
}

// LZW

void TLZWEncoder::EmitCode(int Code) {
  TGIFEncoder::EmitCode(Code);
  if (justCleared_) {
    // The clear code itself has already gone out in the old width; only the codes after it are
    // short again.
    codeWidth_ = minCodeSize_ + 1;
    largest_ = (1 << codeWidth_) - 1;
    justCleared_ = false;
  } else if (nextFree_ > largest_ && codeWidth_ < 12) {
    // nextFree_ is the entry about to be added, while the decoder runs one entry behind. At code
    // size 2 the third code after a clear still takes 3 bits and the fourth takes 4.
    ++codeWidth_;
    largest_ = codeWidth_ == 12 ? 4096 : (1 << codeWidth_) - 1;
  }
}

void TLZWEncoder::EmitClear() {
  hash_->Reset();
  nextFree_ = clearCode_ + 2;
  TGIFEncoder::EmitClear();
}

void TLZWEncoder::CompressPixels() {
  hash_ = std::make_unique<THashTable>();
  EmitClear();
  // Needs at least one pixel, which Encode checks before calling.
  prefix_ = CurrentPixel();
  while (NextPixel()) {
    const int pixel = CurrentPixel();
    const auto key = static_cast<uint32_t>((prefix_ << 8) | pixel);
    int slot;
    const int code = hash_->Find(key, slot);
    if (code >= 0) {
      prefix_ = code;
      continue;
    }
    EmitCode(prefix_);
    prefix_ = pixel;
    // Clears instead of adding an entry once the codes run out; the pending pixel simply starts
    // the first string of the new table.
    if (nextFree_ > 4094 || slot < 0) {
      EmitClear();
    } else {
      hash_->PutAt(slot, key, nextFree_);
      ++nextFree_;
    }
  }
  EmitCode(prefix_);
  hash_.reset();
}

// Run-length: literal codes and the run codes a decoder builds as it reads them.

void TRLEEncoder::CompressPixels() {
  // After k codes the decoder's next free entry is clearCode_ + 1 + k, so its width grows at k =
  // clearCode_ - 1: 255 codes for 8-bit data, then 512 later at 767.
  initialBumpLimit_ = clearCode_ - 1;
  // From code size 4 up this clears one code before the first widening, so literals keep the short
  // width.
  initialClearLimit_ = minCodeSize_ <= 3 ? 9 : clearCode_ - 2;
  // Keeps the decoder's table from filling: at most 3837 codes between clears for 8-bit data.
  maxCodes_ = 4095 - firstFree_;
  Reset();
  runPixel_ = -1;
  int count = 0;
  do {
    const int pixel = CurrentPixel();
    if (count > 0 && pixel != runPixel_) {
      EmitRun(count);
      count = 0;
    }
    if (pixel == runPixel_) {
      ++count;
    } else {
      runPixel_ = pixel;
      count = 1;
    }
  } while (NextPixel());
  EmitRun(count);
}

void TRLEEncoder::Reset() {
  bumpLimit_ = initialBumpLimit_;
  clearLimit_ = initialClearLimit_;
  codesOut_ = 0;
  tableMax_ = 0;
  EmitClear();
  // Only after EmitClear, as the clear code must still go out in the old width.
  codeWidth_ = minCodeSize_ + 1;
}

void TRLEEncoder::PutCode(int Code) {
  justCleared_ = false;
  EmitCode(Code);
  ++codesOut_;
  if (codesOut_ == bumpLimit_) {
    bumpLimit_ += 1 << codeWidth_;
    ++codeWidth_;
  }
  if (codesOut_ == clearLimit_) Reset();
}

void TRLEEncoder::EmitRun(int Count) {
  if (Count == 1)
    PutCode(runPixel_);
  else if (justCleared_)
    EmitRunAfterClear(Count);
  else if (tableMax_ > 1 && tablePixel_ == runPixel_)
    EmitRunWithTable(Count);
  else
    EmitRunPlainOrClear(Count);
}

void TRLEEncoder::EmitRunPlainOrClear(int Count) {
  // The 1 is the clear code. A run of 6 costs 3 codes plus the clear, so it clears; a run of 3
  // costs 2 plus 1, no gain, and goes out as literals.
  if (RunCodeCost(Count, maxCodes_) + 1 < Count) {
    Reset();
    EmitRunAfterClear(Count);
  } else {
    for (int i = 0; i < Count; ++i) PutCode(runPixel_);
  }
}

// Each code sent defines a run one longer, which the next code can use at once: 10 pixels go out
// as the literal, firstFree_, firstFree_ + 1 and firstFree_ + 2, covering 1 + 2 + 3 + 4. The usual
// clear limit is lifted meanwhile so that the chain is not cut.
void TRLEEncoder::EmitRunAfterClear(int Count) {
  clearLimit_ = maxCodes_;
  tablePixel_ = runPixel_;
  int n = 1;
  while (Count > 0) {
    if (n == 1) {
      tableMax_ = 1;
      PutCode(runPixel_);
      Count -= 1;
    } else if (Count >= n) {
      tableMax_ = n;
      PutCode(firstFree_ + n - 2);
      Count -= n;
    } else {
      // The remainder uses a shorter run already defined, yet sending it still adds the next
      // longer entry. Counted before PutCode, which may reset the table.
      ++tableMax_;
      PutCode(Count == 1 ? runPixel_ : firstFree_ + Count - 2);
      Count = 0;
      break;
    }
    // PutCode cleared the table, so the chain restarts with the literal.
    n = codesOut_ == 0 ? 1 : n + 1;
  }
  clearLimit_ = initialClearLimit_;
  if (codesOut_ >= clearLimit_) Reset();
}

void TRLEEncoder::EmitRunWithTable(int Count) {
  int repeats = Count / tableMax_;
  int leftover = Count % tableMax_;
  int64_t extra = leftover > 0 ? 1 : 0;
  // Not all codes fit before the forced clear: the repeats fill the table up, and the rest is
  // costed as a new chain after it.
  if (codesOut_ + repeats + extra > maxCodes_) {
    repeats = maxCodes_ - codesOut_;
    leftover = Count - repeats * tableMax_;
    extra = 1 + RunCodeCost(leftover, maxCodes_);
  }
  // With runs up to 4 known, 100 pixels take 25 codes, but a clear and a new chain only 1 + 14.
  if (1 + RunCodeCost(Count, maxCodes_) < repeats + extra) {
    Reset();
    EmitRunAfterClear(Count);
    return;
  }
  clearLimit_ = maxCodes_;
  // Taken before the loop, because a reset inside PutCode zeroes tableMax_.
  const int runCode = firstFree_ + tableMax_ - 2;
  for (int i = 0; i < repeats; ++i) PutCode(runCode);
  if (leftover > 0) {
    if (justCleared_)
      EmitRunAfterClear(leftover);
    else
      PutCode(leftover == 1 ? runPixel_ : firstFree_ + leftover - 2);
  }
  clearLimit_ = initialClearLimit_;
  // Past the usual limit the table must still be cleared before it fills.
  if (codesOut_ >= clearLimit_) Reset();
}

// Newton's method from a power of two above the root, rounding down. For 20 it goes 8, 5, 4; the r
// + 1 test stops values such as 8 from swinging between 2 and 3.
int64_t IntegerRoot(int64_t x) {
  if (x < 2) return x;
  int digits = 0;
  for (int64_t v = x; v > 0; v >>= 2) ++digits;
  int64_t r = int64_t{1} << digits;
  for (;;) {
    const int64_t v = (x / r + r) / 2;
    if (v == r || v == r + 1) return r;
    r = v;
  }
}

// Fewest codes for a run when a table allows n of them, clear codes not counted; n must be
// positive or the loop never ends. Ten pixels need 4, since 1 + 2 + 3 + 4 = 10.
int64_t RunCodeCost(int64_t Count, int64_t n) {
  const int64_t per = n * (n + 1) / 2;
  int64_t cost = 0;
  while (Count >= per) {
    cost += n;
    Count -= per;
  }
  if (Count > 0) {
    int64_t k = IntegerRoot(2 * Count);
    while (k > 1 && (k - 1) * k / 2 >= Count) --k;
    while (k * (k + 1) / 2 < Count) ++k;
    cost += k;
  }
  return cost;
}

// A frame's pixels through the encoder the image's CompressionKind names.
void WriteFrameData(TGIFSubImage& Frame, TStream& Stream) {
  WriteFramePixels(Frame, Stream, Frame.Data(), Frame.Width(), Frame.Height());
}

void WriteFramePixels(TGIFSubImage& Frame, TStream& Stream, const uint8_t* Pixels, int Width, int Height) {
  TGIFPicture* image = Frame.Image();
  int bits, limit;
  if (Frame.LocalColors.Count() > 0) {
    bits = Frame.LocalColors.BitDepth();
    // A local table limits indexes to its exact count, while without one any index that fits the
    // bit depth passes.
    limit = Frame.LocalColors.Count();
  } else {
    bits = image ? image->MaxBitsPerPixel() : 8;
    if (bits == 0) bits = 8;  // no table anywhere: any index stands
    limit = 1 << bits;
  }
  TGIFWarningProc warn = [&Frame](int Severity, const std::string& Message) { Frame.Warning(Severity, Message); };
  std::unique_ptr<TGIFEncoder> encoder;
  if (image && image->CompressionKind == 1)
    encoder = std::make_unique<TRLEEncoder>(warn);
  else
    encoder = std::make_unique<TLZWEncoder>(warn);
  encoder->Encode(Stream, bits, limit, Pixels, Frame.Interlaced(), Height, Width);
}
