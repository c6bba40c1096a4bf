/*
 * Builds a named folder of test files and reuses it while its stamp equals the recipe. Processes
 * take turns on a lock file; the holder either returns the stamped folder or fills a side folder,
 * stamps it and renames it into place.
 */
#include "testsupport/sharedcorpus.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
public:
  explicit FileLock(const std::filesystem::path& Path) : fd_(::open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int fd_;
};

}  // namespace

std::string SharedCorpus(const std::string& Name, const std::string& Recipe,
                         const std::function<void(const std::string& Dir)>& Make) {
  namespace fs = std::filesystem;
  const fs::path root = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "testcorpus";
  fs::create_directories(root);
  const fs::path dir = root / Name, stamp = dir / ".recipe";
  // The lock file lies beside dir, not in it, so remove_all and rename leave it alone while others
  // wait on it.
  FileLock lock(root / (Name + ".lock"));
  if (fs::exists(stamp) && ReadAll(stamp) == Recipe) return dir.string();
  fs::remove_all(dir);
  const fs::path making = root / (Name + ".making");
  fs::remove_all(making);
  fs::create_directories(making);
  Make(making.string());
  if (::testing::Test::HasFailure()) {
    fs::remove_all(making);
    return dir.string();
  }
  // The stamp goes in last, so dir never carries one unless Make ended without a failure.
  std::ofstream(making / ".recipe", std::ios::binary) << Recipe;
  fs::rename(making, dir);
  return dir.string();
}

}  // namespace testsupport
