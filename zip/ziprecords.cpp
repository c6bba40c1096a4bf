/*
 * Converts zip directory records between little-endian bytes and plain values, with ZIP64 in both
 * directions. Central headers are read through a block buffer, decoded, and completed from their
 * extra field. On writing, a value too large for its field is stored as all ones, and the real one
 * goes into a ZIP64 field or record. All ones is also what the decoder takes as the sign to look
 * there, so the two sides must keep the same limits and the same order of values.
 */
#include "zip/ziprecords.h"

#include <algorithm>
#include <cstring>

#include "platform/core/byteorder.h"
#include "zip/zipmessages.h"

using namespace zipformat;

namespace {

constexpr int64_t kReadBlock = 65536;

void Put16(std::string& out, uint16_t v) {
  uint8_t b[2];
  StoreLE16(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}
void Put32(std::string& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}
void Put64(std::string& out, uint64_t v) {
  uint8_t b[8];
  StoreLE64(b, v);
  out.append(reinterpret_cast<const char*>(b), 8);
}

// A value equal to all ones counts as too large, because readers take it for the marker:
// 0xFFFFFFFE is stored as it is, 0xFFFFFFFF and above need ZIP64.
uint32_t Clamp32(uint64_t v) { return v >= kAllOnes32 ? kAllOnes32 : static_cast<uint32_t>(v); }
uint16_t Clamp16(uint64_t v) { return v >= kAllOnes16 ? kAllOnes16 : static_cast<uint16_t>(v); }

// The extra field without its ZIP64 field; a field running past the end is
// kept as it is.
std::string WithoutZip64(const std::string& extra) {
  std::string out;
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(extra.data() + at);
    const size_t size = 4 + LoadLE16(p + 2);
    if (at + size > extra.size()) break;
    if (LoadLE16(p) != kZip64ExtraTag) out.append(extra, at, size);
    at += size;
  }
  // at can't pass the end, since the loop stops before a field that would overrun; with everything
  // consumed this adds nothing.
  out.append(extra, at, std::string::npos);
  return out;
}

}  // namespace

// h points just past the signature and must have 42 readable bytes. Sizes, offset and disk may
// still be all-ones markers until ApplyZip64Extra has run.
ZipDirEntry DecodeCentralHeader(const uint8_t* h) {
  ZipDirEntry e;
  e.MadeByVersion = h[0];
  e.HostVersionNo = h[1];
  e.Version = LoadLE16(h + 2);
  e.Flag = LoadLE16(h + 4);
  e.CompressionMethod = LoadLE16(h + 6);
  e.ModifTime = LoadLE16(h + 8);
  e.ModifDate = LoadLE16(h + 10);
  e.CRC32 = LoadLE32(h + 12);
  e.CompressedSize = LoadLE32(h + 16);
  e.UncompressedSize = LoadLE32(h + 20);
  e.FileNameLength = LoadLE16(h + 24);
  e.ExtraFieldLength = LoadLE16(h + 26);
  e.FileCommentLen = LoadLE16(h + 28);
  e.StartOnDisk = LoadLE16(h + 30);
  e.IntFileAttrib = LoadLE16(h + 32);
  e.ExtFileAttrib = LoadLE32(h + 34);
  e.RelOffLocalHdr = LoadLE32(h + 38);
  return e;
}

bool ApplyZip64Extra(ZipDirEntry& e, const std::string& extra) {
  // The markers are noted before a field is overwritten. The ZIP64 field holds values for marked
  // fields alone, in the order size, packed size, offset, disk: with size and offset marked, bytes
  // 0 to 7 are the size and 8 to 15 the offset.
  const bool size = e.UncompressedSize == kAllOnes32, packed = e.CompressedSize == kAllOnes32,
             offset = e.RelOffLocalHdr == kAllOnes32, disk = e.StartOnDisk == kAllOnes16;
  if (!size && !packed && !offset && !disk) return true;
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    const auto* p = reinterpret_cast<const uint8_t*>(extra.data() + at);
    const size_t length = LoadLE16(p + 2);
    // False means a marked value can't be found, here because a field overruns the extra data; e
    // may be partly filled in by a later failure.
    if (at + 4 + length > extra.size()) return false;
    if (LoadLE16(p) == kZip64ExtraTag) {
      const uint8_t* v = p + 4;
      const uint8_t* end = v + length;
      auto take64 = [&](uint64_t& field) {
        if (end - v < 8) return false;
        field = LoadLE64(v);
        v += 8;
        return true;
      };
      if (size && !take64(e.UncompressedSize)) return false;
      if (packed && !take64(e.CompressedSize)) return false;
      if (offset && !take64(e.RelOffLocalHdr)) return false;
      if (disk) {
        if (end - v < 4) return false;
        e.StartOnDisk = LoadLE32(v);
      }
      return true;
    }
    at += 4 + length;
  }
  // A value was marked, but there is no ZIP64 field to take it from.
  return false;
}

