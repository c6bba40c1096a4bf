/*
 * Reads metafile bytes at two levels. The walker cuts the data into whole records, and the reader
 * then decodes the fields inside one of them. The reader's typed reads go through Bytes, which
 * checks the length before it moves, so the position never passes the end and Remaining cannot
 * wrap. The two fail differently: the reader throws, while the walker returns false and stays
 * finished.
 */
#include "platform/gui/metafile/metafilereader.h"

#include <cstring>

#include "platform/core/byteorder.h"

TRecordReader::TRecordReader(std::span<const uint8_t> Bytes, size_t Start) : bytes_(Bytes), pos_(0) { Seek(Start); }

void TRecordReader::Seek(size_t Offset) {
  if (Offset > bytes_.size()) throw TRecordOverrun{};
  pos_ = Offset;
}

void TRecordReader::Skip(size_t Count) {
  if (Count > Remaining()) throw TRecordOverrun{};
  pos_ += Count;
}

void TRecordReader::Need(uint64_t Count, uint64_t Size) const {
  // Both come from the file; Size is small, so the division keeps the product in range.
  if (Size != 0 && Count > Remaining() / Size) throw TRecordOverrun{};
}

std::span<const uint8_t> TRecordReader::Bytes(size_t Count) {
  if (Count > Remaining()) throw TRecordOverrun{};
  std::span<const uint8_t> out = bytes_.subspan(pos_, Count);
  pos_ += Count;
  return out;
}

uint8_t TRecordReader::U8() { return Bytes(1)[0]; }
uint16_t TRecordReader::U16() { return LoadLE16(Bytes(2).data()); }
uint32_t TRecordReader::U32() { return LoadLE32(Bytes(4).data()); }

float TRecordReader::F32() {
  uint32_t bits = U32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TRecordWalker::TRecordWalker(std::span<const uint8_t> Data, size_t Start, TKind Kind)
    : data_(Data), pos_(Start), kind_(Kind) {}

bool TRecordWalker::Next(TMetafileRecord& Record) {
  if (done_) return false;
  const size_t header = kind_ == TKind::Wmf ? kWmfRecordHeader : kEmfRecordHeader;
  // Start arrives unchecked, so it is compared first; the unsigned subtraction would wrap for a
  // start past the end.
  if (pos_ > data_.size() || data_.size() - pos_ < header) {
    done_ = true;
    return false;
  }
  const uint8_t* p = data_.data() + pos_;
  uint64_t size;
  uint32_t type;
  if (kind_ == TKind::Wmf) {
    // Widened before doubling: 0x80000000 words would wrap to 0 in 32 bits.
    size = uint64_t{LoadLE32(p)} * 2;  // counted in 16-bit words
    type = LoadLE16(p + 4);
  } else {
    type = LoadLE32(p);
    size = LoadLE32(p + 4);
    // Zero fails the header test below and so ends the walk.
    if (size % 4 != 0) size = 0;  // EMF records are whole 32-bit words
  }
  // The end-of-file record ends the walk even when its size field is wrong.
  const bool eof = type == (kind_ == TKind::Wmf ? kWmfEof : kEmfEof);
  // A size of at least the header also guarantees that each step moves forward.
  if (eof || size < header || size > data_.size() - pos_) {
    done_ = true;
    return false;
  }
  Record.Type = type;
  Record.Bytes = data_.subspan(pos_, static_cast<size_t>(size));
  pos_ += static_cast<size_t>(size);
  return true;
}
