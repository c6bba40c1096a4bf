#pragma once
// Waitable handles of the platform: events over eventfd and change
// notifications over inotify, waited on together with poll. Handle numbers
// are never reused within a process. Callable from any thread.

#include <cstdint>
#include <memory>

#include "platform/core/threads.h"  // INFINITE, the wait results

using HANDLE = intptr_t;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;
inline constexpr uint32_t MAXIMUM_WAIT_OBJECTS = 64;

// An auto-reset event is reset by the wait it ends; a manual-reset one stays
// signalled until ResetEvent. INVALID_HANDLE_VALUE when no descriptor is left.
HANDLE CreateEvent(bool manualReset, bool initialState);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);
// Closes any handle of this module.
bool CloseHandle(HANDLE handle);

uint32_t WaitForSingleObject(HANDLE handle, uint32_t milliseconds);
// Waits for any one of up to 64 handles (waitAll is not supported and fails)
// and answers WAIT_OBJECT_0 + the lowest index that is signalled, so that an
// earlier handle has priority; WAIT_TIMEOUT, or WAIT_FAILED for a bad handle.
uint32_t WaitForMultipleObjects(uint32_t count, const HANDLE* handles, bool waitAll, uint32_t milliseconds);

// What a handle stands for.
class TWaitable {
public:
  virtual ~TWaitable() = default;
  // The descriptor poll waits on.
  virtual int Fd() const = 0;
  // Without blocking: whether the object is signalled, taking the signal
  // where waiting consumes it.
  virtual bool TryConsume() = 0;
};

HANDLE RegisterWaitable(std::shared_ptr<TWaitable> object);
// Null for a handle that is not (or no longer) there.
std::shared_ptr<TWaitable> LookUpWaitable(HANDLE handle);
