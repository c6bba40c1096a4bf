#pragma once
// Reading an archive's central directory: the end record found by a
// backward scan, then every central header, each offset and size checked
// against the file so that no archive, however made, reads out of bounds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/streams.h"

enum CodePageOpts { cpAuto, cpNone, cpOEM };

// The central header's 42 bytes after its signature, in file order, then the
// converted name and comment.
struct ZipDirEntry {
  uint8_t MadeByVersion = 0;
  uint8_t HostVersionNo = 0;  // the host system
  uint16_t Version = 0;
  uint16_t Flag = 0;
  uint16_t CompressionMethod = 0;
  uint16_t ModifTime = 0;
  uint16_t ModifDate = 0;
  uint32_t CRC32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t FileNameLength = 0;
  uint16_t ExtraFieldLength = 0;
  uint16_t FileCommentLen = 0;
  uint16_t StartOnDisk = 0;
  uint16_t IntFileAttrib = 0;
  uint32_t ExtFileAttrib = 0;
  uint32_t RelOffLocalHdr = 0;
  std::string EntryName;
  std::string EntryComment;
};

struct TZipDirectory {
  std::vector<ZipDirEntry> Entries;
  std::string ArchiveComment;
  int64_t ArchiveSize = 0;  // up to the end of the end record and its comment
  int64_t RealCentralOffset = 0;
  int64_t ZipDataStart = 0;  // where the first local header really is
  int DiskNumber = 0;
  bool Spanned = false;  // the end record is not on the first disk
  bool StructureWarning = false;  // bytes before the zip data, as in a self-extractor
};

// The end record's fields.
struct TZipEndRecord {
  int64_t Position = 0;
  uint16_t DiskNumber = 0, CentralDisk = 0, EntriesHere = 0, TotalEntries = 0;
  uint32_t CentralSize = 0, CentralOffset = 0;
  uint16_t CommentLength = 0;
};

class TZipDirectoryReader {
public:
  // Warn receives the id of each warning message (garbage at the end, an
  // error in the structure); errors raise EZipArchiver.
  TZipDirectoryReader(TStream& Archive, CodePageOpts CodePage, std::function<void(int32_t)> Warn);

  TZipEndRecord FindEndRecord(TZipDirectory& Directory);
  TZipDirectory Read();

private:
  void ReadEntries(const TZipEndRecord& End, TZipDirectory& Directory);
  void ReadExactly(void* Buffer, int64_t Count, int64_t Limit, int32_t ShortId);

  TStream& archive_;
  CodePageOpts codePage_;
  std::function<void(int32_t)> warn_;
};

// Bytes of 128 and above read as code page 437 and written as UTF-8, when
// the entry's origin asks for it; a name flagged as UTF-8 is kept as it is.
std::string ConvertName(const std::string& Text, CodePageOpts CodePage, const ZipDirEntry& Entry);
// Archive names use '/', as this platform's paths do; a name written with
// '\' (by old archivers) lists with '/'.
std::string SlashToBackslash(const std::string& Text);
