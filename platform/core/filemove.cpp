/*
 * Moves and copies files so that a failure midway leaves no partial target behind. A move is first
 * tried as a plain rename and falls back to copy, sync and rename across file systems, while a
 * copy writes straight to the exclusively created target. Both share one copy loop and report
 * failures through errno, which therefore has to survive the cleanup.
 */
#include "platform/core/filemove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/sysutils.h"
#include "platform/core/uniquefd.h"

namespace {

bool Fail(std::string& error, const std::string& path) {
  error = path + ": " + SysErrorMessage(errno);
  return false;
}

bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the file and a success; a negative result leaves errno for the caller.
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      // A write may take fewer bytes than offered, so the rest is offered again from where it
      // stopped.
      ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

}  // namespace

bool MoveFileReplacing(const std::string& From, const std::string& To, std::string& Error) {
  if (::rename(From.c_str(), To.c_str()) == 0) return true;
  if (errno != EXDEV) return Fail(Error, To);
  TUniqueFd in(::open(From.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) return Fail(Error, From);
  struct stat st;
  if (fstat(in.Get(), &st) != 0) return Fail(Error, From);
  // The temporary file lies in To's folder, which keeps the final rename within one file system.
  const std::string part = To + ".part-" + std::to_string(getpid());
  TUniqueFd out(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
  if (!out.Valid()) return Fail(Error, To);
  // The data is synced before the rename, so the new name is not given to contents still waiting
  // to be written.
  if (!CopyContents(in.Get(), out.Get()) || fsync(out.Get()) != 0 || ::rename(part.c_str(), To.c_str()) != 0) {
    const int saved = errno;
    ::unlink(part.c_str());
    errno = saved;
    return Fail(Error, To);
  }
  ::unlink(From.c_str());
  return true;
}

TCopyResult CopyFileToNewName(const std::string& From, const std::string& To, std::string& Error) {
  TUniqueFd in(::open(From.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st;
  if (!in.Valid() || fstat(in.Get(), &st) != 0) {
    Fail(Error, From);
    return TCopyResult::Failed;
  }
  TUniqueFd out(::open(To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777));
  if (!out.Valid() && errno == EEXIST) return TCopyResult::TargetExists;
  if (!out.Valid() || !CopyContents(in.Get(), out.Get())) {
    const int saved = errno;
    // An invalid descriptor means nothing was created here, and To must then not be removed.
    if (out.Valid()) ::unlink(To.c_str());
    errno = saved;
    Fail(Error, To);
    return TCopyResult::Failed;
  }
  return TCopyResult::Copied;
}