std::string EncodeCentralHeader(const ZipDirEntry& e, const std::string& rawName, const std::string& extra,
                                const std::string& rawComment, uint64_t offset, uint32_t disk) {
  std::string zip64;
  // The order must match the one ApplyZip64Extra reads. Offset and disk come from the parameters,
  // not from e, so an entry can be written for a new place.
  if (e.UncompressedSize >= kAllOnes32) Put64(zip64, e.UncompressedSize);
  if (e.CompressedSize >= kAllOnes32) Put64(zip64, e.CompressedSize);
  if (offset >= kAllOnes32) Put64(zip64, offset);
  if (disk >= kAllOnes16) Put32(zip64, disk);
  // The old ZIP64 field is dropped, or the entry could carry two with different values.
  std::string fields = WithoutZip64(extra);
  if (!zip64.empty()) {
    std::string head;
    Put16(head, kZip64ExtraTag);
    Put16(head, static_cast<uint16_t>(zip64.size()));
    // The new field goes first, where the cut below can't reach it: it takes at most 4 + 3 * 8 + 4
    // = 32 bytes.
    fields = head + zip64 + fields;
  }
  if (fields.size() > 0xFFFF) fields.resize(0xFFFF);  // only foreign fields are cut

  std::string out;
  out.reserve(static_cast<size_t>(kCentralSize) + rawName.size() + fields.size() + rawComment.size());
  Put32(out, kCentralSignature);
  out += static_cast<char>(e.MadeByVersion);
  out += static_cast<char>(e.HostVersionNo);
  Put16(out, e.Version);
  Put16(out, e.Flag);
  Put16(out, e.CompressionMethod);
  Put16(out, e.ModifTime);
  Put16(out, e.ModifDate);
  Put32(out, e.CRC32);
  Put32(out, Clamp32(e.CompressedSize));
  Put32(out, Clamp32(e.UncompressedSize));
  // Name and comment may have at most 65535 bytes each, the most these length fields can state.
  Put16(out, static_cast<uint16_t>(rawName.size()));
  Put16(out, static_cast<uint16_t>(fields.size()));
  Put16(out, static_cast<uint16_t>(rawComment.size()));
  Put16(out, Clamp16(disk));
  Put16(out, e.IntFileAttrib);
  Put32(out, e.ExtFileAttrib);
  Put32(out, Clamp32(offset));
  return out + rawName + fields + rawComment;
}

std::vector<TRawCentralEntry> ReadRawCentralEntries(TStream& Archive, int64_t Offset, int64_t Limit, uint64_t Count) {
  TBlockReader in(Archive, Offset, Limit);
  auto take = [&](std::string& into, size_t size, int32_t shortId) {
    into.resize(size);
    // A short read ends the whole listing, with the id of the part that was missing.
    if (in.Read(into.data(), static_cast<int64_t>(size)) != static_cast<int64_t>(size)) throw EZipArchiver(shortId, true);
  };
  std::vector<TRawCentralEntry> entries;
  // Count comes from outside and may be far too large, so the reservation is capped by the number
  // of bare headers the range can hold: 4600 bytes have room for 100 headers of 46 bytes.
  entries.reserve(static_cast<size_t>(std::min<uint64_t>(Count, static_cast<uint64_t>(Limit - Offset) / kCentralSize)));
  std::string header;
  for (uint64_t i = 0; i < Count; ++i) {
    take(header, kCentralSize, DS_CEHBadRead);
    const auto* h = reinterpret_cast<const uint8_t*>(header.data());
    if (LoadLE32(h) != kCentralSignature) throw EZipArchiver(DS_CEHWrongSig, true);
    TRawCentralEntry raw;
    raw.Entry = DecodeCentralHeader(h + 4);
    take(raw.Name, raw.Entry.FileNameLength, DS_CENameLen);
    take(raw.Extra, raw.Entry.ExtraFieldLength, LI_ReadZipError);
    take(raw.Comment, raw.Entry.FileCommentLen, DS_CECommentLen);
    if (!ApplyZip64Extra(raw.Entry, raw.Extra)) throw EZipArchiver(DS_CEExtraLen, true);
    entries.push_back(std::move(raw));
  }
  return entries;
}

