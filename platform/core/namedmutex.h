#pragma once
// A mutex named across the user's processes, with the platform's two states:
// the name exists while any process holds a handle to it, and at most one
// handle owns it. Both live as locks on one file in the runtime folder, so the
// kernel drops them when a process ends; an owner that ends without releasing
// leaves the mutex abandoned, which the next waiter is told.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/threads.h"  // INFINITE, the wait results
#include "platform/core/uniquefd.h"

class TNamedMutex {
public:
  // CreateMutex: opens the name, creating it when no process holds it. Only
  // the creator can take InitialOwner; for a name that already exists it is
  // ignored, as the platform does. Raises EOSError when the lock file cannot
  // be used.
  TNamedMutex(const std::string& Name, bool InitialOwner);
  // CloseHandle; closing while owning abandons the mutex.
  ~TNamedMutex();
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  // The ERROR_ALREADY_EXISTS of CreateMutex: another handle held the name.
  bool AlreadyExisted() const { return alreadyExisted_; }
  bool Owned() const { return owned_; }

  // WaitForSingleObject: WAIT_OBJECT_0, WAIT_ABANDONED (owned now, but the
  // previous owner ended without releasing), WAIT_TIMEOUT or WAIT_FAILED.
  uint32_t WaitFor(uint32_t TimeoutMs);
  // ReleaseMutex: false when this handle does not own the mutex.
  bool Release();

private:
  TUniqueFd fd_;
  bool alreadyExisted_ = false;
  bool owned_ = false;
};
