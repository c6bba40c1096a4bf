#include "platform/core/namedmutex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"

// Byte ranges of the lock file. Open-file-description locks belong to one
// handle, not to the process, so two handles in one process compete as two
// processes would.
namespace {

constexpr off_t kCreationGuard = 0;  // held for the moment CreateMutex takes its decision
constexpr off_t kExistence = 1;      // shared by every handle
constexpr off_t kOwnership = 2;      // exclusive to the owner
constexpr off_t kOwnedFlag = 16;     // '1' while owned, so a waiter can tell an abandoned mutex

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// The creation guard is held for microseconds; a holder stuck longer is broken.
constexpr auto kGuardPatience = std::chrono::seconds(10);

bool TryLock(int fd, off_t byte, short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  int r;
  do r = fcntl(fd, F_OFD_SETLK, &lock);
  while (r < 0 && errno == EINTR);
  return r == 0;
}

bool Busy() { return errno == EAGAIN || errno == EACCES; }

[[noreturn]] void RaiseMutexError(int code) {
  throw EOSError(Format("System Error.  Code: %d.\n%s", code, SysErrorMessage(code)), code);
}

bool WriteOwnedFlag(int fd, bool owned) { return pwrite(fd, owned ? "1" : "0", 1, kOwnedFlag) == 1; }

}  // namespace

TNamedMutex::TNamedMutex(const std::string& Name, bool InitialOwner) {
  std::string path = RuntimeFolder() + RuntimeFileName(Name) + ".mutex";
  fd_.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd_.Valid()) RaiseMutexError(errno);
  int fd = fd_.Get();

  auto giveUp = std::chrono::steady_clock::now() + kGuardPatience;
  while (!TryLock(fd, kCreationGuard, F_WRLCK)) {
    if (!Busy() || std::chrono::steady_clock::now() >= giveUp) RaiseMutexError(Busy() ? ETIMEDOUT : errno);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Under the guard nobody else holds the existence byte exclusively, so an
  // exclusive try fails only because other handles share it.
  bool created = TryLock(fd, kExistence, F_WRLCK);
  if (!created && !Busy()) RaiseMutexError(errno);
  alreadyExisted_ = !created;
  if (created) {
    // A flag left by an earlier holder of the name says nothing about this one.
    owned_ = InitialOwner && TryLock(fd, kOwnership, F_WRLCK);
    WriteOwnedFlag(fd, owned_);
  }
  if (!TryLock(fd, kExistence, F_RDLCK)) RaiseMutexError(errno);
  TryLock(fd, kCreationGuard, F_UNLCK);
}

TNamedMutex::~TNamedMutex() = default;

uint32_t TNamedMutex::WaitFor(uint32_t TimeoutMs) {
  if (owned_) return WAIT_OBJECT_0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!TryLock(fd_.Get(), kOwnership, F_WRLCK)) {
    if (!Busy()) return WAIT_FAILED;
    if (TimeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(kPollInterval);
  }
  owned_ = true;
  char flag = '0';
  bool abandoned = pread(fd_.Get(), &flag, 1, kOwnedFlag) == 1 && flag == '1';
  WriteOwnedFlag(fd_.Get(), true);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool TNamedMutex::Release() {
  if (!owned_) return false;
  WriteOwnedFlag(fd_.Get(), false);
  TryLock(fd_.Get(), kOwnership, F_UNLCK);
  owned_ = false;
  return true;
}
