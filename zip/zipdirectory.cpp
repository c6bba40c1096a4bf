#include "zip/zipdirectory.h"

#include <algorithm>
#include <utility>

#include "zip/zipmessages.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kSpanSignature = 0x08074B50;
constexpr int64_t kEndSize = 22;
constexpr int64_t kCentralSize = 46;
constexpr int64_t kLocalSize = 30;
constexpr int64_t kMaxComment = 65535;
constexpr uint16_t kUtf8Flag = 0x0800;
constexpr uint8_t kHostMsDos = 0, kHostHpfs = 6, kHostNtfs = 11;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24; }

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

ZipDirEntry DecodeHeader(const uint8_t* h) {
  ZipDirEntry e;
  e.MadeByVersion = h[0];
  e.HostVersionNo = h[1];
  e.Version = U16(h + 2);
  e.Flag = U16(h + 4);
  e.CompressionMethod = U16(h + 6);
  e.ModifTime = U16(h + 8);
  e.ModifDate = U16(h + 10);
  e.CRC32 = U32(h + 12);
  e.CompressedSize = U32(h + 16);
  e.UncompressedSize = U32(h + 20);
  e.FileNameLength = U16(h + 24);
  e.ExtraFieldLength = U16(h + 26);
  e.FileCommentLen = U16(h + 28);
  e.StartOnDisk = U16(h + 30);
  e.IntFileAttrib = U16(h + 32);
  e.ExtFileAttrib = U32(h + 34);
  e.RelOffLocalHdr = U32(h + 38);
  return e;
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

std::string SlashToBackslash(const std::string& Text) {
  std::string out = Text;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

TZipDirectoryReader::TZipDirectoryReader(TStream& Archive, CodePageOpts CodePage, std::function<void(int32_t)> Warn)
    : archive_(Archive), codePage_(CodePage), warn_(std::move(Warn)) {}

void TZipDirectoryReader::ReadExactly(void* Buffer, int64_t Count, int64_t Limit, int32_t ShortId) {
  if (archive_.Position() + Count > Limit || archive_.Read(Buffer, Count) != Count) throw EZipArchiver(ShortId, true);
}

TZipEndRecord TZipDirectoryReader::FindEndRecord(TZipDirectory& Directory) {
  const int64_t size = archive_.Size();
  uint8_t head[8] = {};
  archive_.Seek(0, TSeekOrigin::soBeginning);
  const bool spanMarker = archive_.Read(head, 8) == 8 && U32(head) == kSpanSignature && U32(head + 4) == kLocalSignature;

  const int64_t tail = std::min(size, kMaxComment + kEndSize);
  std::vector<uint8_t> bytes(static_cast<size_t>(tail));
  archive_.Seek(size - tail, TSeekOrigin::soBeginning);
  if (archive_.Read(bytes.data(), tail) != tail) throw EZipArchiver(DS_EOCBadRead, true);

  // The record with no comment ends the file; otherwise scan back for one
  // whose comment fits in what is left of the file.
  int64_t found = -1;
  for (int64_t i = tail - kEndSize; i >= 0 && found < 0; --i) {
    const uint8_t* p = bytes.data() + i;
    if (U32(p) != kEndSignature) continue;
    if (i + kEndSize + U16(p + 20) <= tail) found = i;
  }
  if (found < 0) throw EZipArchiver(spanMarker ? 11045 : DS_NoValidZip, true);

  const uint8_t* p = bytes.data() + found;
  TZipEndRecord end;
  end.Position = size - tail + found;
  end.DiskNumber = U16(p + 4);
  end.CentralDisk = U16(p + 6);
  end.EntriesHere = U16(p + 8);
  end.TotalEntries = U16(p + 10);
  end.CentralSize = U32(p + 12);
  end.CentralOffset = U32(p + 16);
  end.CommentLength = U16(p + 20);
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
  return end;
}

TZipDirectory TZipDirectoryReader::Read() {
  TZipDirectory d;
  TZipEndRecord end = FindEndRecord(d);
  d.DiskNumber = end.DiskNumber;
  d.Spanned = end.DiskNumber != 0;
  // Archives in parts whose directory starts on an earlier part, and ZIP64
  // archives, keep their directory where this reader does not look.
  if (end.CentralDisk != end.DiskNumber) throw EZipArchiver(DS_NoValidZip, true);
  if (end.TotalEntries == 0xFFFF || end.CentralSize == 0xFFFFFFFF || end.CentralOffset == 0xFFFFFFFF)
    throw EZipArchiver(DS_EOCBadRead, true);
  d.RealCentralOffset = end.Position - static_cast<int64_t>(end.CentralSize);
  if (d.RealCentralOffset < 0) throw EZipArchiver(LI_ReadZipError, true);
  if (d.RealCentralOffset != end.CentralOffset) {
    d.StructureWarning = true;
    warn_(LI_WrongZipStruct);
  }
  ReadEntries(end, d);
  return d;
}

void TZipDirectoryReader::ReadEntries(const TZipEndRecord& End, TZipDirectory& d) {
  if (archive_.Seek(d.RealCentralOffset, TSeekOrigin::soBeginning) != d.RealCentralOffset)
    throw EZipArchiver(LI_ReadZipError, true);
  const int64_t shift = d.RealCentralOffset - static_cast<int64_t>(End.CentralOffset);
  std::vector<std::pair<int64_t, int64_t>> spans;  // each entry's local header and data
  d.Entries.reserve(End.TotalEntries);
  for (int i = 0; i < End.TotalEntries; ++i) {
    uint8_t header[kCentralSize];
    ReadExactly(header, kCentralSize, End.Position, DS_CEHBadRead);
    if (U32(header) != kCentralSignature) throw EZipArchiver(DS_CEHWrongSig, true);
    ZipDirEntry e = DecodeHeader(header + 4);
    std::string raw(e.FileNameLength, '\0');
    ReadExactly(raw.data(), e.FileNameLength, End.Position, DS_CENameLen);
    e.EntryName = SlashToBackslash(ConvertName(raw, codePage_, e));
    if (archive_.Position() + e.ExtraFieldLength > End.Position) throw EZipArchiver(LI_ReadZipError, true);
    archive_.Seek(e.ExtraFieldLength, TSeekOrigin::soCurrent);
    if (e.FileCommentLen) {
      std::string comment(e.FileCommentLen, '\0');
      ReadExactly(comment.data(), e.FileCommentLen, End.Position, DS_CECommentLen);
      e.EntryComment = ConvertName(comment, codePage_, e);
    }
    const int64_t local = static_cast<int64_t>(e.RelOffLocalHdr) + shift;
    const int64_t localEnd = local + kLocalSize + e.FileNameLength + e.CompressedSize;
    if (local < 0 || localEnd > d.RealCentralOffset) throw EZipArchiver(DS_LOHBadRead, true);
    spans.emplace_back(local, localEnd);
    d.Entries.push_back(std::move(e));
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i].first < spans[i - 1].second) throw EZipArchiver(DS_LOHBadRead, true);
  d.ZipDataStart = spans.empty() ? 0 : spans.front().first;
}
