/*
 * Compresses 8-bit pixels into GIF image data: a code size byte, LZW codes packed into sub-blocks,
 * and a zero byte that ends them. GifLzwEncode builds one LzwEncoder per image; its constructor
 * already sends the opening clear code. Encode then feeds the pixels in stored row order to Step,
 * which grows a string until the table has no code for it. Output sends that string's code at the
 * current width, and CodeWriter cuts the bits into sub-blocks.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/giflzw.h"
#include "formats/giflzw_rows.h"
#include "platform/core/streams.h"

namespace {

constexpr int kTableFull = 1 << kMaxCodeWidth;
constexpr int kHashSize = 5003;  // a prime about 80% above the 4096 codes
constexpr int kHashShift = 4;    // 8 minus the doublings of kHashSize that reach 65536
constexpr int kSubBlockBytes = 254;

// Codes least significant bit first into 254-byte sub-blocks.
class CodeWriter {
public:
  explicit CodeWriter(TStream& Stream) : stream_(Stream) {}

  void Put(int Code, int Width) {
    // At most 7 bits are left over from the last call, so a 12-bit code brings acc_ to 19 bits.
    // With CodeSize 2, clear code 4 and end code 5 pack as 4 + (5 << 3) = 44.
    acc_ |= static_cast<uint32_t>(Code) << bits_;
    bits_ += Width;
    while (bits_ >= 8) {
      PutByte(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }

  // Moves out the last bits and the buffered sub-block.
  void Finish() {
    if (bits_ > 0) PutByte(static_cast<uint8_t>(acc_));
    acc_ = 0;
    bits_ = 0;
    Flush();
  }

private:
  void PutByte(uint8_t b) {
    block_[static_cast<size_t>(++fill_)] = b;
    if (fill_ == kSubBlockBytes) Flush();
  }
  void Flush() {
    if (fill_ == 0) return;
    block_[0] = static_cast<uint8_t>(fill_);
    stream_.WriteBuffer(block_.data(), fill_ + 1);
    fill_ = 0;
  }

  TStream& stream_;
  uint32_t acc_ = 0;
  int bits_ = 0;
  // Byte 0 takes the length when the block is flushed.
  std::array<uint8_t, kSubBlockBytes + 1> block_{};
  int fill_ = 0;
};

// The hashed compressor of the classic GIF encoders: a (prefix, pixel) key
// looked up by open addressing with a secondary step of size - slot.
class LzwEncoder {
public:
  LzwEncoder(TStream& Stream, int CodeSize)
      : out_(Stream), initialWidth_(CodeSize + 1), clearCode_(1 << CodeSize), endCode_(clearCode_ + 1) {
    width_ = initialWidth_;
    maxCode_ = (1 << width_) - 1;
    nextFree_ = clearCode_ + 2;
    ClearHash();
    Output(clearCode_);
  }

  void Encode(const uint8_t* Buffer, int Height, int Width, bool Interlaced) {
    const int pixelMask = clearCode_ - 1;
    bool first = true;
    int prefix = 0;
    for (int32_t row : GifStoredRowOrder(Height, Interlaced)) {
      const uint8_t* line = Buffer + int64_t{row} * Width;
      for (int x = 0; x < Width; ++x) {
        // Masking keeps the pixel below clearCode_; a larger value would read as a control code or
        // a string's code.
        const int pixel = line[x] & pixelMask;
        if (first) {
          prefix = pixel;
          first = false;
        } else {
          prefix = Step(prefix, pixel);
        }
      }
    }
    if (!first) Output(prefix);
    Output(endCode_);
    out_.Finish();
  }

private:
  // Extends the string Prefix by Pixel; returns the new prefix.
  int Step(int Prefix, int Pixel) {
    const int32_t key = (Pixel << kMaxCodeWidth) + Prefix;
    // Pixel << 4 and Prefix are both below 4096, so the slot is too, inside the 5003 places.
    int slot = (Pixel << kHashShift) ^ Prefix;
    if (keys_[static_cast<size_t>(slot)] == key) return codes_[static_cast<size_t>(slot)];
    if (keys_[static_cast<size_t>(slot)] >= 0) {
      // The prime size lets the step reach every slot, and at most 4096 codes leave some free, so
      // the probing ends. From slot 3000 the step is 2003: 997, then -1006 wrapped to 3997.
      const int step = slot == 0 ? 1 : kHashSize - slot;
      do {
        slot -= step;
        if (slot < 0) slot += kHashSize;
        if (keys_[static_cast<size_t>(slot)] == key) return codes_[static_cast<size_t>(slot)];
      } while (keys_[static_cast<size_t>(slot)] > 0);
    }
    Output(Prefix);
    if (nextFree_ < kTableFull) {
      codes_[static_cast<size_t>(slot)] = static_cast<uint16_t>(nextFree_++);
      keys_[static_cast<size_t>(slot)] = key;
    } else {
      // With no code left the new string is not stored; Pixel starts the next one in an emptied
      // table.
      ClearHash();
      nextFree_ = clearCode_ + 2;
      clearFlag_ = true;
      Output(clearCode_);
    }
    return Pixel;
  }

  void Output(int Code) {
    out_.Put(Code, width_);
    if (clearFlag_) {
      // The clear code itself still went out at the old width.
      width_ = initialWidth_;
      maxCode_ = (1 << width_) - 1;
      clearFlag_ = false;
    } else if (nextFree_ > maxCode_) {
      // With CodeSize 2, nextFree_ is 8 after the third string code, above 7, so the next code
      // takes 4 bits. At 12 bits the limit becomes 4096, which nextFree_ never passes, so the
      // width stops there.
      ++width_;
      maxCode_ = width_ == kMaxCodeWidth ? kTableFull : (1 << width_) - 1;
    }
  }

  void ClearHash() { keys_.fill(-1); }

  CodeWriter out_;
  const int initialWidth_;
  const int clearCode_;
  const int endCode_;
  int width_ = 0;
  int maxCode_ = 0;
  int nextFree_ = 0;
  bool clearFlag_ = false;
  std::array<int32_t, kHashSize> keys_{};
  std::array<uint16_t, kHashSize> codes_{};
};

}  // namespace

void GifLzwEncode(TStream& Stream, int Height, int Width, bool Interlaced, const uint8_t* Buffer,
                  int BitsPerPixel) {
  const int codeSize = std::clamp(BitsPerPixel, 2, 8);
  const uint8_t codeSizeByte = static_cast<uint8_t>(codeSize);
  Stream.WriteBuffer(&codeSizeByte, 1);
  {
    auto encoder = std::make_unique<LzwEncoder>(Stream, codeSize);
    encoder->Encode(Buffer, std::max(Height, 0), std::max(Width, 0), Interlaced);
  }
  const uint8_t terminator = 0;
  Stream.WriteBuffer(&terminator, 1);
}
