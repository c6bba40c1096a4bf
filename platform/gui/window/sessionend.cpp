/*
 * Turns termination signals into an ordinary close on the event loop. The handler writes one byte
 * to a pipe, a socket notifier on the read end wakes, and EndSession empties the pipe before it
 * closes the main form or terminates the application.
 */
#include "platform/gui/window/sessionend.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/dispatch.h"
#include "platform/gui/window/form.h"

namespace {

// A signal handler may only write; the event loop reads the other end.
int wakeFds[2] = {-1, -1};

void OnSignal(int) {
  // write may change errno, which the interrupted code could be about to test.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakeFds[1], &byte, 1);
  errno = saved;
}

void EndSession() {
  char bytes[64];
  // The read end is non-blocking, so this stops at an empty pipe; signals that piled up end in one
  // close.
  while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
  }
  GuardedCall([] {
    if (!Application) return;
    if (TCustomForm* form = Application->MainForm()) form->Close();
    else Application->Terminate();
  });
}

}  // namespace

void HandleSessionEnd() {
  if (wakeFds[0] >= 0) return;
  if (pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) RaiseLastOSError();
  auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { EndSession(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}
