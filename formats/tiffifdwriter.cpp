/*
 * Builds one little-endian directory in two phases. The public adders encode their values to bytes
 * and pass them to Add, which keeps up to four bytes inside the entry and sends longer data to the
 * stream at once, noting its offset. Write then sorts the collected entries and puts the directory
 * after that data, so the adders have to run before it.
 */
#include "formats/tiffifdwriter.h"

#include <algorithm>
#include <cstring>

#include "platform/core/byteorder.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

uint32_t TiffOffset(int64_t Position) {
  // The test precedes the cast, which would silently wrap a negative or larger position;
  // 0xFFFFFFFF itself still passes.
  if (Position < 0 || Position > INT64_C(0xFFFFFFFF)) throw EInvalidGraphic("TIFF offsets end at 4 GB");
  return static_cast<uint32_t>(Position);
}

uint32_t AlignTiffPosition(TStream& S) {
  const int64_t pos = S.Position();
  if (pos % 2) {
    const uint8_t zero = 0;
    S.WriteBuffer(&zero, 1);
  }
  return TiffOffset(S.Position());
}

void TTiffIfdWriter::Add(uint16_t Tag, uint16_t Type, uint32_t Count, std::span<const uint8_t> Bytes) {
  TTiffEntry e;
  e.Tag = Tag;
  e.Type = Type;
  e.Count = Count;
  if (Bytes.size() <= 4) {
    // Short values start at the field's first byte; the rest stays zero.
    std::memcpy(e.Field, Bytes.data(), Bytes.size());
  } else {
    // Alignment may write a byte, so it comes before the data: at position 101 the offset stored
    // is 102.
    StoreLE32(e.Field, AlignTiffPosition(s_));
    s_.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  }
  entries_.push_back(e);
}

void TTiffIfdWriter::AddShorts(uint16_t Tag, std::span<const uint16_t> Values) {
  std::vector<uint8_t> bytes(2 * Values.size());
  for (size_t i = 0; i < Values.size(); ++i) StoreLE16(bytes.data() + 2 * i, Values[i]);
  Add(Tag, ttShort, static_cast<uint32_t>(Values.size()), bytes);
}

void TTiffIfdWriter::AddLong(uint16_t Tag, uint32_t Value) {
  uint8_t bytes[4];
  StoreLE32(bytes, Value);
  Add(Tag, ttLong, 1, bytes);
}

void TTiffIfdWriter::AddRational(uint16_t Tag, uint32_t Numerator, uint32_t Denominator) {
  uint8_t bytes[8];
  StoreLE32(bytes, Numerator);
  StoreLE32(bytes + 4, Denominator);
  Add(Tag, ttRational, 1, bytes);
}

void TTiffIfdWriter::AddAscii(uint16_t Tag, const std::string& Text) {
  std::vector<uint8_t> bytes(Text.begin(), Text.end());
  bytes.push_back(0);
  Add(Tag, ttAscii, static_cast<uint32_t>(bytes.size()), bytes);
}

uint32_t TTiffIfdWriter::Write(uint32_t NextIfd) {
  // Stable, so entries with equal tags keep the order they were added in.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const TTiffEntry& a, const TTiffEntry& b) { return a.Tag < b.Tag; });
  const uint32_t offset = AlignTiffPosition(s_);
  // Entry count, entries, next pointer: three entries take 2 + 36 + 4 = 42 bytes.
  std::vector<uint8_t> ifd(2 + entries_.size() * kTiffEntrySize + 4);
  StoreLE16(ifd.data(), static_cast<uint16_t>(entries_.size()));
  for (size_t i = 0; i < entries_.size(); ++i) {
    uint8_t* p = ifd.data() + 2 + i * kTiffEntrySize;
    StoreLE16(p, entries_[i].Tag);
    StoreLE16(p + 2, entries_[i].Type);
    StoreLE32(p + 4, entries_[i].Count);
    std::memcpy(p + 8, entries_[i].Field, 4);
  }
  StoreLE32(ifd.data() + ifd.size() - 4, NextIfd);
  s_.WriteBuffer(ifd.data(), static_cast<int64_t>(ifd.size()));
  return offset;
}
