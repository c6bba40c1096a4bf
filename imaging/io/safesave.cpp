#include "imaging/io/safesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/scopeexit.h"
#include "platform/core/sysutils.h"
#include "platform/core/tempfile.h"

namespace {

// The mode a plain create would give: 0666 less the process's umask, read
// without changing it (umask() would race with other threads' creates).
mode_t CreateMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 0644;
}

// The file a name stands for: the target of a symbolic link, else the name.
std::string ResolvedTarget(const std::string& FileName) {
  struct stat st;
  if (::lstat(FileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FileName;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(FileName.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : FileName;
}

[[noreturn]] void RaiseCreateError(const std::string& FileName, int Error) {
  throw EFCreateError(Format(SysConst::SFCreateError, FileName, SysErrorMessage(Error)));
}

// A fresh, empty file beside Target with Target's mode.
std::string MakeTempFile(const std::string& FileName, const std::string& Target) {
  std::string name;
  TUniqueFd fd = CreateTempFileBeside(Target, name);
  if (!fd.Valid()) RaiseCreateError(FileName, errno);
  struct stat st;
  const bool exists = ::stat(Target.c_str(), &st) == 0;
  const int chmodError = ::fchmod(fd.Get(), exists ? (st.st_mode & 07777) : CreateMode()) == 0 ? 0 : errno;
  fd.Reset();
  if (chmodError) {
    ::unlink(name.c_str());
    RaiseCreateError(FileName, chmodError);
  }
  return name;
}

// Data the kernel still holds must reach the disk before the rename, or a
// crash could leave an empty file under the old name.
int FlushToDisk(const std::string& Name) {
  const int fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

void SafeSaveFile(const std::string& FileName, const std::function<void(const std::string& TempName)>& Write,
                  const bool& Aborted) {
  const std::string target = ResolvedTarget(FileName);
  // A file we may not write stays as it is, as a plain create would leave it.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) RaiseCreateError(FileName, errno);
  const std::string temp = MakeTempFile(FileName, target);
  {
    TScopeExit drop{[&] { ::unlink(temp.c_str()); }};
    Write(temp);
    if (!Aborted) drop.Dismiss();
  }
  if (Aborted) {
    return;
  }
  if (const int error = FlushToDisk(temp)) {
    ::unlink(temp.c_str());
    RaiseCreateError(FileName, error);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    RaiseCreateError(FileName, error);
  }
}
