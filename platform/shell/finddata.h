#pragma once
// The platform's record of a file as a directory search or a link reports it.

#include <sys/stat.h>

#include <cstdint>
#include <string>

enum : uint32_t {
  FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_HIDDEN = 0x2, FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_NORMAL = 0x80,
};

// 100-nanosecond intervals since 1601-01-01 (UTC).
struct FILETIME {
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
};

struct WIN32_FIND_DATA {
  uint32_t dwFileAttributes = 0;
  FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
  uint32_t nFileSizeHigh = 0;
  uint32_t nFileSizeLow = 0;
  std::string cFileName;  // whole name, never cut
};

FILETIME FileTimeFromTimespec(const struct timespec& t);
// The record of a file from its stat; name is the last part of its path.
WIN32_FIND_DATA FindDataFromStat(const struct stat& st, const std::string& name);
