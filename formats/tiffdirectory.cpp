/*
 * Finds the image directories of a TIFF and decodes their entries on request. The header gives the
 * byte order and the first offset, the chain walk turns these into a list of directory positions,
 * and a TTiffDirectory loads one of them and answers lookups by tag. Larger values stay in the
 * stream until asked for, so the stream must outlive the directory, and lookups may move its
 * position. Damaged or cut-off data yields false, zero or a shorter result rather than an error
 * raised here.
 */
#include "formats/tiffdirectory.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/core/byteorder.h"
#include "platform/core/streams.h"

namespace {

uint32_t LoadOrdered32(const uint8_t* p, bool bigEndian) { return bigEndian ? LoadBE32(p) : LoadLE32(p); }
uint16_t LoadOrdered16(const uint8_t* p, bool bigEndian) { return bigEndian ? LoadBE16(p) : LoadLE16(p); }

// Reads Count bytes at Pos when the stream holds them all.
bool ReadAllAt(TStream& s, int64_t pos, void* buffer, int64_t count) {
  s.Seek(pos, TSeekOrigin::soBeginning);
  return s.Read(buffer, count) == count;
}

// Signed, fractional and undefined types are excluded, so Value gives 0 and Values an empty list
// for them.
bool IsInteger(uint16_t type) { return type == ttByte || type == ttShort || type == ttLong; }

}  // namespace

// An unknown type has size 0, which makes Bytes return nothing. Values divides by this size only
// after IsInteger has ruled out 0.
uint32_t TiffTypeSize(uint16_t Type) {
  switch (Type) {
    case ttByte:
    case ttAscii:
    case ttSByte:
    case ttUndefined: return 1;
    case ttShort:
    case ttSShort: return 2;
    case ttLong:
    case ttSLong:
    case ttFloat: return 4;
    case ttRational:
    case ttSRational:
    case ttDouble: return 8;
    default: return 0;
  }
}

bool ReadTiffHeader(TStream& S, TTiffHeader& Header) {
  // Zeroed so that a short read leaves no stray bytes: an empty stream fails the byte-order test.
  uint8_t h[kTiffHeaderSize] = {};
  S.Read(h, kTiffHeaderSize);
  if (h[0] == 'I' && h[1] == 'I')
    Header.BigEndian = false;
  else if (h[0] == 'M' && h[1] == 'M')
    Header.BigEndian = true;
  else
    return false;
  Header.FirstIfd = LoadOrdered32(h + 4, Header.BigEndian);
  return true;
}

TTiffChain WalkTiffChain(TStream& S, int64_t HeaderPos, const TTiffHeader& Header) {
  const int64_t size = S.Size();
  // EndPointerPos is where the link to the next directory is stored, at first the header's own
  // field, four bytes in.
  TTiffChain chain{{}, HeaderPos + 4};
  std::unordered_set<int64_t> visited;
  // Offset 0 ends the chain, and an offset seen before stops a chain that loops back.
  for (int64_t offset = Header.FirstIfd; offset != 0 && visited.insert(offset).second;) {
    uint8_t count[2];
    if (!ReadAllAt(S, offset, count, 2)) break;
    const uint16_t entries = LoadOrdered16(count, Header.BigEndian);
    const int64_t pointerPos = offset + 2 + int64_t{entries} * kTiffEntrySize;
    // With 12 entries at offset 8 the pointer lies at 8 + 2 + 144 = 154. A stream ending exactly
    // there still holds the whole directory, which is kept though its next pointer cannot be read.
    if (pointerPos > size) break;
    // Records the link that led here, so it must come before EndPointerPos moves on.
    chain.Ifds.push_back({offset, entries, chain.EndPointerPos});
    chain.EndPointerPos = pointerPos;
    uint8_t next[4];
    if (!ReadAllAt(S, pointerPos, next, 4)) break;
    offset = LoadOrdered32(next, Header.BigEndian);
  }
  return chain;
}

TTiffDirectory::TTiffDirectory(TStream& S, bool BigEndian, const TTiffLink& Ifd) : s_(S), bigEndian_(BigEndian) {
  std::vector<uint8_t> raw(size_t{Ifd.EntryCount} * kTiffEntrySize);
  // On a short read entries_ stays empty and every tag counts as absent.
  if (!ReadAllAt(S, Ifd.Offset + 2, raw.data(), static_cast<int64_t>(raw.size()))) return;
  entries_.resize(Ifd.EntryCount);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const uint8_t* p = raw.data() + i * kTiffEntrySize;
    TTiffEntry& e = entries_[i];
    e.Tag = LoadOrdered16(p, bigEndian_);
    e.Type = LoadOrdered16(p + 2, bigEndian_);
    e.Count = LoadOrdered32(p + 4, bigEndian_);
    // Left in file order, since the four bytes are either the values themselves or an offset to
    // them.
    std::memcpy(e.Field, p + 8, 4);
  }
}

