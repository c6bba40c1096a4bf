#include "zip/zipdirectory.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/core/byteorder.h"
#include "zip/zipmessages.h"

namespace {

constexpr uint16_t kUtf8Flag = 0x0800;
constexpr uint8_t kHostMsDos = 0, kHostHpfs = 6, kHostNtfs = 11;

// Code page 437's upper half.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

bool Converts(CodePageOpts codePage, const ZipDirEntry& e) {
  if (e.Flag & kUtf8Flag) return false;
  if (e.HostVersionNo == kHostHpfs || (e.HostVersionNo == kHostNtfs && e.MadeByVersion == 50)) return true;
  return codePage == cpOEM || (codePage == cpAuto && e.HostVersionNo == kHostMsDos);
}

}  // namespace


namespace {

using namespace zipformat;

// The central directory as one run of bytes, which on a spanned set may start
// on an earlier disk than the end record and go on from one disk to the next.
class TCentralSource {
public:
  TCentralSource(TStream& Last, const TZipEndRecord& End, int64_t Offset,
                 const TZipDirectoryReader::TDiskRequest& Request)
      : last_(Last), end_(End), request_(Request), disk_(static_cast<int>(End.CentralDisk)) {
    Open(disk_ == LastDisk() ? last_ : Request(disk_, LastDisk() + 1), Offset);
  }

  int Disk() const { return disk_; }

  // A read that the disk ends goes on at the start of the next one.
  void Read(void* Buffer, int64_t Count, int32_t ShortId) {
    auto* out = static_cast<char*>(Buffer);
    int64_t done = reader_->Read(out, Count);
    while (done < Count) {
      if (disk_ >= LastDisk() || !request_) throw EZipArchiver(ShortId, true);
      ++disk_;
      // Once another disk was asked for, the stream of the last one may be
      // gone: it is asked for again too.
      Open(request_(disk_, LastDisk() + 1), 0);
      done += reader_->Read(out + done, Count - done);
    }
  }

private:
  int LastDisk() const { return static_cast<int>(end_.DiskNumber); }

  void Open(TStream& Stream, int64_t Offset) {
    const int64_t limit = disk_ == LastDisk() ? end_.CentralEnd : Stream.Size();
    reader_.emplace(Stream, Offset, limit);
  }

  TStream& last_;
  const TZipEndRecord& end_;
  const TZipDirectoryReader::TDiskRequest& request_;
  int disk_;
  std::optional<TBlockReader> reader_;
};

// Each entry's local header and data, on its disk: none may overlap another.
struct TLocalSpan {
  uint32_t disk;
  int64_t start, end;
  bool operator<(const TLocalSpan& o) const { return std::tie(disk, start) < std::tie(o.disk, o.start); }
};

int64_t Checked(uint64_t value) {
  if (value > static_cast<uint64_t>(INT64_MAX / 4)) throw EZipArchiver(DS_LOHBadRead, true);
  return static_cast<int64_t>(value);
}

}  // namespace

std::string ConvertName(const std::string& Text, CodePageOpts CodePage, const ZipDirEntry& Entry) {
  if (!Converts(CodePage, Entry)) return Text;
  std::string out;
  out.reserve(Text.size() * 2);
  for (unsigned char c : Text) {
    if (c < 0x80) out += static_cast<char>(c);
    else AppendUtf8(out, kCp437[c - 0x80]);
  }
  return out;
}

