/*
 * Runs a program with its output on a pipe and waits on two descriptors at once, the pipe and a
 * pidfd that signals the exit. RunProgram spawns the child, collects output until the exit or the
 * deadline, drains the pipe, and reaps the child on each path after a successful spawn, so no
 * zombie stays behind. An installed runner replaces all of this.
 */
#include "platform/core/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/core/uniquefd.h"

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& Args, int Out) {
  std::vector<char*> argv;
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate on descriptor 1 loses close-on-exec, while the pipe's original descriptors close
  // in the child.
  posix_spawn_file_actions_adddup2(&actions, Out, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns its error code directly instead of setting errno.
  const int e = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return e == 0 ? pid : -1;
}

int Reap(pid_t Pid, bool Kill) {
  if (Kill) kill(Pid, SIGKILL);
  int status = 0;
  pid_t r;
  do r = waitpid(Pid, &status, 0);
  while (r < 0 && errno == EINTR);
  // A killed child reports -1 even if it had managed to exit by itself first.
  if (Kill || r != Pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TProgramRunner& InstalledRunner() {
  static TProgramRunner runner;
  return runner;
}

}  // namespace

void SetProgramRunner(TProgramRunner Runner) { InstalledRunner() = std::move(Runner); }

int RunProgram(const std::vector<std::string>& Args, int TimeoutMs, std::string* Output) {
  if (Args.empty()) return -1;
  if (const TProgramRunner& runner = InstalledRunner()) return runner(Args, Output);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  TUniqueFd readEnd(fds[0]);
  const pid_t pid = Spawn(Args, fds[1]);
  // While the parent held a write end, reading the pipe could never reach end of file.
  close(fds[1]);
  if (pid < 0) return -1;
  // The child's end is a descriptor to poll alongside the output.
  TUniqueFd exited(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  if (exited.Get() < 0) return Reap(pid, true);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  bool outputOpen = true;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Reap(pid, true);
    // poll ignores a negative descriptor, so a closed pipe does not wake the loop again and again.
    pollfd p[2] = {{outputOpen ? readEnd.Get() : -1, POLLIN, 0}, {exited.Get(), POLLIN, 0}};
    if (poll(p, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return Reap(pid, true);
    }
    // Output is served before the exit, and each read goes back through the deadline check. When
    // poll times out neither entry is set, and the next pass kills the child.
    if (p[0].revents) {
      char buffer[4096];
      const ssize_t n = read(readEnd.Get(), buffer, sizeof buffer);
      if (n > 0 && Output) Output->append(buffer, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) outputOpen = false;
      continue;
    }
    if (p[1].revents) break;
  }
  // The program ended; what it wrote before is still in the pipe.
  fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK);
  char buffer[4096];
  ssize_t n;
  // The pipe is non-blocking by now, because a process the child left behind may still hold the
  // write end and the read would wait for it.
  while (outputOpen && (n = read(readEnd.Get(), buffer, sizeof buffer)) > 0)
    if (Output) Output->append(buffer, static_cast<size_t>(n));
  return Reap(pid, false);
}
