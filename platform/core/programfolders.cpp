/*
 * Works out the folders from the environment, with fixed fallbacks, and prepares the private ones.
 * RuntimeFolder and PrivateTempFolder create their folder if needed and pass it through
 * MakePrivate on each call, so a folder whose owner or mode has changed is noticed the next time
 * it is asked for. Failures there raise EOSError with the folder's name.
 */
#include "platform/core/programfolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/core/uniquefd.h"

namespace {

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink neither terminates the text nor reports truncation. A result that fills the buffer
    // may be cut short, so only a shorter one is accepted and otherwise the buffer doubles.
    if (static_cast<size_t>(n) < path.size()) return path.substr(0, static_cast<size_t>(n));
    path.resize(path.size() * 2);
  }
}

[[noreturn]] void RaiseFolderError(const std::string& folder, int code) {
  throw EOSError(Format("System Error.  Code: %d.\n%s: %s", code, folder, SysErrorMessage(code)), code);
}

// Someone else's folder, or a link planted where ours should be, would let
// another user see or take over our locks and sockets.
void MakePrivate(const std::string& folder) {
  // The checks and the mode change go through one descriptor, so they all concern the same folder
  // even if the name is pointed elsewhere meanwhile.
  TUniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) RaiseFolderError(folder, errno == ELOOP ? EACCES : errno);
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) RaiseFolderError(folder, errno);
  if (st.st_uid != geteuid()) RaiseFolderError(folder, EACCES);
  // Any bit for group or others counts: 0750 & 077 is 050, so the mode is set back to 0700.
  if ((st.st_mode & 077) != 0 && fchmod(fd.Get(), 0700) != 0) RaiseFolderError(folder, errno);
}

}  // namespace

std::string ProgramFolder() {
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("LUMORA_PROGRAM_DIR"); dir && *dir) return WithTrailingSlash(dir);
  std::string exe = ExecutablePath();
  return ExtractFilePath(exe);
}

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value is ignored, as it would name different folders depending on the current one,
  // and processes would not find each other's locks.
  std::string folder = runtime && runtime[0] == '/' ? WithTrailingSlash(runtime) + "lumora"
                                                     : "/tmp/lumora-" + std::to_string(geteuid());
  // An existing name is no error yet; MakePrivate decides whether it can be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) RaiseFolderError(folder, errno);
  MakePrivate(folder);
  return folder + '/';
}

std::string UserTempFolder() {
  struct stat st;
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && tmp[0] == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) return WithTrailingSlash(tmp);
  return "/tmp/";
}

std::string PrivateTempFolder() {
  const std::string folder = UserTempFolder() + "lumora-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) RaiseFolderError(folder, errno);
  MakePrivate(folder);
  return folder + '/';
}

std::string RuntimeFileName(const std::string& Name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Name) {
    // "My App" becomes "My%20App". '/' is encoded too, so a name cannot leave its folder, and so
    // is '%', so two different names cannot give the same file name.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
