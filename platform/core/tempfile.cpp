#include "platform/core/paths.h"
#include "platform/core/tempfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <vector>

namespace {

// A name's fixed part and how many random characters follow it.
struct TNamePattern {
  std::string Prefix;
  size_t RandomChars;
  size_t Length() const { return Prefix.size() + RandomChars; }
};

constexpr size_t kRandomChars = 6;

// What a name in Folder may take: the file system's own limit and what the
// path limit (which counts the terminating zero) leaves after the folder.
size_t NameRoom(const std::string& Folder) {
  long nameMax = ::pathconf(Folder.empty() ? "." : Folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const size_t pathRoom = Folder.size() < PATH_MAX - 1 ? PATH_MAX - 1 - Folder.size() : 0;
  return std::min(static_cast<size_t>(nameMax), pathRoom);
}

// Longest first; the last is never longer than the target's own name, so it
// fits wherever the target does even when the limits were misreported.
std::vector<TNamePattern> Patterns(const std::string& Name, size_t Room) {
  std::vector<TNamePattern> out;
  for (TNamePattern p : {TNamePattern{"." + Name + ".", kRandomChars}, TNamePattern{".~lumora-", kRandomChars}})
    if (p.Length() <= Room) out.push_back(std::move(p));
  const TNamePattern own = Name.size() >= 2 ? TNamePattern{".", std::min(Name.size() - 1, kRandomChars)}
                                            : TNamePattern{"", 1};
  if (out.empty() || out.back().Length() > own.Length()) out.push_back(own);
  return out;
}

std::string RandomName(const TNamePattern& Pattern) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string name = Pattern.Prefix;
  for (size_t i = 0; i < Pattern.RandomChars; ++i) name += kChars[pick(engine)];
  return name;
}

}  // namespace

TUniqueFd CreateTempFileBeside(const std::string& Target, std::string& TempName) {
  const std::string folder = ExtractFilePath(Target);
  const std::string name = ExtractFileName(Target);
  if (name.empty()) {
    errno = EISDIR;
    return TUniqueFd();
  }
  for (const TNamePattern& pattern : Patterns(name, NameRoom(folder))) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      TempName = folder + RandomName(pattern);
      TUniqueFd fd(::open(TempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
      if (fd.Valid()) return fd;
      if (errno != EEXIST) break;
    }
    if (errno != ENAMETOOLONG) break;
  }
  const int error = errno;
  TempName.clear();
  errno = error;
  return TUniqueFd();
}
