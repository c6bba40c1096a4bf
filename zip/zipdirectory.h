#pragma once
// Reading an archive's central directory: the end record found by a
// backward scan (with the ZIP64 end record its locator points to), then every
// central header, each offset and size checked against the file so that no
// archive, however made, reads out of bounds. A directory that starts on an
// earlier disk of a spanned set, or runs on over the next, is read from the
// disks the caller hands in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/streams.h"
#include "zip/ziprecords.h"

enum CodePageOpts { cpAuto, cpNone, cpOEM };

struct TZipDirectory {
  std::vector<ZipDirEntry> Entries;
  std::string ArchiveComment;
  int64_t ArchiveSize = 0;  // up to the end of the end record and its comment
  int64_t RealCentralOffset = 0;
  uint64_t StoredCentralOffset = 0;  // as the end record gives it
  int64_t CentralEnd = 0;  // where the directory ends: the ZIP64 end record or the end record
  bool Zip64 = false;  // the archive has the ZIP64 end records
  int64_t ZipDataStart = 0;  // where the first local header really is
  int DiskNumber = 0;  // the disk of the end record, from 0
  bool Spanned = false;  // the end record is not on the first disk
  bool StructureWarning = false;  // bytes before the zip data, as in a self-extractor
};

// The end record's fields, with the ZIP64 end record's where it has one.
struct TZipEndRecord {
  int64_t Position = 0;
  uint32_t DiskNumber = 0, CentralDisk = 0;
  uint64_t EntriesHere = 0, TotalEntries = 0;
  uint64_t CentralSize = 0, CentralOffset = 0;
  uint16_t CommentLength = 0;
  bool Zip64 = false;
  // Where the directory ends on its last disk: the ZIP64 end record, or the end record.
  int64_t CentralEnd = 0;
};

class TZipDirectoryReader {
public:
  // Hands in the disk (from 0) of a spanned set out of Count, as a stream the
  // caller keeps; raises EZipArchiver to give up.
  using TDiskRequest = std::function<TStream&(int Disk, int Count)>;

  // Warn receives the id of each warning message (garbage at the end, an
  // error in the structure); errors raise EZipArchiver.
  TZipDirectoryReader(TStream& Archive, CodePageOpts CodePage, std::function<void(int32_t)> Warn);

  // Gives the disk number of the volume label ("PKBACK# nnn") the archive is
  // on, from 1: it names the disk when the archive has no end record.
  void SetLabelDisk(std::function<int()> Disk) { labelDisk_ = std::move(Disk); }
  // Without it, a directory on other disks is an error.
  void SetDiskRequest(TDiskRequest Request) { diskRequest_ = std::move(Request); }

  TZipEndRecord FindEndRecord(TZipDirectory& Directory);
  TZipDirectory Read();

private:
  void ReadZip64End(TZipEndRecord& End);
  void ReadEntries(const TZipEndRecord& End, TZipDirectory& Directory);

  TStream& archive_;
  CodePageOpts codePage_;
  std::function<void(int32_t)> warn_;
  std::function<int()> labelDisk_;
  TDiskRequest diskRequest_;
};

// Bytes of 128 and above read as code page 437 and written as UTF-8, when
// the entry's origin asks for it; a name flagged as UTF-8 is kept as it is.
std::string ConvertName(const std::string& Text, CodePageOpts CodePage, const ZipDirEntry& Entry);
// Archive names use '/', as this platform's paths do; a name written with
// '\' (by old archivers) lists with '/'.
std::string BackslashToSlash(const std::string& Text);
