#pragma once
// Reading metafile records: a bounds-checked little-endian reader over one
// record, and walkers over the record chains of WMF and EMF data. A record
// whose fields reach past its own end raises TRecordOverrun, so the player
// skips that record and goes on with the next.

#include <cstddef>
#include <cstdint>
#include <span>

struct TRecordOverrun {};

class TRecordReader {
public:
  explicit TRecordReader(std::span<const uint8_t> Bytes, size_t Start = 0);

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Seek(size_t Offset);
  void Skip(size_t Count);
  // Raises unless Count items of Size bytes each remain.
  void Need(uint64_t Count, uint64_t Size) const;

  uint8_t U8();
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  std::span<const uint8_t> Bytes(size_t Count);

private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
};

// One record: its type (the WMF function number or the EMF record type) and
// all of its bytes, header included.
struct TMetafileRecord {
  uint32_t Type = 0;
  std::span<const uint8_t> Bytes;
};

// Walks the records from Start until the end-of-file record, the end of the
// data, or a record whose size cannot be right (too small, or past the end):
// a truncated file plays up to its last whole record.
class TRecordWalker {
public:
  enum class TKind { Wmf, Emf };
  TRecordWalker(std::span<const uint8_t> Data, size_t Start, TKind Kind);
  // False when there are no more records.
  bool Next(TMetafileRecord& Record);

private:
  std::span<const uint8_t> data_;
  size_t pos_;
  TKind kind_;
  bool done_ = false;
};

// Bytes of the record headers.
inline constexpr size_t kWmfRecordHeader = 6;
inline constexpr size_t kEmfRecordHeader = 8;
inline constexpr uint32_t kWmfEof = 0x0000;
inline constexpr uint32_t kEmfEof = 14;
