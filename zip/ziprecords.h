#pragma once
// The zip format's records as the component reads and rewrites them: the
// signatures, the central header with the ZIP64 extra field that holds the
// values too large for it, and the end records (the ZIP64 end record, its
// locator and the end record) that close an archive.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/streams.h"

namespace zipformat {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
// The first part of an archive written across disks starts with it.
constexpr uint32_t kSpanSignature = 0x08074B50;

constexpr int64_t kLocalSize = 30;
constexpr int64_t kCentralSize = 46;
constexpr int64_t kEndSize = 22;
constexpr int64_t kZip64EndSize = 56;
constexpr int64_t kZip64LocatorSize = 20;
constexpr int64_t kMaxComment = 65535;
constexpr uint16_t kZip64ExtraTag = 0x0001;
constexpr uint32_t kAllOnes32 = 0xFFFFFFFF;
constexpr uint16_t kAllOnes16 = 0xFFFF;

}  // namespace zipformat

// The central header's 42 bytes after its signature, in file order; sizes,
// offset and disk as the ZIP64 extra field gives them where the header holds
// all ones. Then the converted name and comment.
struct ZipDirEntry {
  uint8_t MadeByVersion = 0;
  uint8_t HostVersionNo = 0;  // the host system
  uint16_t Version = 0;
  uint16_t Flag = 0;
  uint16_t CompressionMethod = 0;
  uint16_t ModifTime = 0;
  uint16_t ModifDate = 0;
  uint32_t CRC32 = 0;
  uint64_t CompressedSize = 0;
  uint64_t UncompressedSize = 0;
  uint16_t FileNameLength = 0;
  uint16_t ExtraFieldLength = 0;
  uint16_t FileCommentLen = 0;
  uint32_t StartOnDisk = 0;
  uint16_t IntFileAttrib = 0;
  uint32_t ExtFileAttrib = 0;
  uint64_t RelOffLocalHdr = 0;
  std::string EntryName;
  std::string EntryComment;
};

// Decodes the 42 bytes after a central header's signature.
ZipDirEntry DecodeCentralHeader(const uint8_t* Header);
// Takes from the ZIP64 extra field the values the header marks as too large;
// false when the field is missing or too short for them.
bool ApplyZip64Extra(ZipDirEntry& Entry, const std::string& Extra);
// A whole central header (signature to comment) for Entry, its local header
// at Offset on Disk: what does not fit the header goes to a ZIP64 extra
// field, which replaces any the extra field held.
std::string EncodeCentralHeader(const ZipDirEntry& Entry, const std::string& RawName, const std::string& Extra,
                                const std::string& RawComment, uint64_t Offset, uint32_t Disk);

// A central header as it is stored, with its decoded fields.
struct TRawCentralEntry {
  ZipDirEntry Entry;
  std::string Name, Extra, Comment;
};
// Count central headers from Offset, none past Limit; raises EZipArchiver
// with the directory reader's messages.
std::vector<TRawCentralEntry> ReadRawCentralEntries(TStream& Archive, int64_t Offset, int64_t Limit, uint64_t Count);

// What the end records of an archive say.
struct TZipEndValues {
  uint32_t ThisDisk = 0, CentralDisk = 0;
  uint64_t EntriesHere = 0, TotalEntries = 0;
  uint64_t CentralSize = 0, CentralOffset = 0;
  bool Zip64 = false;  // write the ZIP64 records even when every value fits
  std::string Comment;
};
// The ZIP64 end record and its locator when they are needed (Zip64Offset is
// where the ZIP64 record starts on ThisDisk), then the end record with the
// comment.
std::string EncodeEndRecords(const TZipEndValues& Values, uint64_t Zip64Offset);
bool NeedsZip64(const TZipEndValues& Values);

// Reads a stream front to back in large blocks, up to a limit.
class TBlockReader {
public:
  TBlockReader(TStream& Stream, int64_t Start, int64_t Limit);
  // The bytes read: fewer than Count only at the limit or the stream's end.
  int64_t Read(void* Buffer, int64_t Count);
  // False when the limit comes first.
  bool Skip(int64_t Count);
  int64_t Position() const { return position_; }
  int64_t Left() const { return limit_ - position_; }

private:
  TStream& stream_;
  int64_t position_, limit_;
  std::string block_;
  int64_t blockStart_ = 0;
};
