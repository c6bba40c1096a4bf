/*
 * Turns a POSIX stat record into a Windows-style find record, deriving the attribute bits from the
 * file's mode and name and converting its three times through FileTimeFromTimespec.
 */
#include "platform/shell/finddata.h"

FILETIME FileTimeFromTimespec(const struct timespec& t) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  int64_t ticks = (static_cast<int64_t>(t.tv_sec) + kSecondsFrom1601To1970) * 10000000 + t.tv_nsec / 100;
  // Times before 1601 become 0; the Unix epoch gives 116444736000000000 ticks, split into high
  // 0x019DB1DE and low 0xD53E8000.
  if (ticks < 0) ticks = 0;
  return {static_cast<uint32_t>(ticks & 0xFFFFFFFF), static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32)};
}

WIN32_FIND_DATA FindDataFromStat(const struct stat& st, const std::string& name) {
  WIN32_FIND_DATA d;
  d.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  if (!(st.st_mode & S_IWUSR)) d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name.front() == '.') d.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
  // A platform record with other bits set carries no FILE_ATTRIBUTE_NORMAL.
  if (d.dwFileAttributes != FILE_ATTRIBUTE_NORMAL) d.dwFileAttributes &= ~FILE_ATTRIBUTE_NORMAL;
  d.ftCreationTime = FileTimeFromTimespec(st.st_ctim);
  d.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  d.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
  // Directories keep size 0; a 5 GiB file gets high 1 and low 0x40000000.
  if (!S_ISDIR(st.st_mode)) {
    auto size = static_cast<uint64_t>(st.st_size);
    d.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    d.nFileSizeLow = static_cast<uint32_t>(size & 0xFFFFFFFF);
  }
  d.cFileName = name;
  return d;
}