// One value at its limit is enough: 65534 entries fit the old record, 65535 don't. v.Zip64 asks
// for the records whatever the values.
bool NeedsZip64(const TZipEndValues& v) {
  return v.Zip64 || v.ThisDisk >= kAllOnes16 || v.CentralDisk >= kAllOnes16 || v.EntriesHere >= kAllOnes16 ||
         v.TotalEntries >= kAllOnes16 || v.CentralSize >= kAllOnes32 || v.CentralOffset >= kAllOnes32;
}

std::string EncodeEndRecords(const TZipEndValues& v, uint64_t zip64Offset) {
  std::string out;
  if (NeedsZip64(v)) {
    Put32(out, kZip64EndSignature);
    // The stated size leaves out the signature and this size field itself, 4 + 8 = 12 bytes, so a
    // record of 56 bytes says 44.
    Put64(out, static_cast<uint64_t>(kZip64EndSize - 12));
    Put16(out, 45);  // made by: version 4.5, the first with ZIP64
    Put16(out, 45);
    Put32(out, v.ThisDisk);
    Put32(out, v.CentralDisk);
    Put64(out, v.EntriesHere);
    Put64(out, v.TotalEntries);
    Put64(out, v.CentralSize);
    Put64(out, v.CentralOffset);
    Put32(out, kZip64LocatorSignature);
    Put32(out, v.ThisDisk);
    // The locator is how readers find the ZIP64 record, so zip64Offset must be the place where the
    // first byte of this string will stand.
    Put64(out, zip64Offset);
    // Disks are numbered from 0 and the end records are on the last one, so the total is its
    // number plus one.
    Put32(out, v.ThisDisk + 1);
  }
  Put32(out, kEndSignature);
  Put16(out, Clamp16(v.ThisDisk));
  Put16(out, Clamp16(v.CentralDisk));
  Put16(out, Clamp16(v.EntriesHere));
  Put16(out, Clamp16(v.TotalEntries));
  Put32(out, Clamp32(v.CentralSize));
  Put32(out, Clamp32(v.CentralOffset));
  const size_t comment = std::min<size_t>(v.Comment.size(), kMaxComment);
  Put16(out, static_cast<uint16_t>(comment));
  out.append(v.Comment, 0, comment);
  return out;
}

// A limit before the start is raised to it, which makes an empty range: reads give 0 bytes.
TBlockReader::TBlockReader(TStream& Stream, int64_t Start, int64_t Limit)
    : stream_(Stream), position_(Start), limit_(std::max(Start, Limit)) {}

// Returns fewer bytes than asked at the limit or when the stream gives no more; callers must
// compare the count.
int64_t TBlockReader::Read(void* Buffer, int64_t Count) {
  auto* out = static_cast<char*>(Buffer);
  int64_t done = 0;
  while (done < Count && position_ < limit_) {
    const int64_t inBlock = position_ - blockStart_;
    // Outside the buffered block, a new one is loaded from position_ on. With 65536 bytes buffered
    // from 0, position 70000 isn't covered, so the next block starts at 70000.
    if (inBlock < 0 || inBlock >= static_cast<int64_t>(block_.size())) {
      block_.resize(static_cast<size_t>(std::min(kReadBlock, limit_ - position_)));
      blockStart_ = position_;
      if (stream_.Seek(position_, TSeekOrigin::soBeginning) != position_) break;
      const int64_t got = stream_.Read(block_.data(), static_cast<int64_t>(block_.size()));
      // The block shrinks to what was really read, an error counting as nothing; an empty block
      // ends the loop, which would otherwise spin.
      block_.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
      if (block_.empty()) break;
      continue;
    }
    const int64_t n = std::min({Count - done, static_cast<int64_t>(block_.size()) - inBlock, limit_ - position_});
    std::memcpy(out + done, block_.data() + inBlock, static_cast<size_t>(n));
    done += n;
    position_ += n;
  }
  return done;
}

bool TBlockReader::Skip(int64_t Count) {
  // Compared by subtraction, so a huge Count can't overflow the sum. A refused skip leaves the
  // position alone.
  if (Count < 0 || Count > limit_ - position_) return false;
  position_ += Count;
  return true;
}
