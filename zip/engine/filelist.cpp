/*
 * Turns the names given to the engine into a flat list of files and folder entries. Each name is
 * checked on disk, folders are walked if recursion is asked for, and every candidate passes
 * through Push, which keeps archive names unique. Problems are reported as messages and the
 * collecting goes on with the next name.
 */
#include "zip/engine/filelist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class TCollector {
 public:
  explicit TCollector(TEngineRun& run) : run_(run) {}

  void AddFileSpec(const std::string& fileSpec) {
    struct stat st;
    if (stat(fileSpec.c_str(), &st) != 0) {
      run_.Message(fileSpec + ": file not found", kZipErrOpen);
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      AddFolder(fileSpec, st);
    } else if (S_ISREG(st.st_mode)) {
      AddFile(fileSpec, st);
    } else {
      run_.Message(fileSpec + ": not a regular file", kZipErrOpen);
    }
  }

  // Moves the list out, so it is called once, at the end.
  std::vector<TPendingFile> Take() { return std::move(files_); }

 private:
  bool KeepsDirNames() const { return !run_.Flag(run_.Params().JunkDirNames); }
  bool AddsFolderEntries() const { return KeepsDirNames() && !run_.Flag(run_.Params().NoSeparateDirs); }

  // Archive names are relative: the leading slashes of an absolute path go.
  std::string EntryName(const std::string& path, bool folder) const {
    std::string name = KeepsDirNames() ? path : fs::path(path).filename().string();
    size_t start = name.find_first_not_of('/');
    // A folder given as "//usr/lib/" becomes "usr/lib/": outer slashes go, then one is put back to
    // mark a folder. The root folder "/" ends up with an empty name.
    name = start == std::string::npos ? std::string() : name.substr(start);
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (folder && !name.empty()) name += '/';
    return name;
  }

  void Push(TPendingFile file) {
    // Without folder names a/x.txt and b/x.txt are both x.txt, and the second is reported and
    // dropped. Folder entries carry no path, so their duplicates go silently.
    if (file.entryName.empty() || !names_.insert(file.entryName).second) {
      if (!file.path.empty()) run_.Message(file.path + ": name " + file.entryName + " is already in the list", kZipErrParam);
      return;
    }
    files_.push_back(std::move(file));
  }

  void AddFile(const std::string& path, const struct stat& st) {
    // Found out now, not halfway through writing the archive.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      run_.Message(path + ": cannot be read", kZipErrOpen);
      return;
    }
    ::close(fd);
    Push({path, EntryName(path, false), static_cast<int64_t>(st.st_size), st.st_mtime});
  }

  void AddFolder(const std::string& path, const struct stat& st) {
    if (AddsFolderEntries()) Push({std::string(), EntryName(path, true), 0, st.st_mtime});
    if (!run_.Params().Recurse) return;
    std::error_code ec;
    // Links to folders are not followed, so a loop of links ends.
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!name.empty() && name[0] == '.' && !run_.Flag(run_.Params().HiddenFiles)) {
        // Skipping a hidden folder must also stop the walk from entering it, or its contents would
        // still be added. Names given directly are not tested for a leading dot.
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      struct stat entry;
      const std::string child = it->path().string();
      // stat follows links, so a link to a file is added as that file, and a link to a folder gets
      // an entry but is not walked. A dangling link is passed over without a message.
      if (stat(child.c_str(), &entry) != 0) continue;
      if (S_ISDIR(entry.st_mode)) {
        if (AddsFolderEntries()) Push({std::string(), EntryName(child, true), 0, entry.st_mtime});
      } else if (S_ISREG(entry.st_mode)) {
        AddFile(child, entry);
      }
    }
    // An error ends this folder's walk, but what was found before it stays in the list.
    if (ec) run_.Message(path + ": " + ec.message(), kZipErrOpen);
  }

  TEngineRun& run_;
  std::vector<TPendingFile> files_;
  std::set<std::string> names_;
};

}  // namespace

std::vector<TPendingFile> CollectFiles(TEngineRun& run, const std::vector<std::string>& fileSpecs) {
  TCollector collector(run);
  for (const std::string& fileSpec : fileSpecs)
    if (!fileSpec.empty()) collector.AddFileSpec(fileSpec);
  return collector.Take();
}
