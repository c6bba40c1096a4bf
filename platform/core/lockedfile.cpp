/*
 * Reads and replaces whole files under flock locks. Because a replacement renames a new file over
 * the old one, a lock can be won on a file that no longer has the name; both public functions
 * check for this after locking and start over if so. A change runs as lock, read, callback,
 * temporary file, rename, with the lock held throughout.
 */
#include "platform/core/lockedfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/paths.h"
#include "platform/core/scopeexit.h"
#include "platform/core/tempfile.h"
#include "platform/core/uniquefd.h"

namespace {

int FlockRetrying(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation);
  while (r < 0 && errno == EINTR);
  return r;
}

// True when the locked descriptor still is the file the path names; a writer
// may have renamed a new file over it while we waited for the lock.
bool StillNamedBy(int fd, const std::string& path) {
  struct stat a, b;
  // Inode numbers are unique only within one device, so both fields must match.
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes counts as a failure; otherwise the loop could spin forever.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a replacement must land on: through a symbolic link to its target.
std::string ReplacementTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = ExtractFileDir(path);
  return folder.empty() ? "." : folder;
}

bool SyncFolder(const std::string& folder) {
  TUniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.Get() >= 0 && ::fsync(dir.Get()) == 0;
}

bool WriteReplacement(const std::string& target, const std::string& content, mode_t mode) {
  std::string name;
  TUniqueFd tmp = CreateTempFileBeside(target, name);
  if (!tmp.Valid()) return false;
  // The content and mode must be on disk before the rename, so that a crash cannot leave the name
  // on a half-written file. The mode is set explicitly because the temporary file was not created
  // with the target's mode.
  bool ok = WriteAll(tmp.Get(), content) && ::fchmod(tmp.Get(), mode) == 0 && ::fsync(tmp.Get()) == 0;
  tmp.Reset();
  if (ok) ok = ::rename(name.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(name.c_str());
    return false;
  }
  // The new content is already in place here, so the outcome of this sync does not change the
  // result.
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace

TLockedRead ReadFileLocked(const std::string& path, std::string& content) {
  content.clear();
  for (;;) {
    TUniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return errno == ENOENT ? TLockedRead::lrMissing : TLockedRead::lrFailed;
    if (FlockRetrying(fd.Get(), LOCK_SH) != 0) return TLockedRead::lrFailed;
    if (!StillNamedBy(fd.Get(), path)) continue;
    return ReadAll(fd.Get(), content) ? TLockedRead::lrOk : TLockedRead::lrFailed;
  }
}

bool ReplaceFileLocked(const std::string& path, const TReplaceOptions& options,
                       const std::function<bool(std::string& content, bool existed)>& change) {
  const std::string target = ReplacementTarget(path);
  for (;;) {
    bool createdHere = true;
    // O_EXCL makes creation and the existence test one step, so createdHere is true only if this
    // call made the file.
    TUniqueFd fd(::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, options.CreateMode));
    if (fd.Get() < 0 && errno == EEXIST) {
      createdHere = false;
      fd.Reset(::open(target.c_str(), O_RDWR | O_CLOEXEC));
      // Gone meanwhile: try again, unless the name is a link to nothing.
      struct stat link;
      if (fd.Get() < 0 && errno == ENOENT && lstat(target.c_str(), &link) != 0) continue;
    }
    if (fd.Get() < 0 || FlockRetrying(fd.Get(), LOCK_EX) != 0) return false;
    if (!StillNamedBy(fd.Get(), target)) continue;

    struct stat st;
    std::string old;
    if (fstat(fd.Get(), &st) != 0 || !ReadAll(fd.Get(), old)) return false;
    // A file we created and leave empty goes again, so that a refused or empty
    // change does not leave a stray file behind.
    auto dropIfCreated = [&] {
      if (createdHere) ::unlink(target.c_str());
    };
    std::string content = old;
    bool accepted;
    {
      // Covers an exception from the callback; on a normal return it is dismissed and the code
      // below decides.
      TScopeExit drop{dropIfCreated};
      accepted = change(content, !old.empty());
      drop.Dismiss();
    }
    if (!accepted) {
      dropIfCreated();
      return false;
    }
    // The mask strips the file type bits. A file just created with 0666 under umask 022 has 0644
    // here, and the replacement keeps that.
    mode_t mode = options.ForceMode ? options.CreateMode : (st.st_mode & 07777);
    if (content == old && (mode == (st.st_mode & 07777))) {
      if (content.empty()) dropIfCreated();
      return true;
    }
    // The old file stays locked until this returns. Writers waiting on it then fail the
    // StillNamedBy check and open the new one.
    return WriteReplacement(target, content, mode);
  }
}