std::string BackslashToSlash(const std::string& Text) {
  std::string out = Text;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

TZipDirectoryReader::TZipDirectoryReader(TStream& Archive, CodePageOpts CodePage, std::function<void(int32_t)> Warn)
    : archive_(Archive), codePage_(CodePage), warn_(std::move(Warn)) {}

TZipEndRecord TZipDirectoryReader::FindEndRecord(TZipDirectory& Directory) {
  const int64_t size = archive_.Size();
  uint8_t head[8] = {};
  archive_.Seek(0, TSeekOrigin::soBeginning);
  const bool spanMarker =
      archive_.Read(head, 8) == 8 && LoadLE32(head) == kSpanSignature && LoadLE32(head + 4) == kLocalSignature;

  const int64_t tail = std::min(size, kMaxComment + kEndSize);
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  archive_.Seek(size - tail, TSeekOrigin::soBeginning);
  if (archive_.Read(bytes.data(), tail) != tail) throw EZipArchiver(DS_EOCBadRead, true);

  // The record with no comment ends the file; otherwise scan back for one
  // whose comment fits in what is left of the file.
  int64_t found = -1;
  for (int64_t i = tail - kEndSize; i >= 0 && found < 0; --i) {
    const uint8_t* p = bytes.data() + i;
    if (LoadLE32(p) != kEndSignature) continue;
    if (i + kEndSize + LoadLE16(p + 20) <= tail) found = i;
  }
  if (found < 0) {
    // A part of a spanned set without the end record: the message asks for the last one.
    const int labelled = labelDisk_ ? labelDisk_() : 0;
    if (labelled > 0 && !spanMarker) throw EZipArchiver(DS_NotLastInSet, labelled);
    if (!spanMarker) throw EZipArchiver(DS_NoValidZip, true);
    throw EZipArchiver(labelled == 1 ? DS_FirstInSet : DS_FirstFileOnHD, true);
  }

  const uint8_t* p = bytes.data() + found;
  TZipEndRecord end;
  end.Position = size - tail + found;
  end.DiskNumber = LoadLE16(p + 4);
  end.CentralDisk = LoadLE16(p + 6);
  end.EntriesHere = LoadLE16(p + 8);
  end.TotalEntries = LoadLE16(p + 10);
  end.CentralSize = LoadLE32(p + 12);
  end.CentralOffset = LoadLE32(p + 16);
  end.CommentLength = LoadLE16(p + 20);
  end.CentralEnd = end.Position;
  const int64_t recordEnd = end.Position + kEndSize + end.CommentLength;
  Directory.ArchiveSize = recordEnd;
  if (recordEnd != size) {
    const auto surplus = bytes.begin() + (found + kEndSize + end.CommentLength);
    const bool blockPadding = size % 512 == 0 && size - recordEnd < 512 &&
                              std::all_of(surplus, bytes.end(), [](uint8_t b) { return b == 0; });
    if (!blockPadding) warn_(LI_GarbageAtEOF);
  }
  if (end.CommentLength)
    Directory.ArchiveComment.assign(reinterpret_cast<const char*>(p + kEndSize), end.CommentLength);
  ReadZip64End(end);
  return end;
}

// An archive of 65,535 entries or more, or past 4 GiB, keeps its counts, sizes
// and offsets in the ZIP64 end record, which the locator just before the end
// record points to. Without a locator the end record's values stand, so a
// plain archive of exactly 65,535 entries lists; a size or offset marked as
// too large for it then has nothing to stand for.
void TZipDirectoryReader::ReadZip64End(TZipEndRecord& end) {
  const int64_t locator = end.Position - kZip64LocatorSize;
  uint8_t l[kZip64LocatorSize];
  const bool found = locator >= 0 && archive_.Seek(locator, TSeekOrigin::soBeginning) == locator &&
                     archive_.Read(l, kZip64LocatorSize) == kZip64LocatorSize &&
                     LoadLE32(l) == kZip64LocatorSignature;
  if (!found) {
    if (end.CentralSize == kAllOnes32 || end.CentralOffset == kAllOnes32) throw EZipArchiver(DS_EOCBadRead, true);
    return;
  }
  const uint64_t stored = LoadLE64(l + 8);

  // Where the locator says; or, with bytes before the archive (a
  // self-extractor), right before the locator.
  auto recordAt = [&](int64_t at, uint8_t* r) {
    if (at < 0 || at + kZip64EndSize > locator) return false;
    archive_.Seek(at, TSeekOrigin::soBeginning);
    if (archive_.Read(r, kZip64EndSize) != kZip64EndSize || LoadLE32(r) != kZip64EndSignature) return false;
    const uint64_t length = LoadLE64(r + 4);
    return length >= static_cast<uint64_t>(kZip64EndSize - 12) &&
           length == static_cast<uint64_t>(locator - at - 12);
  };
  uint8_t r[kZip64EndSize];
  int64_t at = stored < static_cast<uint64_t>(locator) ? static_cast<int64_t>(stored) : -1;
  if (!recordAt(at, r)) {
    at = locator - kZip64EndSize;
    if (!recordAt(at, r)) throw EZipArchiver(DS_EOCBadRead, true);
  }
  end.Zip64 = true;
  end.DiskNumber = LoadLE32(r + 16);
  end.CentralDisk = LoadLE32(r + 20);
  end.EntriesHere = LoadLE64(r + 24);
  end.TotalEntries = LoadLE64(r + 32);
  end.CentralSize = LoadLE64(r + 40);
  end.CentralOffset = LoadLE64(r + 48);
  end.CentralEnd = at;
}

TZipDirectory TZipDirectoryReader::Read() {
  TZipDirectory d;
  TZipEndRecord end = FindEndRecord(d);
  d.DiskNumber = static_cast<int>(std::min<uint32_t>(end.DiskNumber, INT32_MAX));
  d.Spanned = end.DiskNumber != 0;
  d.StoredCentralOffset = end.CentralOffset;
  d.CentralEnd = end.CentralEnd;
  d.Zip64 = end.Zip64;
  if (end.CentralDisk > end.DiskNumber || end.DiskNumber > 0xFFFF) throw EZipArchiver(DS_NoValidZip, true);
  // Every entry takes a central header's bytes at least.
  if (end.TotalEntries > end.CentralSize / kCentralSize + 1 || end.CentralSize > INT64_MAX / 2)
    throw EZipArchiver(DS_CEHBadRead, true);
  if (end.CentralDisk == end.DiskNumber) {
    d.RealCentralOffset = end.CentralEnd - static_cast<int64_t>(end.CentralSize);
    if (d.RealCentralOffset < 0) throw EZipArchiver(LI_ReadZipError, true);
    if (static_cast<uint64_t>(d.RealCentralOffset) != end.CentralOffset) {
      d.StructureWarning = true;
      warn_(LI_WrongZipStruct);
    }
  } else {
    if (!diskRequest_) throw EZipArchiver(DS_NoValidZip, true);
    d.RealCentralOffset = Checked(end.CentralOffset);
  }
  ReadEntries(end, d);
  return d;
}

void TZipDirectoryReader::ReadEntries(const TZipEndRecord& End, TZipDirectory& d) {
  TCentralSource source(archive_, End, d.RealCentralOffset, diskRequest_);
  // Bytes before the zip data move every offset on the directory's own disk.
  const int64_t shift = End.CentralDisk == End.DiskNumber ? d.RealCentralOffset - Checked(End.CentralOffset) : 0;
  std::vector<TLocalSpan> spans;
  d.Entries.reserve(static_cast<size_t>(End.TotalEntries));
  std::string raw, extra;
  for (uint64_t i = 0; i < End.TotalEntries; ++i) {
    uint8_t header[kCentralSize];
    source.Read(header, kCentralSize, DS_CEHBadRead);
    if (LoadLE32(header) != kCentralSignature) throw EZipArchiver(DS_CEHWrongSig, true);
    ZipDirEntry e = DecodeCentralHeader(header + 4);
    raw.resize(e.FileNameLength);
    source.Read(raw.data(), e.FileNameLength, DS_CENameLen);
    e.EntryName = BackslashToSlash(ConvertName(raw, codePage_, e));
    extra.resize(e.ExtraFieldLength);
    source.Read(extra.data(), e.ExtraFieldLength, LI_ReadZipError);
    if (!ApplyZip64Extra(e, extra)) throw EZipArchiver(DS_CEExtraLen, true);
    if (e.FileCommentLen) {
      std::string comment(e.FileCommentLen, '\0');
      source.Read(comment.data(), e.FileCommentLen, DS_CECommentLen);
      e.EntryComment = ConvertName(comment, codePage_, e);
    }
    // A single archive's entries are all on its one disk, whatever they say.
    const uint32_t disk = d.Spanned ? e.StartOnDisk : 0;
    const int64_t local = Checked(e.RelOffLocalHdr) + (disk == End.CentralDisk ? shift : 0);
    const int64_t localEnd = local + kLocalSize + e.FileNameLength + Checked(e.CompressedSize);
    if (local < 0 || disk > End.DiskNumber || (disk == End.CentralDisk && localEnd > d.RealCentralOffset))
      throw EZipArchiver(DS_LOHBadRead, true);
    spans.push_back({disk, local, localEnd});
    d.Entries.push_back(std::move(e));
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].disk == spans[i - 1].disk && spans[i].start < spans[i - 1].end)
      throw EZipArchiver(DS_LOHBadRead, true);
  d.ZipDataStart = spans.empty() ? 0 : spans.front().start;
}