const TTiffEntry* TTiffDirectory::Find(uint16_t Tag) const {
  // With duplicate tags the first wins; the entries need not be sorted.
  for (const TTiffEntry& e : entries_)
    if (e.Tag == Tag) return &e;
  return nullptr;
}

uint32_t TTiffDirectory::Load(const uint8_t* P, uint32_t Size) const {
  switch (Size) {
    case 1: return *P;
    case 2: return LoadOrdered16(P, bigEndian_);
    default: return LoadOrdered32(P, bigEndian_);
  }
}

std::vector<uint8_t> TTiffDirectory::Bytes(const TTiffEntry& E, uint64_t Count) const {
  const uint64_t total = Count * TiffTypeSize(E.Type);
  if (total <= 4) return std::vector<uint8_t>(E.Field, E.Field + total);
  const int64_t offset = LoadOrdered32(E.Field, bigEndian_);
  // Limits the allocation to what the stream holds, whatever the count claims: 80 bytes wanted at
  // offset 100 of a 150-byte stream give 50.
  const int64_t held = std::clamp<int64_t>(s_.Size() - offset, 0, static_cast<int64_t>(total));
  std::vector<uint8_t> bytes(static_cast<size_t>(held));
  s_.Seek(offset, TSeekOrigin::soBeginning);
  bytes.resize(static_cast<size_t>(std::max<int64_t>(s_.Read(bytes.data(), held), 0)));
  return bytes;
}

uint32_t TTiffDirectory::Value(uint16_t Tag, uint32_t Default, uint32_t I) const {
  const TTiffEntry* e = Find(Tag);
  // Default is for an absent tag only; a wrong type, an index past the count or a failed read
  // gives 0.
  if (!e) return Default;
  if (!IsInteger(e->Type) || I >= e->Count) return 0;
  const uint32_t size = TiffTypeSize(e->Type);
  // Two shorts fill the field exactly, so I = 1 loads from Field + 2. Three need 6 bytes and lie
  // at the offset, where just the one element is read.
  if (uint64_t{e->Count} * size <= 4) return Load(e->Field + I * size, size);
  uint8_t p[4];
  if (!ReadAllAt(s_, int64_t{LoadOrdered32(e->Field, bigEndian_)} + int64_t{I} * size, p, size)) return 0;
  return Load(p, size);
}

std::vector<uint32_t> TTiffDirectory::Values(uint16_t Tag) const {
  const TTiffEntry* e = Find(Tag);
  if (!e || !IsInteger(e->Type)) return {};
  const uint32_t size = TiffTypeSize(e->Type);
  const std::vector<uint8_t> bytes = Bytes(*e, e->Count);
  // May hold fewer than Count values; a partial last element is dropped, so 7 bytes of shorts give
  // 3.
  std::vector<uint32_t> values(bytes.size() / size);
  for (size_t i = 0; i < values.size(); ++i) values[i] = Load(bytes.data() + i * size, size);
  return values;
}

double TTiffDirectory::Rational(uint16_t Tag) const {
  const TTiffEntry* e = Find(Tag);
  if (!e || e->Type != ttRational) return 0;
  const std::vector<uint8_t> bytes = Bytes(*e, 1);
  if (bytes.size() < 8) return 0;
  const uint32_t numerator = LoadOrdered32(bytes.data(), bigEndian_);
  const uint32_t denominator = LoadOrdered32(bytes.data() + 4, bigEndian_);
  // A zero denominator counts as 1, so 72/0 gives 72.
  return static_cast<double>(numerator) / (denominator == 0 ? 1 : denominator);
}

std::string TTiffDirectory::Ascii(uint16_t Tag) const {
  const TTiffEntry* e = Find(Tag);
  if (!e || e->Type != ttAscii) return {};
  const std::vector<uint8_t> bytes = Bytes(*e, e->Count);
  // Stops at the first zero byte, or takes all bytes when there is none.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  return std::string(bytes.begin(), end);
}
