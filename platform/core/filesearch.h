#pragma once
// The class library's directory search: FindFirst, FindNext and FindClose
// over a folder and a mask, with the platform's wildcards and attributes.
//
// Attributes: a directory is faDirectory, any other file faArchive (as
// nearly every file on the platform is), a socket, FIFO or device
// faSysFile instead; a name starting with '.' adds faHidden ("." and ".."
// excepted), an entry nobody may write faReadOnly. Symbolic links report
// what they point at; a dangling one is a plain file. Entries with
// faHidden, faSysFile or faDirectory are only found when Attr asks for them.
//
// Masks match as MatchesMask does, and a trailing ".*" also matches names
// without an extension ("photo.*" finds "photo").

#include <cstdint>
#include <memory>
#include <string>

enum : int {
  faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faVolumeID = 0x08, faDirectory = 0x10, faArchive = 0x20,
  faAnyFile = 0x3F,
};

// The platform's results of FindFirst and FindNext.
enum : int { ERROR_FILE_NOT_FOUND = 2, ERROR_PATH_NOT_FOUND = 3, ERROR_NO_MORE_FILES = 18 };

struct TFindHandle;

struct TSearchRec {
  // Modification time as the platform's packed local date and time.
  int32_t Time = 0;
  int64_t Size = 0;
  int Attr = 0;
  std::string Name;  // raw bytes, never cut
  int ExcludeAttr = 0;
  std::shared_ptr<TFindHandle> FindHandle;
};

// Path is a folder and a mask ("/photos/*.jpg"); a bare mask searches the
// current folder. 0 on success with F describing the first match, else an
// error code above.
int FindFirst(const std::string& Path, int Attr, TSearchRec& F);
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
