#pragma once
// The library's image-data encoders: LZW with a hash table, and a run-length
// coder whose output is a valid LZW stream. Both write through TGIFWriter,
// which cuts the bytes into data sub-blocks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/streams.h"

// Bytes written are collected into sub-blocks of 255 bytes (the last one shorter).
class TGIFWriter : public TStream {
public:
  explicit TGIFWriter(TStream& Target) : target_(Target) {}
  ~TGIFWriter() override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  void WriteByte(uint8_t Value) {
    buffer_[fill_++] = Value;
    if (fill_ == 256) Flush();
  }
  void Flush();
  // Not a stream to read or seek: raise "Invalid stream operation".
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
  TStream& target_;
  uint8_t buffer_[256] = {};  // byte 0 is the length
  int fill_ = 1;
};

using TGIFWarningProc = std::function<void(int Severity, const std::string& Message)>;

class TGIFEncoder {
public:
  explicit TGIFEncoder(TGIFWarningProc Warning) : warning_(std::move(Warning)) {}
  virtual ~TGIFEncoder() = default;
  // Writes the minimum code size, the coded pixels in sub-blocks and the terminator.
  void Encode(TStream& Stream, int BitsPerPixel, int ColorLimit, const uint8_t* Pixels, bool Interlaced, int Height,
              int Width);

protected:
  virtual void EmitCode(int Code);
  virtual void EmitClear();
  virtual void CompressPixels() = 0;
  // Steps to the next pixel in file order; false after the last.
  bool NextPixel();
  // The pixel at the current position, refused at or above the colour limit.
  int CurrentPixel() const;

  TGIFWarningProc warning_;
  int colorLimit_ = 0;
  int minCodeSize_ = 0;
  int width_ = 0, height_ = 0;
  bool interlaced_ = false;
  const uint8_t* pixels_ = nullptr;
  std::unique_ptr<TGIFWriter> writer_;
  uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;
  bool justCleared_ = false;
  int codeWidth_ = 0, initialCodeWidth_ = 0;
  int largest_ = 0;
  int clearCode_ = 0, endCode_ = 0, firstFree_ = 0;
  const uint8_t* current_ = nullptr;
  int64_t pixelsLeft_ = 0;
  int row_ = 0, pass_ = 0;
};

// 8009 slots of key << 12 | code; all ones above the code is an empty slot.
class THashTable {
public:
  static constexpr int kSize = 8009;
  THashTable() { Reset(); }
  void Reset();
  // False when the probe found no empty slot.
  bool Put(uint32_t Key, int Code);
  // The code stored for Key, or -1.
  int Get(uint32_t Key) const;
  // One probe for both: the code stored for Key, or -1 with Slot the empty
  // slot Put would take (-1 when the probe found none).
  int Find(uint32_t Key, int& Slot) const;
  void PutAt(int Slot, uint32_t Key, int Code) { slots_[static_cast<size_t>(Slot)] = (Key << 12) | static_cast<uint32_t>(Code); }

private:
  static int HashOf(uint32_t Key) { return static_cast<int>((Key ^ (Key >> 4)) % kSize); }
  static int Rehash(int h) {
    int next = h == 0 ? -1 : h - (kSize - h);
    return next < 0 ? next + kSize : next;
  }
  std::unique_ptr<uint32_t[]> slots_{new uint32_t[kSize]};
};

class TLZWEncoder : public TGIFEncoder {
public:
  using TGIFEncoder::TGIFEncoder;

protected:
  void EmitCode(int Code) override;
  void EmitClear() override;
  void CompressPixels() override;

private:
  int prefix_ = 0;
  int nextFree_ = 0;
  std::unique_ptr<THashTable> hash_;
};

class TRLEEncoder : public TGIFEncoder {
public:
  using TGIFEncoder::TGIFEncoder;

protected:
  void CompressPixels() override;

private:
  void Reset();
  void PutCode(int Code);
  void EmitRun(int Count);
  void EmitRunPlainOrClear(int Count);
  void EmitRunAfterClear(int Count);
  void EmitRunWithTable(int Count);

  int maxCodes_ = 0, initialBumpLimit_ = 0, initialClearLimit_ = 0;
  int runPixel_ = -1;
  int tableMax_ = 0, tablePixel_ = 0;
  int codesOut_ = 0, clearLimit_ = 0, bumpLimit_ = 0;
};

// Codes needed for a run of Count pixels with runs of up to n codes known.
int64_t RunCodeCost(int64_t Count, int64_t n);
int64_t IntegerRoot(int64_t x);
