#include "platform/gui/system/shellexecute.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

#include "platform/core/commandline.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"

extern char** environ;

namespace {

constexpr intptr_t kStarted = 42;
// xdg-open mostly reports a missing file or handler within this time; once it
// is still running, the handler has probably taken over.
constexpr auto kOpenerVerdictWait = std::chrono::seconds(2);
// Past the first wait the opener is looked at this often, for this long: one
// still running after that has found its program.
constexpr int kLateVerdictPollMs = 200;
constexpr auto kLateVerdictWait = std::chrono::seconds(60);

intptr_t CodeForErrno(int e) {
  switch (e) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return SE_ERR_PNF;
    case EACCES: case EPERM: return SE_ERR_ACCESSDENIED;
    case ENOMEM: case E2BIG: return SE_ERR_OOM;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    default: return 0;
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (end == std::string::npos) return {};
    start = end + 1;
  }
}

// A scheme as in "https:" or "mailto:"; one letter would be a drive, not a scheme.
bool HasUrlScheme(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Starts argv[0] (an absolute path) in a session of its own, in folder when it
// is not empty; 0 or the errno of the failed start. The child is reaped by a
// waiter that hands its wait status to exitStatus, so no zombie remains.
int SpawnDetached(const std::vector<std::string>& args, const std::string& folder, std::future<int>& exitStatus) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int e = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) return e;

  std::promise<int> status;
  exitStatus = status.get_future();
  // Detached, not joined: the program started is the user's and may run far
  // longer than this one (a viewer opened from the browser), and a join would
  // hold exit until it ends. The reaper owns all it touches (the process
  // number and the promise) and only collects the child's status.
  std::thread([pid, status = std::move(status)]() mutable {
    int st = 0;
    pid_t r;
    do r = waitpid(pid, &st, 0);
    while (r < 0 && errno == EINTR);
    status.set_value(r == pid ? st : -1);
  }).detach();
  return 0;
}

intptr_t StartProgram(const std::string& program, const std::string& parameters, const std::string& folder) {
  std::vector<std::string> args{program};
  for (std::string& a : SplitCommandLine(parameters)) args.push_back(std::move(a));
  std::future<int> exitStatus;
  int e = SpawnDetached(args, folder, exitStatus);
  return e == 0 ? kStarted : CodeForErrno(e);
}

// The code for the opener's wait status: started, or why it could not open.
intptr_t OpenerVerdict(int st) {
  if (!WIFEXITED(st)) return SE_ERR_NOASSOC;
  switch (WEXITSTATUS(st)) {
    case 0: return kStarted;
    case 2: return SE_ERR_FNF;  // xdg-open: a file does not exist
    default: return SE_ERR_NOASSOC;  // no tool, or the action failed
  }
}

// Looks at an opener still running from the GUI thread's event loop, so that
// nothing waits for it, and reports a failure it ends with. A timer of the
// application object: it goes with the application, and the report with it.
void WatchLateVerdict(std::shared_future<int> exitStatus, TLateOpenFailure report,
                      std::chrono::steady_clock::time_point giveUp) {
  QTimer::singleShot(kLateVerdictPollMs, QCoreApplication::instance(), [=] {
    if (exitStatus.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
      if (std::chrono::steady_clock::now() < giveUp) WatchLateVerdict(exitStatus, report, giveUp);
      return;
    }
    const intptr_t code = OpenerVerdict(exitStatus.get());
    if (code <= 32) report(code);
  });
}

intptr_t OpenWithOpener(const std::string& target, const std::string& folder, const TLateOpenFailure& lateFailure) {
  const char* chosen = std::getenv("LUMORA_OPENER");
  std::string opener = chosen && *chosen ? std::string(chosen) : "xdg-open";
  opener = opener.find('/') == std::string::npos ? FindOnPath(opener) : AbsolutePath(opener);
  if (opener.empty()) return SE_ERR_NOASSOC;

  std::future<int> exitStatus;
  int e = SpawnDetached({opener, target}, folder, exitStatus);
  if (e == ENOENT) return SE_ERR_NOASSOC;
  if (e != 0) return CodeForErrno(e);
  if (exitStatus.wait_for(kOpenerVerdictWait) == std::future_status::timeout) {
    if (lateFailure && QCoreApplication::instance())
      WatchLateVerdict(exitStatus.share(), lateFailure, std::chrono::steady_clock::now() + kLateVerdictWait);
    return kStarted;
  }
  return OpenerVerdict(exitStatus.get());
}

}  // namespace

intptr_t ShellExecute(HWND, const std::string& Operation, const std::string& File, const std::string& Parameters,
                      const std::string& Directory, int, TLateOpenFailure LateFailure) {
  if (!Operation.empty() && !SameText(Operation, "open")) return SE_ERR_NOASSOC;
  if (File.empty()) return SE_ERR_FNF;
  // Checked first: a failed change of folder in the child would look like a missing program.
  if (!Directory.empty()) {
    struct stat st;
    if (stat(Directory.c_str(), &st) != 0) return errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_PNF;
    if (!S_ISDIR(st.st_mode)) return SE_ERR_PNF;
  }
  std::string path = File.find('/') == std::string::npos ? FindOnPath(File) : File;
  if (path.empty()) path = File;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    int e = errno;
    if (HasUrlScheme(File)) return OpenWithOpener(File, Directory, LateFailure);
    return CodeForErrno(e);
  }
  path = AbsolutePath(path);
  if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) return StartProgram(path, Parameters, Directory);
  return OpenWithOpener(path, Directory, LateFailure);
}
