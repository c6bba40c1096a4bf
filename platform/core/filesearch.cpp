/*
 * Lists the entries of a folder that fit a mask and a set of attributes, one per call. FindFirst
 * opens the folder and stores the handle and the excluded attributes in the search record; it and
 * FindNext then pull entries through the same filter until the folder is exhausted. The handle is
 * shared, so copies of a record advance one common position, and the folder closes when the last
 * of them lets go.
 */
#include "platform/core/filesearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/core/filemask.h"
#include "platform/core/paths.h"

struct TFindHandle {
  ~TFindHandle() {
    if (dir) closedir(dir);
  }
  DIR* dir = nullptr;
  std::string folder;  // with its trailing '/', or empty for the current folder
  std::string mask;
};

namespace {

bool MatchesSearchMask(const std::string& Name, const std::string& Mask) {
  if (MatchesMask(Name, Mask)) return true;
  const size_t n = Mask.size();
  return n >= 2 && Mask.compare(n - 2, 2, ".*") == 0 && MatchesMask(Name, Mask.substr(0, n - 2));
}

int32_t PackedTime(time_t Time) {
  struct tm t {};
  // Years before 1980 cannot be expressed in the packed form and give 0, as does a failed
  // conversion.
  if (!localtime_r(&Time, &t) || t.tm_year < 80) return 0;
  // Seven bits of year since 1980, four of month, five of day: 15 March 2024 gives 44, 3 and 15,
  // packed as 0x586F.
  const uint32_t date = static_cast<uint32_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  // Seconds are halved to fit five bits, so 13:45:30 becomes 0x6DAF and odd seconds round down.
  const uint32_t clock = static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return static_cast<int32_t>((date << 16) | clock);
}

int Attributes(const std::string& Name, const struct stat& St) {
  int attr = 0;
  if (S_ISDIR(St.st_mode)) attr = faDirectory;
  else if (S_ISREG(St.st_mode) || S_ISLNK(St.st_mode)) attr = faArchive;
  else attr = faSysFile;
  if (Name[0] == '.' && Name != "." && Name != "..") attr |= faHidden;
  if ((St.st_mode & 0222) == 0) attr |= faReadOnly;
  return attr;
}

// The next entry of the open search that matches; false at the end.
bool NextMatch(TSearchRec& F) {
  TFindHandle& h = *F.FindHandle;
  while (dirent* entry = readdir(h.dir)) {
    const std::string name = entry->d_name;
    if (!MatchesSearchMask(name, h.mask)) continue;
    const std::string path = h.folder + name;
    struct stat st {};
    // The second call describes a dangling link itself; an entry that fails both, such as one
    // deleted meanwhile, is skipped.
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) continue;
    const int attr = Attributes(name, st);
    if (attr & F.ExcludeAttr) continue;
    F.Name = name;
    F.Attr = attr;
    F.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    F.Time = PackedTime(st.st_mtime);
    return true;
  }
  return false;
}

}  // namespace

int FindFirst(const std::string& Path, int Attr, TSearchRec& F) {
  FindClose(F);
  auto handle = std::make_shared<TFindHandle>();
  handle->folder = ExtractFilePath(Path);
  handle->mask = ExtractFileName(Path);
  handle->dir = opendir(handle->folder.empty() ? "." : handle->folder.c_str());
  if (!handle->dir) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : errno;
  // Read-only and archive are not in this set, so they never hide an entry. An Attr of 0 excludes
  // 0x1E, faAnyFile excludes nothing.
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  F.FindHandle = std::move(handle);
  if (NextMatch(F)) return 0;
  FindClose(F);
  return ERROR_FILE_NOT_FOUND;
}

int FindNext(TSearchRec& F) {
  if (!F.FindHandle) return ERROR_NO_MORE_FILES;
  return NextMatch(F) ? 0 : ERROR_NO_MORE_FILES;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }
